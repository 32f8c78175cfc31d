#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

namespace problems {

/// Tells the operator of a problem they must know of: the game not being kept, settings that could
/// not be read, a feed that could not start. A program started from the desktop's menu has no terminal,
/// so besides standard error each problem goes once to a notifier (the desktop's notifications, which
/// the program wires in), never to the board's face.
///
/// Safe to use from any thread; the notifier is called from the thread that reports.
class ProblemReporter {
public:
    using Notifier = std::function<void(const QString& text)>;

    /// Where each problem goes once besides standard error; set before the first report.
    void setNotifier(Notifier notifier);

    /// Tells `text` on standard error, and through the notifier unless it has gone there before.
    void report(const QString& text);
    /// Tells `text` through the notifier only, once: for a problem told on standard error already.
    void notify(const QString& text);

private:
    QMutex m_mutex;
    QSet<QString> m_notified;
    Notifier m_notifier;
};

/// Tells `text` through `reporter`, or on standard error alone when there is none.
void report(ProblemReporter* reporter, const QString& text);

/// The problem as a notification gives it: without the program's name in front, which the
/// notification carries already ("Tallyrun: cannot ..." gives "cannot ...").
QString withoutProgramName(const QString& text);

} // namespace problems
