#include "ServeOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace feed {

namespace {

const QString ServeName = QStringLiteral("serve");
const QString ControlName = QStringLiteral("control");

QString defaultValue() {
    return QStringLiteral("127.0.0.1:%1").arg(DefaultPort);
}

} // namespace

void addServeOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        ServeName,
        QCoreApplication::translate("ServeOptions",
                                    "Serves the game as the board shows it to stream overlays, read-only, "
                                    "over HTTP on ADDRESS[:PORT] (a dotted IPv4 address, an IPv6 address "
                                    "in brackets or localhost; port %2 unless given), or on %1 when the "
                                    "value is left out (pages /overlay.html, /state.json and /events).")
            .arg(defaultValue())
            .arg(DefaultPort),
        QStringLiteral("ADDRESS[:PORT]")));
    parser.addOption(QCommandLineOption(
        ControlName,
        QCoreApplication::translate(
            "ServeOptions", "Lets a paired phone or laptop run the board from the page /control.html on the "
                            "feed (on %1 unless --serve names another address). The board shows the page's "
                            "address with a pairing token that is new at every start.")
            .arg(defaultValue())));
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

namespace {

bool allDigits(const QString& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Four decimal parts from 0 to 255 and nothing else: none of the short, hexadecimal, octal or
// single-number forms that inet_aton and QHostAddress also take, which hide what is meant.
bool isDottedDecimal(const QString& host) {
    const QStringList parts = host.split(u'.');
    return parts.size() == 4 && std::ranges::all_of(parts, [](const QString& part) {
               return allDigits(part) && part.size() <= 3 && (part.size() == 1 || part.front() != u'0') &&
                      part.toInt() <= 255;
           });
}

} // namespace

bool parseServeAddress(const QString& text, ServeOptions& options) {
    // The address ends at its closing bracket, or else at the first colon; a port may follow.
    QString host = text;
    std::optional<QString> portText;
    const qsizetype hostEnd = text.startsWith(u'[') ? text.indexOf(u']') + 1 : text.indexOf(u':');
    if (hostEnd > 0 && hostEnd < text.size()) {
        if (text[hostEnd] != u':') return false;
        host = text.left(hostEnd);
        portText = text.mid(hostEnd + 1);
    }
    quint16 port = DefaultPort;
    if (portText) {
        const uint value = portText->toUInt();
        if (!allDigits(*portText) || portText->size() > 5 || value < 1 || value > 65535) return false;
        port = quint16(value);
    }
    QHostAddress address;
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        const QString inner = host.mid(1, host.size() - 2);
        if (!inner.contains(u':') || !address.setAddress(inner) ||
            address.protocol() != QAbstractSocket::IPv6Protocol)
            return false;
    } else if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!isDottedDecimal(host) || !address.setAddress(host)) {
        return false;
    }
    options.address = address;
    options.port = port;
    return true;
}

ServeOptions readServeOptions(const QCommandLineParser& parser, QString* problem) {
    ServeOptions options;
    const QStringList values = parser.values(ServeName);
    options.control = parser.isSet(ControlName);
    options.enabled = options.control;
    if (values.isEmpty()) return options;
    const auto fail = [problem](const QString& why) {
        if (problem) *problem = why;
        return ServeOptions{};
    };
    // Which one would be meant is anybody's guess.
    if (values.size() > 1)
        return fail(QCoreApplication::translate("ServeOptions", "--serve is given %1 times; give it once.")
                        .arg(values.size()));
    if (!parseServeAddress(values.first(), options))
        return fail(QCoreApplication::translate(
                        "ServeOptions",
                        "--serve needs ADDRESS[:PORT], such as %1, [::1]:%2 or localhost: a dotted "
                        "IPv4 address, an IPv6 address in brackets or localhost, and a port from 1 to "
                        "65535 if any; '%3' is not one.")
                        .arg(defaultValue())
                        .arg(DefaultPort)
                        .arg(values.first()));
    // Such an address reaches many machines at once, or none: no client can connect to a server on it.
    if (options.address.isBroadcast() || options.address.isMulticast())
        return fail(QCoreApplication::translate("ServeOptions",
                                                "--serve needs the address of this machine or of every "
                                                "network; '%1' is a broadcast or multicast address.")
                        .arg(values.first()));
    options.enabled = true;
    return options;
}

} // namespace feed
