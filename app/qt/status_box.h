#pragma once

class QPlainTextEdit;

// The status box of a dialog: a read-only multi-line edit box that receives the engine's texts,
// which carry their own "\r\n" line ends.

// Appends pszText at the end of the box, wherever the caret stands and whatever is selected: a
// click into the box while a transfer runs must not splice later reports into earlier ones. The
// caret then stands at the end.
void AppendStatusText(QPlainTextEdit& editBox, const char* pszText);

// Scrolls the content nLines lines further down.
void LineScroll(QPlainTextEdit& editBox, int nLines);
