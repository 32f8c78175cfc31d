#include "DisplayOptions.h"

#include <QCommandLineParser>

namespace display {

namespace {

const QString ScreenOption = QStringLiteral("screen");
const QString FullScreenOption = QStringLiteral("fullscreen");
const QString ListOption = QStringLiteral("list-screens");
const QString ShotClockScreenOption = QStringLiteral("shot-clock-screen");

// A display number from 0 up; nullopt with `error` set for anything else.
std::optional<int> screenNumber(const QCommandLineParser& parser, const QString& option, QString& error) {
    const QString value = parser.value(option);
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok && n >= 0) return n;
    error = QStringLiteral("--%1 takes a display number from 0 up, not \"%2\"").arg(option, value);
    return std::nullopt;
}

} // namespace

void addDisplayOptions(QCommandLineParser& parser) {
    parser.addOption({ScreenOption,
                      QStringLiteral("Open the board on display <N> (0-based, see --list-screens)."),
                      QStringLiteral("N")});
    parser.addOption({FullScreenOption, QStringLiteral("Open the board in full screen.")});
    parser.addOption({ListOption, QStringLiteral("List the displays with their names and sizes, then end.")});
    parser.addOption({ShotClockScreenOption,
                      QStringLiteral("Open the shot clock, when it is on, full screen on display <N>."),
                      QStringLiteral("N")});
}

DisplayOptions readDisplayOptions(const QCommandLineParser& parser) {
    DisplayOptions o;
    o.fullScreen = parser.isSet(FullScreenOption);
    o.listScreens = parser.isSet(ListOption);
    if (parser.isSet(ScreenOption)) o.screen = screenNumber(parser, ScreenOption, o.error);
    if (parser.isSet(ShotClockScreenOption) && o.error.isEmpty())
        o.shotClockScreen = screenNumber(parser, ShotClockScreenOption, o.error);
    return o;
}

DisplayOptions shotClockDisplay(const DisplayOptions& options) {
    DisplayOptions shot;
    shot.screen = options.shotClockScreen;
    shot.fullScreen = options.shotClockScreen.has_value();
    return shot;
}

QString screenList(const QList<ScreenInfo>& screens) {
    QString out;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenInfo& s = screens[i];
        out += QStringLiteral("%1: %2 %3x%4 at %5,%6%7\n")
                   .arg(i)
                   .arg(s.name)
                   .arg(s.geometry.width())
                   .arg(s.geometry.height())
                   .arg(s.geometry.x())
                   .arg(s.geometry.y())
                   .arg(s.primary ? QStringLiteral(" (primary)") : QString());
    }
    return out;
}

int chooseScreen(std::optional<int> wanted, int screenCount, int primary, QString* message) {
    if (!wanted) return primary;
    if (*wanted >= 0 && *wanted < screenCount) return *wanted;
    if (message)
        *message =
            QStringLiteral("There is no display %1 (displays: %2); the board opens on the primary display %3")
                .arg(*wanted)
                .arg(screenCount)
                .arg(primary);
    return primary;
}

} // namespace display
