#include "ControlRoutes.h"

#include "feed/FeedServer.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"

namespace control {

namespace {

const char* const TextType = "text/plain; charset=utf-8";
const char* const JsonType = "application/json";

// The gate's answer as the server sends it: the reason on a line of its own, and the header a
// client needs for a method (405) or credentials (401) it got wrong.
feed::RouteAnswer answerOf(const GateVerdict& verdict) {
    feed::RouteAnswer answer{verdict.status, TextType,
                             verdict.reason.isEmpty() ? QByteArray() : verdict.reason + '\n'};
    if (verdict.status == 405)
        answer.headers = {{"Allow", "POST"}};
    else if (verdict.status == 401)
        answer.headers = {{"WWW-Authenticate", "Bearer"}};
    return answer;
}

// A request's peer and headers as the gate reads them.
struct Asked {
    QByteArrayView authorization;
    QByteArrayView origin;
    QByteArrayView host;
};

Asked askedIn(const feed::RouteRequest& request) {
    return {request.header("Authorization"), request.header("Origin"), request.header("Host")};
}

// POST /control/command: refused on its head, or its body read into a command for the board's thread.
class CommandRoute : public feed::Route {
public:
    CommandRoute(std::shared_ptr<ControlGate> gate, ControlRoutes* owner)
        : m_gate(std::move(gate)), m_owner(owner) {}

    std::optional<feed::RouteAnswer> head(const feed::RouteRequest& request) override {
        const Asked asked = askedIn(request);
        if (const auto refused =
                m_gate->refusal(request.peer, request.method, asked.authorization, asked.origin, asked.host))
            return answerOf(*refused);
        return std::nullopt;
    }

    feed::RouteAnswer whole(const feed::RouteRequest&, const QByteArray& body) override {
        const GateVerdict verdict = ControlGate::command(body);
        if (verdict.command)
            QMetaObject::invokeMethod(
                m_owner, [o = m_owner, c = *verdict.command] { emit o->commandReceived(c); },
                Qt::QueuedConnection);
        return answerOf(verdict);
    }

private:
    const std::shared_ptr<ControlGate> m_gate;
    ControlRoutes* const m_owner;
};

// POST /control/pair: the pairing code of the page's address traded for the token, answered on the
// request's head; the board then shows a new code.
class PairRoute : public feed::Route {
public:
    PairRoute(std::shared_ptr<ControlGate> gate, ControlRoutes* owner)
        : m_gate(std::move(gate)), m_owner(owner) {}

    std::optional<feed::RouteAnswer> head(const feed::RouteRequest& request) override {
        const Asked asked = askedIn(request);
        const GateVerdict verdict =
            m_gate->pair(request.peer, request.method, asked.authorization, asked.origin, asked.host);
        if (verdict.status != 200) return answerOf(verdict);
        QMetaObject::invokeMethod(
            m_owner, [o = m_owner] { emit o->pairingCodeChanged(); }, Qt::QueuedConnection);
        return feed::RouteAnswer{200, JsonType, verdict.reason, {}};
    }

private:
    const std::shared_ptr<ControlGate> m_gate;
    ControlRoutes* const m_owner;
};

} // namespace

ControlRoutes::ControlRoutes(std::shared_ptr<ControlGate> gate, QObject* parent)
    : QObject(parent), m_gate(std::move(gate)) {
    // An expired pairing code is replaced within a second.
    m_renewal.setInterval(1000);
    connect(&m_renewal, &QTimer::timeout, this, [this] {
        if (m_gate->renewExpiredCode()) emit pairingCodeChanged();
    });
    m_renewal.start();
}

ControlRoutes* ControlRoutes::addTo(feed::FeedServer& server, const platform::TimeSource& time) {
    auto gate = std::make_shared<ControlGate>(PairingToken::generate(), time);
    auto* routes = new ControlRoutes(gate, &server);
    // The page is not to be framed by another site (a tap could be stolen), and its address, whose
    // fragment may still hold the token, is sent to nobody.
    server.addPage("/control.html", QStringLiteral(":/control/control.html"),
                   {{"Referrer-Policy", "no-referrer"},
                    {"X-Frame-Options", "DENY"},
                    {"Content-Security-Policy", "default-src 'self'; script-src 'unsafe-inline'; "
                                                "style-src 'unsafe-inline'; frame-ancestors 'none'"}});
    server.addRoute("/control/command", std::make_shared<CommandRoute>(gate, routes));
    server.addRoute("/control/pair", std::make_shared<PairRoute>(gate, routes));
    return routes;
}

ControlRoutes* acceptControl(feed::FeedServer& server, board::Game& game) {
    ControlRoutes* routes = ControlRoutes::addTo(server, platform::systemTimeSource());
    // A page's command goes straight to the game, as the keyboard's commands do.
    QObject::connect(routes, &ControlRoutes::commandReceived, &game,
                     [&game](const PageCommand& command) { game.apply(commandOn(command, game.state())); });
    return routes;
}

} // namespace control
