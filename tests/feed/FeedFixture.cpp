#include "FeedFixture.h"

#include "RawHttp.h"
#include "settings/BoardSettings.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>

FeedFixture::FeedFixture() {
    m_shared.BoardSettings = settings::defaultSettings();
    m_board = std::make_unique<board::frmTallyrun>(m_shared);
    m_board->show();
    m_board->activateWindow();
    if (!QTest::qWaitForWindowActive(m_board.get())) qWarning("the board did not become active");
    feed::ServeOptions options;
    options.enabled = true;
    options.port = 0; // any free port
    m_server = feed::serveBoard(*m_board, options);
    if (!m_server) qFatal("the feed did not start");
}

FeedFixture::~FeedFixture() = default;

void FeedFixture::type(const QString& text) {
    QTestEventList keys;
    for (const QChar c : text) {
        if (c == u'\n')
            keys.addKeyClick(Qt::Key_Return);
        else
            keys.addKeyClick(c.toLatin1());
    }
    type(keys);
}

void FeedFixture::type(const QTestEventList& keys) {
    QWidget* target = QApplication::focusWidget();
    QTestEventList copy = keys;
    copy.simulate(target ? target : m_board.get());
}

QJsonObject fetchState(quint16 port) {
    const rawhttp::Reply reply = rawhttp::exchange(port, rawhttp::get("/state.json"));
    return QJsonDocument::fromJson(reply.body).object();
}

QJsonValue field(const QJsonObject& object, const QString& path) {
    QJsonValue value = object;
    for (const QString& key : path.split(u'.'))
        value = value.toObject().value(key);
    return value;
}
