// Renders the board window to a PNG for a visual check.
//
//   boardshot OUT.png [WIDTHxHEIGHT] [--game] [--fouls] [--timeouts] [--double-bonus]
//
// WIDTHxHEIGHT is the client size in pixels (default: the design size). --game plays a few
// commands first: scores 105 and 57, period 3, clock 12:50, home bonus and visitor possession.
// --fouls and --timeouts switch the extended board's features on; with --game the home team then
// has 5 fouls (the visitor in the bonus) and the visitor 12, and each has taken a timeout.
// --double-bonus then lights the visitor's double bonus as well.

#include "board/frmTallyrun.h"
#include "game/Game.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"

#include <QApplication>
#include <QPixmap>
#include <QRegularExpression>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString out = args.value(0, QStringLiteral("board.png"));
    settings::modGrabKeys shared{settings::defaultSettings()};
    shared.BoardSettings.Fouls.FoulsOn = args.contains(QStringLiteral("--fouls"));
    shared.BoardSettings.Fouls.TimeoutsOn = args.contains(QStringLiteral("--timeouts"));

    board::Game game(shared.BoardSettings);
    board::frmTallyrun board(game);
    board.show();
    for (const QString& a : args) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(a);
        if (m.hasMatch()) board.resize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (args.contains(QStringLiteral("--game"))) {
        const auto type = [&](const QString& keys) {
            for (const QChar c : keys)
                board.Form_KeyPress(qint16(c.unicode()));
        };
        type(QStringLiteral("h=105\rv=57\rp3\rt12.5\r"));
        type(QStringLiteral("u"));
        board.Form_KeyUp(37, 0);
        type(QStringLiteral("n"));
        board.Form_KeyUp(39, 0);
        type(QStringLiteral(" "));
        for (int i = 0; i < 5; ++i) {
            type(QStringLiteral("f"));
            board.Form_KeyUp(37, 0);
        }
        type(QStringLiteral("f=12"));
        board.Form_KeyUp(39, 0);
        type(QStringLiteral("i"));
        board.Form_KeyUp(37, 0);
        type(QStringLiteral("i"));
        board.Form_KeyUp(39, 0);
    }
    if (args.contains(QStringLiteral("--double-bonus"))) {
        board::GameState shown = game.state();
        shown.DoubleBonus = board::IndicatorSides::Visitor;
        game.restoreGame(shown);
    }
    QApplication::processEvents();
    return board.grab().save(out) ? 0 : 1;
}
