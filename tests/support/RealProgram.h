#pragma once

// The real program on a real X server, driven as an operator drives it: xdotool for keys, clicks
// and windows. For the tests that run the built program under a window manager.

#include <QString>
#include <QStringList>

#include <QProcessEnvironment>

class QProcess;

namespace support {

/// The environment for the program under test, on the X server (xcb), with its settings and kept
/// game in `home` ("config" and "data" there), never the user's own.
QProcessEnvironment privateEnvironment(const QString& home);

/// Runs xdotool with `arguments` and gives what it printed, trimmed; it may take up to 10 s.
QString xdotool(const QStringList& arguments);

/// The board window of the running `program`, found by its caption ("Tallyrun - ..."); a start
/// screen on the way is clicked through near its left edge, as an operator does. Empty when no board
/// shows within `timeoutMs`.
QString boardWindowOf(const QProcess& program, int timeoutMs = 60'000);

} // namespace support
