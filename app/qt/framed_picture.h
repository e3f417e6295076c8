#pragma once

#include <QPixmap>

class QWidget;

// The window's client area inside a plain window frame with its icon and caption, since an
// offscreen grab has no window manager to draw one.
QPixmap FramedPicture(QWidget& window);
