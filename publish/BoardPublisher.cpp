#include "BoardPublisher.h"

#include "MqttLink.h"
#include "feed/FeedState.h"
#include "game/Game.h"
#include "problems/ProblemReporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <memory>

namespace publish {

namespace {

// The game's view on the broker: it makes the feed's JSON on the game's thread whenever what the
// board shows has changed, and hands it to the link, which sends it from its own thread.
class GamePublisher : public QObject {
public:
    GamePublisher(board::Game& game, const PublishOptions& options, problems::ProblemReporter* problems)
        : QObject(&game), m_game(game) {
        LinkSettings settings;
        settings.host = options.host.toUtf8();
        settings.port = options.port;
        settings.tls = options.tls;
        settings.user = options.user.toUtf8();
        settings.password = options.password;
        // Unique per process: a board started again while its old connection lingers takes nothing
        // over from it.
        settings.clientId = QStringLiteral("tallyrun-%1-%2-%3")
                                .arg(options.court, QSysInfo::machineHostName())
                                .arg(QCoreApplication::applicationPid())
                                .left(200)
                                .toUtf8();
        settings.stateTopic = options.stateTopic().toUtf8();
        settings.statusTopic = options.statusTopic().toUtf8();
        QPointer<GamePublisher> self(this);
        m_link = std::make_unique<MqttLink>(settings, [self, problems](const QString& message) {
            // On the link's thread: the message goes to the operator from the game's thread.
            QMetaObject::invokeMethod(
                self, [problems, message] { tellOperator(problems, message); }, Qt::QueuedConnection);
        });
        update();
        connect(&game, &board::Game::changed, this, &GamePublisher::update);
    }

private:
    void update() {
        feed::FeedState state = feed::feedStateOf(m_game);
        if (m_version > 0 && state == m_state) return;
        m_state = std::move(state);
        ++m_version;
        m_link->offer(feed::stateJson(m_state, m_version), QDateTime::currentMSecsSinceEpoch());
    }

    board::Game& m_game;
    feed::FeedState m_state;
    quint64 m_version = 0;
    std::unique_ptr<MqttLink> m_link;
};

} // namespace

QObject* publishGame(board::Game& game, const PublishRequest& request, problems::ProblemReporter* problems) {
    QString problem;
    const std::optional<PublishOptions> options = resolvePublishOptions(
        withStoredSettings(request), QProcessEnvironment::systemEnvironment(), &problem);
    if (!problem.isEmpty())
        tellOperator(problems, problem + QStringLiteral("; the board runs without publishing"));
    if (!options) return nullptr;
    return new GamePublisher(game, *options, problems);
}

void tellOperator(problems::ProblemReporter* problems, const QString& message) {
    problems::report(problems, QStringLiteral("tallyrun: %1").arg(message));
}

} // namespace publish
