#include "PairingCode.h"

#include <QPainter>

#include <memory>

#include <qrencode.h>

namespace control {

namespace {
constexpr int QuietModules = 4;
}

std::optional<QrCode> qrCodeFor(const QByteArray& text) {
    // Encoded as bytes, so that any address goes in as it is; version 0 lets the library pick the
    // smallest code that holds it.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!encoded || text.isEmpty()) return std::nullopt;
    QrCode code;
    code.size = encoded->width;
    code.dark.resize(std::size_t(code.size) * std::size_t(code.size));
    for (std::size_t i = 0; i < code.dark.size(); ++i)
        code.dark[i] = (encoded->data[i] & 1) != 0; // bit 0: dark module
    return code;
}

QImage qrImage(const QrCode& code, int moduleSize) {
    const int side = (code.size + 2 * QuietModules) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.isDark(x, y))
                painter.fillRect((x + QuietModules) * moduleSize, (y + QuietModules) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
    return image;
}

} // namespace control
