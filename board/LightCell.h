#pragma once

#include "platform/widgets/Control.h"

#include <QPointer>

#include <optional>

namespace board {

/// The class identifier the board creates its light cells by.
inline constexpr char LightCellClass[] = "Glowcell.LED";

/// A light cell hosted from the control library, driven late-bound through its dispatch
/// identifiers as any host would. An empty reference (the library could not be found) takes every
/// call and does nothing, so the board still runs, with dark digits.
class LightCell {
public:
    LightCell() = default;
    explicit LightCell(platform::Control* control);

    platform::Control* control() const { return m_control; }
    explicit operator bool() const { return !m_control.isNull(); }

    /// Writes the caption, unless it is the one last written: the cell shows it already.
    void setCaption(qint16 caption);
    void setBackColor(qint32 color);
    void setLitColor(qint32 color);
    void setUnlitColor(qint32 color);
    /// The caption as the cell reports it (DarkCell when there is no cell).
    qint16 caption() const;

private:
    QPointer<platform::Control> m_control;
    qint32 m_captionId = -1;
    qint32 m_backColorId = -1;
    qint32 m_litColorId = -1;
    qint32 m_unlitColorId = -1;
    std::optional<qint16> m_written; ///< the caption last written
};

} // namespace board
