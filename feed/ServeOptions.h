#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QCommandLineParser;

namespace feed {

/// The port the live feed listens on when --serve names none.
inline constexpr quint16 DefaultPort = 8750;
/// How long a connection to the live feed may send or take nothing before it is closed.
inline constexpr int DefaultIdleTimeoutMs = 10'000;

/// Where the live feed listens, if at all. Off unless the command line asks for it; on, it listens on
/// the loopback address unless an address is given.
struct ServeOptions {
    bool enabled = false;
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = DefaultPort;
    int idleTimeoutMs = DefaultIdleTimeoutMs; ///< not on the command line
    /// Whether a paired page may also run the board (--control): /control.html and its commands.
    bool control = false;
};

/// Declares --serve [ADDRESS[:PORT]] and --control.
void addServeOptions(QCommandLineParser& parser);

/// The parser knows options with a value and options without one, not both: a --serve that no value
/// follows gets the default one here, before the arguments are parsed.
QStringList withServeDefault(QStringList arguments);

/// "ADDRESS[:PORT]": a dotted IPv4 address of four decimal parts, an IPv6 address in brackets
/// ("[::1]:8750") or "localhost" (the loopback address), then ":" and a port of digits from 1 to
/// 65535, or nothing (DefaultPort). Gives false and leaves `options` alone for anything else.
bool parseServeAddress(const QString& text, ServeOptions& options);

/// Reads --serve and --control back from a parser that has parsed the arguments. A value that is not
/// an address and port, a broadcast or multicast address, or --serve given more than once, gives the problem
/// in `problem`, for the usage message, and the feed stays off. --control serves the feed as well, on the
/// loopback address unless --serve names another.
ServeOptions readServeOptions(const QCommandLineParser& parser, QString* problem);

} // namespace feed
