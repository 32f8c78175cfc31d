#pragma once

class QWidget;

namespace feed {
class FeedServer;
struct ServeOptions;
} // namespace feed

namespace control {

class ControlRoutes;

/// Shows the operator how to pair a phone or a laptop with a feed that accepts control: the
/// control address with its one-time pairing code in a small window (frmPairing, closed with the
/// board) on a screen other than the board's where there is one, with the new code whenever the one
/// shown has been used or has expired; and the address on standard error. The code goes to standard
/// error only when that is a terminal: a log that it is redirected to would keep it.
void offerPairing(const feed::FeedServer& server, const ControlRoutes& control,
                  const feed::ServeOptions& options, QWidget* board);

} // namespace control
