#include "NumberDisplay.h"

namespace board {

std::array<qint16, 3> scoreCaptions(int n) {
    std::array<qint16, 3> cells{DarkCell, DarkCell, DarkCell};
    // Scores are kept within 0..199; a larger number shows its last three digits rather than none.
    int rest = n < 0 ? -n : n;
    int cell = 2;
    do {
        cells[cell] = qint16(rest % 10);
        rest /= 10;
        --cell;
    } while (rest > 0 && cell >= 0);
    return cells;
}

ClockFace clockFace(platform::Decimal seconds) {
    ClockFace face;
    if (seconds.toDouble() > 59.9) {
        face.colon = true;
        const qint64 s = seconds.roundHalfEven();
        const qint64 tensOfMinutes = s / 600;
        face.time[0] = tensOfMinutes == 0 ? DarkCell : qint16(tensOfMinutes);
        face.time[1] = qint16((s % 600) / 60);
        face.time[2] = qint16((s % 60) / 10);
        face.time[3] = qint16(s % 10);
    } else {
        face.colon = false;
        const qint64 whole = seconds.floor();
        // floor(x / 10) = floor(floor(x) / 10) for any x; whole is never negative here.
        const qint64 tens = whole >= 0 ? whole / 10 : -((-whole + 9) / 10);
        face.time[0] = tens <= 0 ? DarkCell : qint16(tens);
        face.time[1] = qint16(((whole % 10) + 10) % 10);
        // Exact decimal tenths: 59.9 gives 9, never 8.
        const qint64 fractionUnits = seconds.units() - whole * platform::Decimal::Scale;
        face.time[2] = qint16(fractionUnits * 10 / platform::Decimal::Scale);
        face.time[3] = DarkCell;
    }
    return face;
}

QString clockFaceText(const ClockFace& face) {
    QString text;
    for (int i = 0; i < int(face.time.size()); ++i) {
        // The colon or the decimal point sits between the second and the third cell.
        if (i == 2) text += face.colon ? u':' : u'.';
        const qint16 caption = face.time[size_t(i)];
        if (caption >= 0 && caption <= 9) text += QChar(u'0' + caption);
    }
    return text;
}

} // namespace board
