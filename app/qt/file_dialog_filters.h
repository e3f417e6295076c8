#pragma once

#include <QStringList>

// The entries of a browse filter (description|pattern|...) as name filters of a QFileDialog: the
// description, followed by its pattern in parentheses unless the description already ends with it.
QStringList FileDialogFilters(const char* pszFilter);
