#include "app/browse_filter.h"

QStringList FileDialogFilters(const char* pszFilter) {
    const QStringList parts = QString::fromLatin1(pszFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& strDescription = parts[i];
        const QString strPattern = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        filters.append(strDescription.endsWith(strPattern)
                           ? strDescription
                           : strDescription + QLatin1Char(' ') + strPattern);
    }
    return filters;
}
