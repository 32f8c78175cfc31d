#include "BoardFeed.h"

#include "FeedServer.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "remote/ControlGate.h"

#include <cstdio>

namespace feed {

FeedServer* serveGame(board::Game& game, const ServeOptions& options) {
    if (!options.enabled) return nullptr;
    auto* server = new FeedServer(&game);
    server->setIdleTimeout(options.idleTimeoutMs);
    if (options.control) {
        // A new token at every start; it lives in memory only.
        server->acceptControl(std::make_shared<control::ControlGate>(control::PairingToken::generate(),
                                                                     platform::systemTimeSource()));
        // A page's command takes the keyboard's path through the game.
        QObject::connect(
            server, &FeedServer::commandReceived, &game,
            [&game](const control::ControlCommand& command) { control::carryOut(game, command); });
    }
    QString error;
    if (!server->start(options.address, options.port, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(cannotServeMessage(options.address, options.port, error)));
        delete server;
        return nullptr;
    }
    // A control page shows the entry being typed, so while one may run the board the feed carries it.
    const EntryInFeed entry = options.control ? EntryInFeed::Carried : EntryInFeed::LeftOut;
    const auto publish = [server, &game, entry] { server->publish(feedStateOf(game, entry)); };
    publish();
    QObject::connect(&game, &board::Game::changed, server, publish);
    if (options.control) QObject::connect(&game, &board::Game::entryChanged, server, publish);
    return server;
}

} // namespace feed
