/*
 * Picks a dialog's font and measures it, so that template units can be turned into pixels.
 */
#include "app/qt/dialog_font.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {

constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

QFont DialogFont(const CDialogTemplate& dialog) {
    const QString strFamily = QString::fromUtf8(dialog.m_pszFontName);
    // Asked beforehand because QFont accepts an unknown family and silently substitutes another.
    if (QFontDatabase::hasFamily(strFamily)) {
        return QFont(strFamily, dialog.m_nPointSize);
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dialog.m_nPointSize);
    return font;
}

CDialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    // The width passed on is that of all 52 letters together, not an average.
    return BaseUnitsFromMetrics(metrics.horizontalAdvance(QString::fromLatin1(ALPHABET)),
                                metrics.height());
}
