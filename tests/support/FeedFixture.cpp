/*
 * Builds a game, serves it over the live feed and offers helpers to type keys and read the state
 * back. The shorter constructors fill in defaults and delegate to the last one, which does all the
 * wiring. The server is held by a plain pointer that the fixture does not delete.
 */
#include "FeedFixture.h"

#include "RawHttp.h"
#include "support/GameKeys.h"

#include <QJsonDocument>

FeedFixture::FeedFixture() : FeedFixture(settings::defaultSettings()) {}

FeedFixture::FeedFixture(const settings::BoardSettingsRecord& settings)
    : FeedFixture(settings, feed::DefaultIdleTimeoutMs) {}

FeedFixture::FeedFixture(int idleTimeoutMs) : FeedFixture(settings::defaultSettings(), idleTimeoutMs) {}

FeedFixture::FeedFixture(const settings::BoardSettingsRecord& settings, int idleTimeoutMs, Control control)
    : m_settings(settings) {
    // Built from the fixture's own copy, the record that settings() hands out.
    m_game = std::make_unique<board::Game>(m_settings);
    feed::ServeOptions options;
    options.enabled = true;
    options.port = 0; // any free port
    options.idleTimeoutMs = idleTimeoutMs;
    options.control = control == Control::On;
    // The callback refers to the local options, so it may run only while this constructor does.
    m_server = feed::serveGame(*m_game, options, nullptr, [this, &options](feed::FeedServer& server) {
        if (options.control) m_control = control::acceptControl(server, *m_game);
    });
    if (!m_server) qFatal("the feed did not start");
}

FeedFixture::~FeedFixture() = default;

void FeedFixture::type(const QString& text) {
    playKeys(*m_game, QString(text).replace(u'\n', QStringLiteral("{ENTER}")));
}

QJsonObject fetchState(quint16 port) {
    const rawhttp::Reply reply = rawhttp::exchange(port, rawhttp::get("/state.json"));
    return QJsonDocument::fromJson(reply.body).object();
}

QJsonValue field(const QJsonObject& object, const QString& path) {
    QJsonValue value = object;
    for (const QString& key : path.split(u'.'))
        value = value.toObject().value(key);
    // A missing key or a step into a non-object ends as Undefined, without an error.
    return value;
}
