/*
 * Keeps each control's position and size in twips and derives the widget's pixel rectangle from
 * them. A setter validates, stores, then applies; a rejected value throws before anything is
 * stored or moved.
 */
#include "Twips.h"

#include "platform/core/ControlError.h"

#include <cmath>

namespace platform {

namespace {

double checked(double twips) {
    // Tested first because NaN compares false with everything and would pass the limit check.
    if (std::isnan(twips)) throw ControlError(ErrorCode::TypeMismatch);
    if (std::abs(twips) > TwipsGeometry::Limit) throw ControlError(ErrorCode::Overflow);
    return twips;
}

double checkedSize(double twips) {
    // Negative sizes become 0, but only after the check, since std::max would turn NaN into 0
    // here.
    return std::max(0.0, checked(twips));
}

} // namespace

void TwipsGeometry::setLeft(double twips) {
    // moveLeft keeps the width, whereas QRectF::setLeft would change it.
    m_twips.moveLeft(checked(twips));
}

void TwipsGeometry::setTop(double twips) {
    m_twips.moveTop(checked(twips));
}

void TwipsGeometry::setWidth(double twips) {
    m_twips.setWidth(checkedSize(twips));
}

void TwipsGeometry::setHeight(double twips) {
    m_twips.setHeight(checkedSize(twips));
}

void TwipsGeometry::move(double left, double top, double width, double height) {
    m_twips = QRectF(checked(left), checked(top), checkedSize(width), checkedSize(height));
}

void TwipsPlaced::setLeft(double twips) {
    m_geometry.setLeft(twips);
    apply();
}

void TwipsPlaced::setTop(double twips) {
    m_geometry.setTop(twips);
    apply();
}

void TwipsPlaced::setWidth(double twips) {
    m_geometry.setWidth(twips);
    apply();
}

void TwipsPlaced::setHeight(double twips) {
    m_geometry.setHeight(twips);
    apply();
}

void TwipsPlaced::Move(double left, double top, double width, double height) {
    m_geometry.move(left, top, width, height);
    apply();
}

void TwipsPlaced::apply() {
    // Always computed from the stored twips, so pixel rounding does not build up over repeated
    // changes.
    m_self->setGeometry(m_geometry.pixels());
}

} // namespace platform
