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

// Each entry's JSON, made once and again only when it is taken back, so that a change of a long
// game's log costs little more than joining them.
class LogTexts {
public:
    explicit LogTexts(const board::Game& game) : m_game(game) {}
    QByteArray json() {
        const auto& log = m_game.log().entries();
        if (m_items.size() > log.size()) m_items.clear(); // a log put back
        while (m_items.size() < log.size())
            m_items.push_back(report::logEntryJson(log[m_items.size()]));
        const std::vector<board::LogEntry> game = report::currentGame(log, log.size());
        QByteArray items;
        items.reserve(qsizetype(game.size()) * 200);
        for (std::size_t i = log.size() - game.size(); i < log.size(); ++i) {
            if (!items.isEmpty()) items += ',';
            items += m_items[i];
        }
        const auto& s = m_game.settings();
        return report::reportJsonWith({s.TitleText, s.HomeText, s.VisitorText, game, m_game.state().HomeScore,
                                       m_game.state().VisitorScore, platform::GetLocalTime()},
                                      items);
    }
    void takenBack(int index) {
        m_items[std::size_t(index)] = report::logEntryJson(m_game.log().entries()[std::size_t(index)]);
    }
    void restored() { m_items.clear(); }

private:
    const board::Game& m_game;
    std::vector<QByteArray> m_items;
};

} // namespace

void serveLog(FeedServer& server, const board::Game& game) {
    auto route = std::make_shared<LogRoute>();
    auto texts = std::make_shared<LogTexts>(game);
    const auto update = [route, texts] { route->set(texts->json()); };
    update();
    const board::GameLog& log = game.log();
    QObject::connect(&log, &board::GameLog::added, &server, update);
    QObject::connect(&log, &board::GameLog::takenBack, &server, [update, texts](int index) {
        texts->takenBack(index);
        update();
    });
    QObject::connect(&log, &board::GameLog::restored, &server, [update, texts] {
        texts->restored();
        update();
    });
    QObject::connect(&game, &board::Game::changed, &server, [update](board::Game::Parts parts) {
        if (parts & board::Game::Settings) update();
    });
    server.addRoute("/log.json", route);
}

} // namespace feed
