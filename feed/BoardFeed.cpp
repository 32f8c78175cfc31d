#include "BoardFeed.h"

#include "FeedServer.h"
#include "board/Game.h"

#include <cstdio>

namespace feed {

FeedServer* serveGame(board::Game& game, const ServeOptions& options) {
    if (!options.enabled) return nullptr;
    auto* server = new FeedServer(&game);
    server->setIdleTimeout(options.idleTimeoutMs);
    QString error;
    if (!server->start(options.address, options.port, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(cannotServeMessage(options.address, options.port, error)));
        delete server;
        return nullptr;
    }
    server->publish(feedStateOf(game));
    QObject::connect(&game, &board::Game::changed, server,
                     [server, &game] { server->publish(feedStateOf(game)); });
    return server;
}

} // namespace feed
