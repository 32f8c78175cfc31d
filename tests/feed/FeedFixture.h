#pragma once

#include "board/frmTallyrun.h"
#include "feed/BoardFeed.h"
#include "feed/FeedServer.h"
#include "settings/modGrabKeys.h"

#include <QJsonObject>
#include <QTestEventList>

#include <memory>

/// The real board window with the live feed attached on a free loopback port, as the program wires
/// them, and keys typed into it.
class FeedFixture {
public:
    FeedFixture();
    ~FeedFixture();

    board::frmTallyrun& board() { return *m_board; }
    feed::FeedServer& server() { return *m_server; }
    quint16 port() const { return m_server->port(); }

    /// Types keys where the keyboard sends them: text as it is, "\n" for Enter.
    void type(const QString& text);
    /// Keys given as an event list (arrows and the like).
    void type(const QTestEventList& keys);

private:
    settings::modGrabKeys m_shared;
    std::unique_ptr<board::frmTallyrun> m_board;
    feed::FeedServer* m_server = nullptr;
};

/// The JSON of /state.json now, read over HTTP; an empty object when it could not be read.
QJsonObject fetchState(quint16 port);

/// A value inside the state's JSON by its dotted path: "home.score", "clock.text".
QJsonValue field(const QJsonObject& object, const QString& path);
