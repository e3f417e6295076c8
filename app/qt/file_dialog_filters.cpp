/*
 * Turns each entry of a parsed browse filter into one name filter string, in the parser's order.
 */
#include "app/qt/file_dialog_filters.h"

#include "app/browse_filter.h"

QStringList FileDialogFilters(const char* pszFilter) {
    QStringList filters;
    for (const CBrowseFilterEntry& entry : ParseBrowseFilter(pszFilter)) {
        const QString strDescription = QString::fromStdString(entry.m_strDescription);
        const QString strPattern =
            QLatin1Char('(') + QString::fromStdString(entry.m_strPattern) + QLatin1Char(')');
        // Qt takes the patterns from the parentheses: "Logs" with *.log becomes "Logs (*.log)",
        // while "Logs (*.log)" stays as it is.
        filters.append(strDescription.endsWith(strPattern)
                           ? strDescription
                           : strDescription + QLatin1Char(' ') + strPattern);
    }
    return filters;
}
