#pragma once

#include "platform_core_export.h"

#include <stdexcept>

namespace platform {

/// The run-time errors a control raises inside a property assignment or method call. The dispatch
/// layer catches them and hands the code back to the caller as an error result; they never reach
/// Qt's event loop.
enum class ErrorCode : int {
    None = 0,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
};

class PLATFORM_CORE_EXPORT ControlError : public std::runtime_error {
public:
    explicit ControlError(ErrorCode code);
    ErrorCode code() const noexcept { return m_code; }

private:
    ErrorCode m_code;
};

/// The usual description text of an error code ("Overflow", "Subscript out of range", ...).
PLATFORM_CORE_EXPORT const char* errorDescription(ErrorCode code);

} // namespace platform
