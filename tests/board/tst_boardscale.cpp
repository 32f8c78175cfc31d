// The board's font sizes scaled from its design size to the window's.

#include "board/BoardScale.h"

#include <gtest/gtest.h>

TEST(RSize, KeepsTheFourToThreeDesignInsideTheWindow) {
    EXPECT_DOUBLE_EQ(board::RSize(48, 9600, 7200), 48.0);
    EXPECT_DOUBLE_EQ(board::RSize(48, 19200, 7200), 48.0); // twice as wide: the height limits
    EXPECT_DOUBLE_EQ(board::RSize(48, 19200, 14400), 96.0);
    EXPECT_DOUBLE_EQ(board::RSize(48, 9600, 14400), 48.0); // taller: the width limits
}
