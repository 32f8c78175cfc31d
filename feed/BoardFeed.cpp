#include "BoardFeed.h"

#include "FeedServer.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "problems/ProblemReporter.h"
#include "remote/ControlGate.h"

namespace feed {

FeedServer* serveGame(board::Game& game, const ServeOptions& options, problems::ProblemReporter* problems) {
    if (!options.enabled) return nullptr;
    auto* server = new FeedServer(&game);
    server->setIdleTimeout(options.idleTimeoutMs);
    if (options.control) {
        // A new token at every start; it lives in memory only.
        server->acceptControl(std::make_shared<control::ControlGate>(control::PairingToken::generate(),
                                                                     platform::systemTimeSource()));
        // A page's command goes straight to the game, as the keyboard's commands do.
        QObject::connect(server, &FeedServer::commandReceived, &game,
                         [&game](const board::GameCommand& command) { game.apply(command); });
    }
    QString error;
    if (!server->start(options.address, options.port, &error)) {
        problems::report(problems, cannotServeMessage(options.address, options.port, error));
        delete server;
        return nullptr;
    }
    // While a control page may run the board the feed carries the keyboard's entry being typed.
    const EntryInFeed entry = options.control ? EntryInFeed::Carried : EntryInFeed::LeftOut;
    const auto publish = [server, &game, entry] { server->publish(feedStateOf(game, entry)); };
    publish();
    QObject::connect(&game, &board::Game::changed, server, publish);
    if (options.control) QObject::connect(&game, &board::Game::entryChanged, server, publish);
    return server;
}

} // namespace feed
