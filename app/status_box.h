#pragma once

class QPlainTextEdit;

// The status box of a dialog: a read-only multi-line edit box that receives the engine's texts,
// which carry their own "\r\n" line ends.

// Replaces the box's selection with pszText, or inserts it at the caret when nothing is selected;
// the caret then stands right behind the inserted text.
void ReplaceSel(QPlainTextEdit& editBox, const char* pszText);

// Scrolls the content nLines lines further down.
void LineScroll(QPlainTextEdit& editBox, int nLines);
