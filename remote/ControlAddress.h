#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace control {

/// The address a phone or a laptop opens to run the board: the control page on the feed, with the
/// pairing token in the fragment (which no browser sends to a server or puts in a log).
///
/// A feed that listens on every IPv4 address ("0.0.0.0") or every IPv6 address ("::") is reached at
/// the first of `interfaces` (the machine's own addresses, in the order the system lists them) of
/// that protocol that is not a loopback or link-local address; if there is none, at the loopback
/// address. A feed on one address is reached there.
QString controlAddress(const QHostAddress& listening, quint16 port, const QByteArray& token,
                       const QList<QHostAddress>& interfaces);

/// The same address with the token left out, for where a secret must not go (a log).
QString controlAddressWithoutToken(const QString& address);

} // namespace control
