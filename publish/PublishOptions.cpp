#include "PublishOptions.h"

#include "platform/core/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QUrl>

namespace publish {

namespace {

const QString PublishOption = QStringLiteral("publish");
const QString CourtOption = QStringLiteral("court");
const QString PasswordFileOption = QStringLiteral("publish-password-file");

QString tr(const char* text) {
    return QCoreApplication::translate("Publish", text);
}

// A topic filter's wildcards have no place in a name that is published to.
bool topicLevelsUsable(const QString& levels) {
    if (levels.isEmpty() || levels.contains(u'+') || levels.contains(u'#') || levels.contains(QChar()))
        return false;
    return !levels.split(u'/').contains(QString());
}

} // namespace

QString PublishOptions::brokerName() const {
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

void addPublishOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        PublishOption, tr("Publishes the game to an MQTT broker, at PREFIX/COURT/state (needs --court)."),
        QStringLiteral("mqtt://[USER@]HOST[:PORT]/PREFIX")));
    parser.addOption(
        QCommandLineOption(CourtOption, tr("The court's name when publishing."), QStringLiteral("NAME")));
    parser.addOption(QCommandLineOption(
        PasswordFileOption,
        tr("The file whose first line is the broker password (or set TALLYRUN_MQTT_PASSWORD)."),
        QStringLiteral("FILE")));
}

PublishRequest readPublishRequest(const QCommandLineParser& parser) {
    return {parser.value(PublishOption), parser.value(CourtOption), parser.value(PasswordFileOption)};
}

PublishRequest withStoredSettings(const PublishRequest& given) {
    const auto stored = [](const QString& given, const char* key) {
        return given.isEmpty() ? platform::GetSetting(QStringLiteral("Tallyrun"), QStringLiteral("Publish"),
                                                      QString::fromLatin1(key), QString())
                                     .trimmed()
                               : given;
    };
    return {stored(given.url, "Url"), stored(given.court, "Court"),
            stored(given.passwordFile, "PasswordFile")};
}

std::optional<QString> parsePublishUrl(const QString& text, PublishOptions& options) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"mqtt" && scheme != u"mqtts") || url.host().isEmpty())
        return tr("'%1' is not a broker address: mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...").arg(text);
    if (!url.password().isEmpty())
        return tr("the broker address may not hold a password: put it in a file (--publish-password-file) "
                  "or in TALLYRUN_MQTT_PASSWORD");
    if (url.hasQuery() || url.hasFragment())
        return tr("the broker address '%1' has a query or fragment, which means nothing here").arg(text);
    QString prefix = url.path();
    while (prefix.startsWith(u'/'))
        prefix.remove(0, 1);
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    if (!topicLevelsUsable(prefix))
        return tr("the broker address '%1' needs a topic prefix without '+' or '#' and without empty "
                  "levels, e.g. mqtt://%2/courts")
            .arg(text, url.host());
    const bool tls = scheme == u"mqtts";
    options.tls = tls;
    options.host = url.host();
    options.port = quint16(url.port(tls ? DefaultTlsPort : DefaultPort));
    options.user = url.userName();
    options.prefix = prefix;
    return std::nullopt;
}

bool validCourtName(const QString& court) {
    return court.size() <= 64 && !court.contains(u'/') && topicLevelsUsable(court);
}

std::optional<PublishOptions> resolvePublishOptions(const PublishRequest& request,
                                                    const QProcessEnvironment& environment,
                                                    QString* problem) {
    problem->clear();
    if (request.url.isEmpty()) {
        if (!request.court.isEmpty())
            *problem =
                tr("--court '%1' names a court but nothing to publish it to (--publish)").arg(request.court);
        return std::nullopt;
    }
    PublishOptions options;
    if (const std::optional<QString> bad = parsePublishUrl(request.url, options)) {
        *problem = *bad;
        return std::nullopt;
    }
    if (request.court.isEmpty()) {
        *problem = tr("publishing to %1 needs the court's name (--court NAME)").arg(options.brokerName());
        return std::nullopt;
    }
    if (!validCourtName(request.court)) {
        *problem = tr("the court's name '%1' cannot be a topic level: 1 to 64 characters, none of '/', "
                      "'+' or '#'")
                       .arg(request.court);
        return std::nullopt;
    }
    options.court = request.court;
    if (environment.contains(QString::fromLatin1(PasswordVariable))) {
        options.password = environment.value(QString::fromLatin1(PasswordVariable)).toUtf8();
    } else if (!request.passwordFile.isEmpty()) {
        QFile file(request.passwordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *problem = tr("cannot read the broker password from %1: %2")
                           .arg(request.passwordFile, file.errorString());
            return std::nullopt;
        }
        QByteArray line = file.readLine(4096);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        options.password = line;
    }
    return options;
}

} // namespace publish
