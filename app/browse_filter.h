#pragma once

#include <QStringList>

#include "image/upgrade_file_type.h"

// The filter that the open-file dialog offers for a kind of upgrade, in the classic notation:
// description, vertical bar, pattern, vertical bar, for each entry.
const char* BrowseFilterOf(UpgradeFileType eType);

// The entries of such a filter as name filters of a QFileDialog: the description, followed by its
// pattern in parentheses unless the description already ends with it.
QStringList FileDialogFilters(const char* pszFilter);
