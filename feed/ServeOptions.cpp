#include "ServeOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace feed {

namespace {

const QString ServeName = QStringLiteral("serve");

QString defaultValue() {
    return QStringLiteral("127.0.0.1:%1").arg(DefaultPort);
}

} // namespace

void addServeOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        ServeName,
        QCoreApplication::translate("ServeOptions",
                                    "Serves the game as the board shows it to stream overlays, read-only, "
                                    "over HTTP on ADDRESS:PORT, or on %1 when the value is left out "
                                    "(pages /overlay.html, /state.json and /events).")
            .arg(defaultValue()),
        QStringLiteral("ADDRESS:PORT")));
}

QStringList withServeDefault(QStringList arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == u"--") break;
        if (arg != u"--serve" && arg != u"-serve") continue;
        const bool valueFollows = i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-');
        if (!valueFollows) arguments[i] = QStringLiteral("--serve=") + defaultValue();
    }
    return arguments;
}

bool parseServeAddress(const QString& text, ServeOptions& options) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) return false;
    QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    const bool bracketed = host.startsWith(u'[') && host.endsWith(u']');
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':'))
        return false; // an IPv6 address needs its brackets
    bool portOk = false;
    const uint port = portText.toUInt(&portOk);
    if (!portOk || port < 1 || port > 65535 || portText.startsWith(u'+')) return false;
    QHostAddress address;
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host) ||
             (bracketed != (address.protocol() == QAbstractSocket::IPv6Protocol)))
        return false;
    options.address = address;
    options.port = quint16(port);
    return true;
}

ServeOptions readServeOptions(const QCommandLineParser& parser, QString* problem) {
    ServeOptions options;
    if (!parser.isSet(ServeName)) return options;
    const QString value = parser.value(ServeName);
    if (!parseServeAddress(value, options)) {
        if (problem)
            *problem = QCoreApplication::translate("ServeOptions",
                                                   "--serve needs ADDRESS:PORT, such as %1; '%2' is not.")
                           .arg(defaultValue(), value);
        return ServeOptions{};
    }
    options.enabled = true;
    return options;
}

} // namespace feed
