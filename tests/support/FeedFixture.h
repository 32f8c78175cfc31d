#pragma once

#include "feed/BoardFeed.h"
#include "feed/FeedServer.h"
#include "game/Game.h"
#include "remote/ControlRoutes.h"
#include "settings/BoardSettings.h"

#include <QJsonObject>

#include <memory>

/// A game with the live feed attached on a free loopback port, as the program wires them, and keys
/// handed to the game as the board hands them on.
class FeedFixture {
public:
    FeedFixture();
    /// The same with the given settings (team fouls or timeouts switched on, say).
    explicit FeedFixture(const settings::BoardSettingsRecord& settings);
    /// `idleTimeoutMs`: how long the feed lets a connection send or take nothing.
    explicit FeedFixture(int idleTimeoutMs);
    /// Whether the feed lets paired pages run the board (--control).
    enum class Control { Off, On };
    FeedFixture(const settings::BoardSettingsRecord& settings, int idleTimeoutMs,
                Control control = Control::Off);
    ~FeedFixture();

    board::Game& game() { return *m_game; }
    /// The settings the game is shown with; after a change, game().settingsApplied().
    settings::BoardSettingsRecord& settings() { return m_settings; }
    feed::FeedServer& server() { return *m_server; }
    quint16 port() const { return m_server->port(); }
    /// The control page's routes on the server; nullptr with control off.
    control::ControlRoutes* control() { return m_control; }

    /// Types keys: text as it is, "\n" for Enter, names in braces as in tests/support/KeyScript.h.
    void type(const QString& text);

private:
    settings::BoardSettingsRecord m_settings;
    std::unique_ptr<board::Game> m_game;
    feed::FeedServer* m_server = nullptr;
    control::ControlRoutes* m_control = nullptr;
};

/// The JSON of /state.json now, read over HTTP; an empty object when it could not be read.
QJsonObject fetchState(quint16 port);

/// A value inside the state's JSON by its dotted path: "home.score", "clock.text".
QJsonValue field(const QJsonObject& object, const QString& path);
