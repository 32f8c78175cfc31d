/*
 * Pairs each error code with its text: the exception takes its message from errorDescription and
 * keeps the code for the dispatch layer to return.
 */
#include "ControlError.h"

namespace platform {

ControlError::ControlError(ErrorCode code) : std::runtime_error(errorDescription(code)), m_code(code) {}

const char* errorDescription(ErrorCode code) {
    switch (code) {
    case ErrorCode::None:
        return "No error";
    case ErrorCode::Overflow:
        return "Overflow";
    case ErrorCode::SubscriptOutOfRange:
        return "Subscript out of range";
    case ErrorCode::TypeMismatch:
        return "Type mismatch";
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return "Application-defined or object-defined error";
}

} // namespace platform
