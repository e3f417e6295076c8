/*
 * Converts line ends at the border of the box: ShownLines turns "\r\n" into "\n" for the two
 * functions that write, and StatusText turns each "\n" back.
 */
#include "app/qt/status_box.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

QString ShownLines(const char* pszText) {
    QString strText = QString::fromUtf8(pszText);
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return strText;
}

}  // namespace

void AppendStatusText(QPlainTextEdit& editBox, const char* pszText) {
    // textCursor gives a copy. Moving it to the end drops its selection, so insertText overwrites
    // nothing, and setTextCursor then moves the visible caret there.
    QTextCursor cursor = editBox.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ShownLines(pszText));
    editBox.setTextCursor(cursor);
    editBox.ensureCursorVisible();
}

void LineScroll(QPlainTextEdit& editBox, int nLines) {
    QScrollBar* pScrollBar = editBox.verticalScrollBar();
    pScrollBar->setValue(pScrollBar->value() + nLines * pScrollBar->singleStep());
}

void SetStatusText(QPlainTextEdit& editBox, const std::string& strText) {
    editBox.setPlainText(ShownLines(strText.c_str()));
}

std::string StatusText(const QPlainTextEdit& editBox) {
    QString strText = editBox.toPlainText();
    strText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return strText.toStdString();
}
