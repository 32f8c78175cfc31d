// Renders the shot clock's window to a PNG for a visual check.
//
//   shotclockshot OUT.png [WIDTHxHEIGHT] [--run TENTHS] [--keys SCRIPT] [--dark]
//
// WIDTHxHEIGHT is the client size in pixels (default: the design size). --run lets both clocks run
// for TENTHS tenths of a second on time moved by hand (--run 195 shows 4.5); --keys types SCRIPT's
// keys into the game, "@N" in it letting N tenths pass with a tick (a made basket's reset held:
// --keys s@50kc@30); --dark darkens it.

#include "board/frmShotClock.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "settings/BoardSettings.h"

#include <QApplication>
#include <QPixmap>
#include <QRegularExpression>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString out = args.value(0, QStringLiteral("shotclock.png"));
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    settings::BoardSettingsRecord record = settings::defaultSettings();
    record.ShotClock.Enabled = true;

    board::Game game(record);
    game.shotClockSettingsApplied();
    board::frmShotClock window(game);
    window.show();
    for (const QString& a : args) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(a);
        if (m.hasMatch()) window.resize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--run")); at > 0) {
        game.keyPress('s');
        time.advance(100 * args.value(at + 1).toLongLong());
        game.tick();
        game.keyPress('s');
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--keys")); at > 0) {
        static const QRegularExpression step(QStringLiteral("@(\\d+)|."));
        for (const QRegularExpressionMatch& m : step.globalMatch(args.value(at + 1))) {
            if (m.captured(1).isEmpty()) {
                game.keyPress(qint16(m.captured(0).at(0).unicode()));
                continue;
            }
            time.advance(100 * m.captured(1).toLongLong());
            if (game.clockRunning()) game.tick();
        }
    }
    if (args.contains(QStringLiteral("--dark"))) game.keyPress(record.ShotClock.DarkKey);
    QApplication::processEvents();
    const bool saved = window.grab().save(out);
    platform::setTimeSource(nullptr);
    return saved ? 0 : 1;
}
