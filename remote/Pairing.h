#pragma once

class QWidget;

namespace feed {
class FeedServer;
struct ServeOptions;
} // namespace feed

namespace control {

/// Shows the operator how to pair a phone or a laptop with a feed that accepts control: the
/// control address with its token in a small window (frmPairing, closed with the board) on a screen
/// other than the board's where there is one, and the address on standard error. The token goes to standard
/// error only when that is a terminal: a log that it is redirected to would keep it. Nothing for a feed
/// without control.
void offerPairing(const feed::FeedServer& server, const feed::ServeOptions& options, QWidget* board);

} // namespace control
