#include "BoardFeed.h"

#include "FeedServer.h"
#include "board/frmTallyrun.h"
#include "platform/Colors.h"
#include "settings/BoardSettings.h"

#include <cstdio>

namespace feed {

FeedState snapshotOf(const board::frmTallyrun& board) {
    const board::GameSnapshot game = board.snapshot();
    const settings::BoardSettingsRecord& settings = board.boardSettings();
    FeedState s;
    s.clockText = clockText(board.shownClock());
    s.tenthsLeft = game.timeLeft().units() * 10 / platform::Decimal::Scale;
    s.running = board.clockRunning();
    s.homeScore = game.HomeScore;
    s.visitorScore = game.VisitorScore;
    s.period = game.PeriodNumber;
    s.bonus = game.Bonus;
    s.possession = game.Poss;
    s.title = settings.TitleText;
    s.homeName = settings.HomeText;
    s.visitorName = settings.VisitorText;
    s.colors = {platform::toQColor(settings.TimeColor),  platform::toQColor(settings.LEDBack),
                platform::toQColor(settings.ScoreColor), platform::toQColor(settings.PeriodColor),
                platform::toQColor(settings.FormBack),   platform::toQColor(settings.BorderColor),
                platform::toQColor(settings.HomeColor),  platform::toQColor(settings.VisitorColor)};
    return s;
}

FeedServer* serveBoard(board::frmTallyrun& board, const ServeOptions& options) {
    if (!options.enabled) return nullptr;
    auto* server = new FeedServer(&board);
    QString error;
    if (!server->start(options.address, options.port, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(cannotServeMessage(options.address, options.port, error)));
        delete server;
        return nullptr;
    }
    server->publish(snapshotOf(board));
    QObject::connect(&board, &board::frmTallyrun::gameChanged, server,
                     [server, &board] { server->publish(snapshotOf(board)); });
    return server;
}

} // namespace feed
