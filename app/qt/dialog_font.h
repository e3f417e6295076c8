#pragma once

#include <QFont>

#include "app/dialog_template.h"
#include "app/dialog_units.h"

// The font that a dialog template names, or the system's sans-serif at the same point size where
// that font is not installed.
QFont DialogFont(const CDialogTemplate& dialog);

// The dialog base units of a font as laid out on this screen.
CDialogBaseUnits BaseUnitsOf(const QFont& font);
