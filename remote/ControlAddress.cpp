#include "ControlAddress.h"

#include <QUrl>

#include <algorithm>

namespace control {

namespace {

bool reachableFromElsewhere(const QHostAddress& a) {
    return !a.isLoopback() && !a.isLinkLocal() && !a.isNull() && !a.isBroadcast() && !a.isMulticast();
}

QHostAddress shownAddress(const QHostAddress& listening, const QList<QHostAddress>& interfaces) {
    const bool anyV4 = listening == QHostAddress(QHostAddress::AnyIPv4);
    const bool anyV6 = listening == QHostAddress(QHostAddress::AnyIPv6);
    if (!anyV4 && !anyV6) return listening;
    // The feed listens on IPv4 or on IPv6, never on both at one port.
    const auto protocol = anyV4 ? QAbstractSocket::IPv4Protocol : QAbstractSocket::IPv6Protocol;
    const auto found = std::ranges::find_if(interfaces, [&](const QHostAddress& a) {
        return a.protocol() == protocol && reachableFromElsewhere(a);
    });
    if (found != interfaces.end()) return *found;
    return anyV4 ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::LocalHostIPv6);
}

} // namespace

QString controlAddress(const QHostAddress& listening, quint16 port, const QByteArray& token,
                       const QList<QHostAddress>& interfaces) {
    QHostAddress host = shownAddress(listening, interfaces);
    host.setScopeId(QString()); // a scope names an interface of this machine, not of the phone's
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.toString());
    url.setPort(port);
    url.setPath(QStringLiteral("/control.html"));
    url.setFragment(QStringLiteral("token=") + QString::fromLatin1(token));
    return url.toString(QUrl::FullyEncoded);
}

QString controlAddressWithoutToken(const QString& address) {
    return QUrl(address).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

} // namespace control
