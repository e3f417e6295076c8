/*
 * Grabs a widget's picture and paints a border and a title bar with icon and caption around it.
 */
#include "app/qt/framed_picture.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int TITLE_HEIGHT = 24;
constexpr int BORDER = 1;

}  // namespace

QPixmap FramedPicture(QWidget& window) {
    const QPixmap content = window.grab();
    // The title height already contains the top border, so content of 300 by 200 gives a picture
    // of 302 by 225.
    QPixmap picture(content.width() + 2 * BORDER, content.height() + TITLE_HEIGHT + BORDER);
    picture.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&picture);
    painter.fillRect(BORDER, BORDER, content.width(), TITLE_HEIGHT - BORDER,
                     QColor(0x2b, 0x4c, 0x7e));
    // Centres the 16-pixel icon in the title: (24 - 16) / 2 leaves 4 pixels above and below.
    window.windowIcon().paint(&painter, BORDER + 4, (TITLE_HEIGHT - 16) / 2, 16, 16);
    QFont font = window.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(BORDER + 26, 0, content.width() - 30, TITLE_HEIGHT),
                     Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawPixmap(BORDER, TITLE_HEIGHT, content);
    return picture;
}
