// The display options read from a command line, the choice of display, and the list of displays.

#include "display/DisplayOptions.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

namespace {

display::DisplayOptions parsed(QStringList args) {
    QCommandLineParser parser;
    display::addDisplayOptions(parser);
    args.prepend(QStringLiteral("tallyrun"));
    EXPECT_TRUE(parser.parse(args)) << parser.errorText().toStdString();
    return display::readDisplayOptions(parser);
}

} // namespace

TEST(DisplayOptions, ReadFromTheCommandLine) {
    const auto none = parsed({});
    EXPECT_FALSE(none.screen);
    EXPECT_FALSE(none.fullScreen);
    EXPECT_FALSE(none.listScreens);

    const auto chosen = parsed({"--screen", "1", "--fullscreen"});
    EXPECT_EQ(chosen.screen, 1);
    EXPECT_TRUE(chosen.fullScreen);
    EXPECT_TRUE(chosen.error.isEmpty());
    EXPECT_EQ(parsed({"--screen=0"}).screen, 0);
    EXPECT_TRUE(parsed({"--list-screens"}).listScreens);

    for (const char* bad : {"-1", "two", "", "1.5", "99999999999"}) {
        const auto o = parsed({"--screen", bad});
        EXPECT_FALSE(o.screen) << bad;
        EXPECT_FALSE(o.error.isEmpty()) << bad;
    }
}

TEST(DisplayOptions, AMissingDisplayFallsBackToThePrimary) {
    QString message;
    EXPECT_EQ(display::chooseScreen(std::nullopt, 2, 0, &message), 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(display::chooseScreen(1, 2, 0, &message), 1);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(display::chooseScreen(0, 3, 2, &message), 0);
    EXPECT_EQ(display::chooseScreen(2, 2, 1, &message), 1);
    EXPECT_TRUE(message.contains("no display 2")) << message.toStdString();
    message.clear();
    EXPECT_EQ(display::chooseScreen(7, 1, 0, &message), 0);
    EXPECT_FALSE(message.isEmpty());
}

TEST(DisplayOptions, ListNamesSizesAndThePrimary) {
    EXPECT_EQ(display::screenList(
                  {{"HDMI-1", QRect(0, 0, 1280, 720), false}, {"DP-2", QRect(1280, 0, 1920, 1080), true}}),
              QStringLiteral("0: HDMI-1 1280x720 at 0,0\n1: DP-2 1920x1080 at 1280,0 (primary)\n"));
}

TEST(DisplayOptions, TheShotClockOnItsOwnDisplay) {
    const auto none = parsed({});
    EXPECT_FALSE(none.shotClockScreen);
    const auto shotNone = display::shotClockDisplay(none);
    EXPECT_FALSE(shotNone.screen);
    EXPECT_FALSE(shotNone.fullScreen);

    // Full screen on its display, whatever the board does.
    const auto chosen = parsed({"--shot-clock-screen", "1", "--screen", "0"});
    EXPECT_EQ(chosen.shotClockScreen, 1);
    EXPECT_FALSE(chosen.fullScreen);
    const auto shot = display::shotClockDisplay(chosen);
    EXPECT_EQ(shot.screen, 1);
    EXPECT_TRUE(shot.fullScreen);
    EXPECT_FALSE(display::shotClockDisplay(parsed({"--fullscreen"})).fullScreen);

    for (const char* bad : {"-1", "two", "", "1.5", "99999999999"}) {
        const auto o = parsed({"--shot-clock-screen", bad});
        EXPECT_FALSE(o.shotClockScreen) << bad;
        EXPECT_TRUE(o.error.contains("--shot-clock-screen")) << bad;
    }
}
