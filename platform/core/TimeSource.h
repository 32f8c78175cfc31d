#pragma once

#include "platform_core_export.h"

#include <QtGlobal>

namespace platform {

/// The local date and time, to the millisecond.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const LocalTime&) const = default;
};

/// Where the program reads the time: the local wall clock, and a monotonic clock in milliseconds
/// that no change of the system time moves. Tests replace it to make time exact and instant.
class PLATFORM_CORE_EXPORT TimeSource {
public:
    virtual ~TimeSource();
    virtual LocalTime localTime() const = 0;
    virtual qint64 monotonicMs() const = 0;
};

/// Time moved by hand, for tests, benchmarks and tools: both clocks stand still between changes.
class PLATFORM_CORE_EXPORT ManualTimeSource : public TimeSource {
public:
    LocalTime local{2026, 12, 16, 20, 0, 0, 0};
    qint64 mono = 1'000'000;
    LocalTime localTime() const override { return local; }
    qint64 monotonicMs() const override { return mono; }
    /// Moves both clocks on by `ms` milliseconds.
    void advance(qint64 ms);
};

/// The local date and time from the current time source.
PLATFORM_CORE_EXPORT LocalTime GetLocalTime();
/// Milliseconds of the current time source's monotonic clock (from an arbitrary origin).
PLATFORM_CORE_EXPORT qint64 MonotonicMs();

/// The system's own clocks, whatever source is current; safe to read from any thread.
PLATFORM_CORE_EXPORT const TimeSource& systemTimeSource();

/// Replaces the time source (not owned); nullptr goes back to the system clocks.
PLATFORM_CORE_EXPORT void setTimeSource(const TimeSource* source);

} // namespace platform
