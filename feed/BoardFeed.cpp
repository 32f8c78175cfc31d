#include "BoardFeed.h"

#include "FeedServer.h"
#include "LogFeed.h"
#include "game/Game.h"
#include "problems/ProblemReporter.h"

namespace feed {

FeedServer* serveGame(board::Game& game, const ServeOptions& options, problems::ProblemReporter* problems,
                      const std::function<void(FeedServer&)>& addRoutes) {
    if (!options.enabled) return nullptr;
    auto* server = new FeedServer(&game);
    server->setIdleTimeout(options.idleTimeoutMs);
    serveLog(*server, game);
    if (addRoutes) addRoutes(*server);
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
