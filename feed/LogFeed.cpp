#include "LogFeed.h"

#include "FeedServer.h"
#include "game/Game.h"
#include "report/GameReport.h"
#include "settings/BoardSettings.h"

#include <mutex>

namespace feed {

namespace {

// The newest JSON, handed from the board's thread to the server's.
class LogRoute : public Route {
public:
    void set(QByteArray json) {
        const std::lock_guard lock(m_mutex);
        m_json = std::move(json);
    }
    std::optional<RouteAnswer> head(const RouteRequest& request) override {
        if (request.method != "GET" && request.method != "HEAD")
            return RouteAnswer{
                405, "text/plain; charset=utf-8", "Read-only: GET or HEAD only.\n", {{"Allow", "GET, HEAD"}}};
        const std::lock_guard lock(m_mutex);
        return RouteAnswer{200, "application/json", m_json + '\n', {{"Access-Control-Allow-Origin", "*"}}};
    }

private:
    std::mutex m_mutex;
    QByteArray m_json;
};

} // namespace

void serveLog(FeedServer& server, const board::Game& game) {
    auto route = std::make_shared<LogRoute>();
    const auto update = [route, &game] {
        const auto& log = game.log().entries();
        const auto& s = game.settings();
        route->set(report::reportJson({s.TitleText, s.HomeText, s.VisitorText,
                                       report::currentGame(log, log.size()), game.state().HomeScore,
                                       game.state().VisitorScore, platform::GetLocalTime()}));
    };
    update();
    const board::GameLog& log = game.log();
    QObject::connect(&log, &board::GameLog::added, &server, update);
    QObject::connect(&log, &board::GameLog::takenBack, &server, update);
    QObject::connect(&log, &board::GameLog::restored, &server, update);
    QObject::connect(&game, &board::Game::changed, &server, [update](board::Game::Parts parts) {
        if (parts & board::Game::Settings) update();
    });
    server.addRoute("/log.json", route);
}

} // namespace feed
