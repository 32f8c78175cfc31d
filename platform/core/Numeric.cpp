#include "Numeric.h"

#include "ControlError.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace platform {

double roundHalfEven(double x) {
    // nearbyint uses the current rounding mode, which is round-to-nearest-even unless someone changed
    // it; std::remainder gives the same result without depending on that state.
    return x - std::remainder(x, 1.0);
}

namespace {

template <typename T> T checkedWhole(double x) {
    // Infinities must be caught before rounding: remainder(inf, 1) is NaN, and NaN passes both range
    // comparisons below.
    if (!std::isfinite(x)) throw ControlError(ErrorCode::Overflow);
    const double r = roundHalfEven(x);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        throw ControlError(ErrorCode::Overflow);
    return static_cast<T>(r);
}

template <typename T> T checkedResult(qint64 r) {
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        throw ControlError(ErrorCode::Overflow);
    return static_cast<T>(r);
}

double variantToDouble(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0.0; // an empty variant reads as zero
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        // Qt reads "inf" and "nan" as numbers; as text they are no number of the design's.
        if (!ok || !std::isfinite(d)) throw ControlError(ErrorCode::TypeMismatch);
        return d;
    }
    default:
        throw ControlError(ErrorCode::TypeMismatch);
    }
}

} // namespace

qint16 toInt16(double x) {
    return checkedWhole<qint16>(x);
}
qint32 toInt32(double x) {
    return checkedWhole<qint32>(x);
}
qint16 toInt16(const QVariant& v) {
    return toInt16(variantToDouble(v));
}
qint32 toInt32(const QVariant& v) {
    return toInt32(variantToDouble(v));
}

qint16 add16(qint32 a, qint32 b) {
    return checkedResult<qint16>(qint64(a) + b);
}
qint16 sub16(qint32 a, qint32 b) {
    return checkedResult<qint16>(qint64(a) - b);
}
qint16 mul16(qint32 a, qint32 b) {
    return checkedResult<qint16>(qint64(a) * b);
}
// The 32-bit forms take 64-bit operands, whose own sum or product may already leave 64 bits.
qint32 add32(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_add_overflow(a, b, &r)) throw ControlError(ErrorCode::Overflow);
    return checkedResult<qint32>(r);
}
qint32 sub32(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r)) throw ControlError(ErrorCode::Overflow);
    return checkedResult<qint32>(r);
}
qint32 mul32(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r)) throw ControlError(ErrorCode::Overflow);
    return checkedResult<qint32>(r);
}

} // namespace platform
