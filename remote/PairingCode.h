#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

namespace control {

/// A QR code: `size` x `size` modules, row by row, true where a module is dark.
struct QrCode {
    int size = 0;
    std::vector<bool> dark;

    bool isDark(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
};

/// The QR code of `text` (an address to open on a phone), at error correction level M; nullopt if
/// the text does not fit in a QR code.
std::optional<QrCode> qrCodeFor(const QByteArray& text);

/// The code as a black-on-white image, `moduleSize` pixels a module, with the four-module quiet
/// margin that readers need around it.
QImage qrImage(const QrCode& code, int moduleSize);

} // namespace control
