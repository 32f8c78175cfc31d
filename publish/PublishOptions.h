#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

class QCommandLineParser;
class QProcessEnvironment;

namespace publish {

/// The broker's port when the address names none: plain and over TLS.
inline constexpr quint16 DefaultPort = 1883;
inline constexpr quint16 DefaultTlsPort = 8883;

/// The environment variable that may hold the broker password.
inline constexpr char PasswordVariable[] = "TALLYRUN_MQTT_PASSWORD";

/// What the operator asked for, as given: on the command line or in the settings section
/// [Publish] (Url, Court, PasswordFile). Each value given on the command line wins over the
/// settings'.
struct PublishRequest {
    QString url;          ///< mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...; empty: publishing off
    QString court;        ///< the court's name, one topic level
    QString passwordFile; ///< a file whose first line is the password
};

/// Where and as what the board publishes; only made from a request that makes sense.
struct PublishOptions {
    bool tls = false;
    QString host;
    quint16 port = DefaultPort;
    QString user;   ///< empty: no login
    QString prefix; ///< one or more topic levels, without a trailing "/"
    QString court;
    QByteArray password; ///< read from a file or the environment, never from the command line

    /// PREFIX/COURT/state: the game, retained.
    QString stateTopic() const { return prefix + u'/' + court + QStringLiteral("/state"); }
    /// PREFIX/COURT/status: "online" while the board is connected, "offline" (its last will) after.
    QString statusTopic() const { return prefix + u'/' + court + QStringLiteral("/status"); }
    /// HOST:PORT as messages name the broker.
    QString brokerName() const;
};

/// Declares --publish URL, --court NAME and --publish-password-file FILE.
void addPublishOptions(QCommandLineParser& parser);

/// Reads them back from a parser that has parsed the arguments.
PublishRequest readPublishRequest(const QCommandLineParser& parser);

/// The request of the settings section [Publish], with `given` (the command line's) on top.
PublishRequest withStoredSettings(const PublishRequest& given);

/// Reads "mqtt://[USER@]HOST[:PORT]/PREFIX" (or mqtts://) into `options`. Gives the problem, for a
/// message, when the address cannot be used; nothing when it can.
std::optional<QString> parsePublishUrl(const QString& url, PublishOptions& options);

/// Whether a court name can be one topic level: 1 to 64 characters, none of "/", "+", "#".
bool validCourtName(const QString& court);

/// The options for a request, the password taken from `environment` or from the password file.
/// nullopt when publishing is off (no URL) or when the request cannot be used; then `problem` says
/// why (empty when it is simply off).
std::optional<PublishOptions> resolvePublishOptions(const PublishRequest& request,
                                                    const QProcessEnvironment& environment, QString* problem);

} // namespace publish
