#include "AppIcon.h"

#include "assets/LightArt.h"

#include <QPixmap>

namespace app {

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(assets::iconImage(size)));
    return icon;
}

} // namespace app
