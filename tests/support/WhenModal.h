#pragma once

// Driving modal windows from a test: the test starts what opens the window, and the window is
// handled from inside the event loop that waits for it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

// How long a test waits for the window manager to show, activate or focus a window: generous,
// since a loaded machine can take seconds, and a passing test never waits that long.
constexpr int WindowManagerTimeout = 30'000;

// Runs `act` on the next modal dialog of type T as soon as it is shown, from inside the event loop
// of whatever waits for that dialog. Should another window be modal instead, it is closed so that
// the test ends with a failure rather than hanging.
template <typename T> void whenModal(std::function<void(T*)> act) {
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(WindowManagerTimeout);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<T*>(modal);
        if (dialog && dialog->isVisible() && dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
            poll->deleteLater();
            poll->stop();
            act(dialog);
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
            poll->stop();
            QTest::qFail("the expected dialog was not shown", __FILE__, __LINE__);
            if (modal) modal->close();
        }
    });
    poll->start(5);
}
