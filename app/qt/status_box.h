#pragma once

#include <string>

class QPlainTextEdit;

// The status box of a dialog: a read-only multi-line edit box that receives the engine's texts,
// which carry their own "\r\n" line ends. Its text goes in and comes out in UTF-8 with those line
// ends, as a Windows edit box holds it; the box itself shows each line end as a line break.

// Appends pszText at the end of the box, wherever the caret stands and whatever is selected: a
// click into the box while a transfer runs must not splice later reports into earlier ones. The
// caret then stands at the end.
void AppendStatusText(QPlainTextEdit& editBox, const char* pszText);

// Scrolls the content nLines lines further down.
void LineScroll(QPlainTextEdit& editBox, int nLines);

// Puts strText in place of the whole text of the box.
void SetStatusText(QPlainTextEdit& editBox, const std::string& strText);

// The whole text of the box.
std::string StatusText(const QPlainTextEdit& editBox);
