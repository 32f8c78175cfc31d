#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace board {
class frmShotClock;
class frmTallyrun;
class LightCell;
} // namespace board

/// Reads what the board shows, the way a spectator would: from a rendering of the real window,
/// sampling every light of every cell at its centre.
namespace BoardReader {

/// The digit a cell shows ('0'..'9'), ' ' for a dark cell, '?' for a pattern that is no digit.
/// lit is the colour a lit light must have. Lights outside the cell's container are not read;
/// a hundreds cell (only its right column visible) reads '1' or ' '.
QChar readCell(const QImage& shot, const QWidget& window, const board::LightCell& cell, QRgb lit);

/// "10:00", "9.4", ... : the four clock cells with a colon or a decimal point between the second
/// and third, dark cells left out.
QString readClock(const QImage& shot, const board::frmTallyrun& window, QRgb lit, QRgb dotColor);

/// A score read from its three cells, e.g. "105" or "7".
QString readScore(const QImage& shot, const board::frmTallyrun& window, bool home, QRgb lit);

/// "24", "7", "4.9" or "" (dark): the shot clock window's two cells with the decimal point between.
QString readShotClock(const QImage& shot, const board::frmShotClock& window, QRgb lit);

/// The colour at the centre of a widget of the window.
QRgb centreColor(const QImage& shot, const QWidget& window, const QWidget* widget);

/// Whether two colours are within a small distance (antialiasing and blending allowed for).
bool near(QRgb a, QRgb b);

} // namespace BoardReader
