/*
 * Turns a table's template, cells and selection into calls on a report list view. Columns are
 * inserted up front, while texts and progress bars are produced a cell at a time from the cell the
 * caller passes in, so nothing is stored here between calls. The selection travels both ways as
 * plain row indices.
 */
#include "app/win32/win32_table.h"

#include <string>

#include "platform/win32/wide_text.h"

namespace {

constexpr int PER_MILLE_FULL = 1000;

}  // namespace

void SetUpTableColumns(HWND hDlg, HWND hList, std::span<const CTableColumn> columns) {
    ListView_SetExtendedListViewStyle(hList, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (std::size_t uColumn = 0; uColumn < columns.size(); ++uColumn) {
        std::wstring strCaption = WideText(columns[uColumn].m_pszCaption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = strCaption.data();
        // MapDialogRect converts in place, so the width travels as the right edge of a rectangle
        // that starts at 0: with a base unit of 8 pixels, a width of 40 becomes 40 * 8 / 4 = 80.
        RECT rectWidth = {0, 0, columns[uColumn].m_nWidth, 0};
        MapDialogRect(hDlg, &rectWidth);
        column.cx = rectWidth.right;
        column.iSubItem = static_cast<int>(uColumn);
        ListView_InsertColumn(hList, static_cast<int>(uColumn), &column);
    }
}

void FillCellText(NMLVDISPINFOW& info, const CTableCell& cell) {
    if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) {
        return;
    }
    // cchTextMax counts the terminating null, so a buffer of 260 takes at most 259 characters.
    lstrcpynW(info.item.pszText, WideText(cell.m_strText.c_str()).c_str(), info.item.cchTextMax);
}

void DrawProgressCell(const NMLVCUSTOMDRAW& draw, const CTableCell& cell) {
    HWND hList = draw.nmcd.hdr.hwndFrom;
    RECT rectCell{};
    ListView_GetSubItemRect(hList, static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem,
                            LVIR_BOUNDS, &rectCell);
    HDC hDC = draw.nmcd.hdc;
    FillRect(hDC, &rectCell, GetSysColorBrush(COLOR_WINDOW));
    RECT rectBar = rectCell;
    InflateRect(&rectBar, -1, -1);
    FrameRect(hDC, &rectBar, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&rectBar, -1, -1);
    // m_nPerMille must hold a value here. An inner width of 200 pixels at 250 per mille gives a
    // bar of 200 * 250 / 1000 = 50.
    rectBar.right =
        rectBar.left + MulDiv(rectBar.right - rectBar.left, *cell.m_nPerMille, PER_MILLE_FULL);
    FillRect(hDC, &rectBar, GetSysColorBrush(COLOR_HIGHLIGHT));
    const int nOldMode = SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = SetTextColor(hDC, GetSysColor(COLOR_WINDOWTEXT));
    std::wstring strText = WideText(cell.m_strText.c_str());
    DrawTextW(hDC, strText.c_str(), static_cast<int>(strText.size()), &rectCell,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The list view goes on drawing with this device context, so its text settings are put back.
    SetTextColor(hDC, crOld);
    SetBkMode(hDC, nOldMode);
}

std::vector<std::size_t> SelectedRows(HWND hList) {
    std::vector<std::size_t> vecRows;
    // The search begins after the given index, so -1 lets row 0 be found, and the rows come out in
    // ascending order.
    for (int nRow = ListView_GetNextItem(hList, -1, LVNI_SELECTED); nRow != -1;
         nRow = ListView_GetNextItem(hList, nRow, LVNI_SELECTED)) {
        vecRows.push_back(static_cast<std::size_t>(nRow));
    }
    return vecRows;
}

void SelectRows(HWND hList, std::span<const std::size_t> rows) {
    // Index -1 addresses all items at once, and the mask leaves states other than the selection
    // alone.
    ListView_SetItemState(hList, -1, 0, LVIS_SELECTED);
    for (const std::size_t uRow : rows) {
        ListView_SetItemState(hList, static_cast<int>(uRow), LVIS_SELECTED, LVIS_SELECTED);
    }
}
