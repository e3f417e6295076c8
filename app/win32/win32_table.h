#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <span>
#include <vector>

#include "app/dialog_host.h"
#include "app/dialog_template.h"

// The report list view of a table: columns from the template, rows the dialog gives on request.

// Whole rows are selected and drawn without flicker; the columns come from the template, their
// widths converted as the dialog hDlg converts its dialog units.
void SetUpTableColumns(HWND hDlg, HWND hList, std::span<const CTableColumn> columns);

// Copies the cell's text into the list view's buffer, cut where the buffer ends.
void FillCellText(NMLVDISPINFOW& info, const CTableCell& cell);

// Paints a progress cell as a bar of the highlight colour over the cell's part that the per mille
// gives, with the cell's text centred over the whole cell.
void DrawProgressCell(const NMLVCUSTOMDRAW& draw, const CTableCell& cell);

std::vector<std::size_t> SelectedRows(HWND hList);
// Selects those rows alone.
void SelectRows(HWND hList, std::span<const std::size_t> rows);
