#pragma once

#include <QIcon>
#include <QString>

// The program's resources by their IDs: icon 128 (IDR_MAINFRAME) and the string table. An ID
// that names nothing gives a null icon or an empty string.
QIcon LoadIconResource(int nId);
QString LoadStringResource(int nId);
