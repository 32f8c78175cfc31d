#include "AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace app {

namespace {

// An "8" of 3 x 5 lights; the middle column of rows 2 and 4 stays dark.
constexpr const char* Digit[5] = {"XXX", "X.X", "XXX", "X.X", "XXX"};

} // namespace

QImage appIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.setBrush(QColor(0, 0, 0));
    p.drawRoundedRect(QRectF(4.5, 1.5, 55, 61), 9, 9);
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            p.setBrush(Digit[r][c] == 'X' ? QColor(255, 128, 0) : QColor(60, 30, 0));
            p.drawEllipse(QRectF(14 + c * 13, 8 + r * 10.5, 10, 10));
        }
    p.end();
    return image;
}

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

} // namespace app
