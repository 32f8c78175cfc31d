#include "Pairing.h"

#include "ControlAddress.h"
#include "ControlGate.h"
#include "ControlRoutes.h"
#include "feed/FeedServer.h"
#include "feed/ServeOptions.h"
#include "frmPairing.h"

#include <QGuiApplication>
#include <QNetworkInterface>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace control {

void offerPairing(const feed::FeedServer& server, const ControlRoutes& control,
                  const feed::ServeOptions& options, QWidget* board) {
    const ControlGate* gate = &control.gate();
    const auto addressNow = [&server, gate, listening = options.address] {
        return controlAddress(listening, server.port(), gate->pairingCode(),
                              QNetworkInterface::allAddresses());
    };
    const QString address = addressNow();
    if (::isatty(STDERR_FILENO))
        std::fprintf(stderr, "tallyrun: the control page: %s\n", qPrintable(address));
    else
        std::fprintf(stderr,
                     "tallyrun: the control page is at %s; its pairing code is shown in the window "
                     "\"Tallyrun - Control\".\n",
                     qPrintable(controlAddressWithoutToken(address)));
    // The board's own window: kept above the board, and gone with it.
    auto* window = new frmPairing(address, board);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(&control, &ControlRoutes::pairingCodeChanged, window,
                     [window, addressNow] { window->setAddress(addressNow()); });
    // The board may fill the hall's display: the code is for the operator, so it goes on another
    // screen where there is one, the main one first.
    QScreen* boardScreen = board ? board->screen() : QGuiApplication::primaryScreen();
    QScreen* shown = boardScreen;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != boardScreen && (shown == boardScreen || screen == QGuiApplication::primaryScreen()))
            shown = screen;
    if (shown) {
        window->adjustSize();
        QRect frame = window->frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
}

} // namespace control
