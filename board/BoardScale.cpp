#include "BoardScale.h"

namespace board {

double RSize(qint16 size, double outerWidthTwips, double outerHeightTwips) {
    const float quarterWidth = float(outerWidthTwips / 4);
    const float thirdHeight = float(outerHeightTwips / 3);
    if (thirdHeight >= quarterWidth) return size / 9600.0 * outerWidthTwips;
    return size / 7200.0 * outerHeightTwips;
}

} // namespace board
