#include "TimeSource.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace platform {

TimeSource::~TimeSource() = default;

namespace {

class SystemTime final : public TimeSource {
public:
    SystemTime() { m_timer.start(); }
    LocalTime localTime() const override {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    }
    // QElapsedTimer uses CLOCK_MONOTONIC, which setting the system time does not move.
    qint64 monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

const TimeSource* g_source = nullptr;

const TimeSource& source() {
    return g_source ? *g_source : systemTimeSource();
}

} // namespace

const TimeSource& systemTimeSource() {
    static const SystemTime system;
    return system;
}

void ManualTimeSource::advance(qint64 ms) {
    mono += ms;
    const QDateTime t = QDateTime(QDate(local.year, local.month, local.day),
                                  QTime(local.hour, local.minute, local.second, local.millisecond))
                            .addMSecs(ms);
    local = {t.date().year(),   t.date().month(),  t.date().day(), t.time().hour(),
             t.time().minute(), t.time().second(), t.time().msec()};
}

LocalTime GetLocalTime() {
    return source().localTime();
}
qint64 MonotonicMs() {
    return source().monotonicMs();
}
void setTimeSource(const TimeSource* s) {
    g_source = s;
}

} // namespace platform
