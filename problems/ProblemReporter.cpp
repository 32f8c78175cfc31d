#include "ProblemReporter.h"

#include <QDebug>
#include <QMutexLocker>

namespace problems {

void ProblemReporter::setNotifier(Notifier notifier) {
    const QMutexLocker lock(&m_mutex);
    m_notifier = std::move(notifier);
}

void ProblemReporter::report(const QString& text) {
    // Through Qt's messages, as the program's other complaints go: standard error unless a handler
    // (a test's) takes them.
    qWarning().noquote() << text;
    notify(text);
}

void ProblemReporter::notify(const QString& text) {
    Notifier notifier;
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_notifier || m_notified.contains(text)) return;
        m_notified.insert(text);
        notifier = m_notifier;
    }
    notifier(withoutProgramName(text));
}

void report(ProblemReporter* reporter, const QString& text) {
    if (reporter)
        reporter->report(text);
    else
        qWarning().noquote() << text;
}

QString withoutProgramName(const QString& text) {
    static const QString name = QStringLiteral("tallyrun: ");
    return text.startsWith(name, Qt::CaseInsensitive) ? text.mid(name.size()) : text;
}

} // namespace problems
