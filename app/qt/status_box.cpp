#include "app/qt/status_box.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

void AppendStatusText(QPlainTextEdit& editBox, const char* pszText) {
    QString strText = QString::fromLocal8Bit(pszText);
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextCursor cursor = editBox.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(strText);
    editBox.setTextCursor(cursor);
    editBox.ensureCursorVisible();
}

void LineScroll(QPlainTextEdit& editBox, int nLines) {
    QScrollBar* pScrollBar = editBox.verticalScrollBar();
    pScrollBar->setValue(pScrollBar->value() + nLines * pScrollBar->singleStep());
}
