#pragma once

#include <utility>

namespace glowcell {

/// Taken at the start of every assignment of a control: at its end, also when the assignment fails
/// half-way, one update() if the control looks different. Whatever changed before a failure is
/// shown, and a change of many lights or lines is one repaint. A new size repaints through the
/// widget's own resize.
///
/// The control says what it looks like with look(); two looks compare equal when nothing visible
/// differs. A control that can tell where it changed (changedArea(before), in its own coordinates)
/// has only that part repainted: less to paint and less to hand to the display.
template <typename ControlT> class RepaintIfChanged {
public:
    explicit RepaintIfChanged(ControlT& control) : m_control(control), m_before(control.look()) {}
    ~RepaintIfChanged() {
        if (m_control.look() == m_before) return;
        if constexpr (requires { m_control.changedArea(m_before); })
            m_control.update(m_control.changedArea(m_before));
        else
            m_control.update();
    }
    RepaintIfChanged(const RepaintIfChanged&) = delete;
    RepaintIfChanged& operator=(const RepaintIfChanged&) = delete;

private:
    ControlT& m_control;
    decltype(std::declval<const ControlT&>().look()) m_before;
};

} // namespace glowcell
