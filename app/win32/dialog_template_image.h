#pragma once

#include <windows.h>

#include <vector>

#include "app/dialog_template.h"

// The in-memory DLGTEMPLATEEX of a dialog template, for CreateDialogIndirectParamW: the dialog and
// its controls with the system's classes and styles, in template order, positions and sizes in
// dialog units as they stand in the template. The words are kept DWORD-aligned where the format
// asks for it.
std::vector<WORD> DialogTemplateImage(const CDialogTemplate& dialog);

// The window styles that the dialog is created with; its frame's size follows from them.
DWORD DialogWindowStyle(const CDialogTemplate& dialog);

// The window styles that a control of the template is created with.
DWORD ControlWindowStyle(const CControlTemplate& control);
