#include "LightCell.h"

#include "game/NumberDisplay.h"
#include "platform/core/Dispatch.h"

namespace board {

using platform::Dispatch::GetIDOfName;
using platform::Dispatch::PropertyGet;
using platform::Dispatch::PropertyPut;

LightCell::LightCell(platform::Control* control)
    : m_control(control), m_captionId(GetIDOfName(control, "Caption")),
      m_backColorId(GetIDOfName(control, "BackColor")), m_litColorId(GetIDOfName(control, "LitColor")),
      m_unlitColorId(GetIDOfName(control, "UnlitColor")) {}

// The board's values are always within range; a failure of the cell would leave that cell as it
// was, which is all a late-bound caller can do about it.
void LightCell::setCaption(qint16 caption) {
    if (!m_control || m_written == caption) return;
    if (PropertyPut(m_control, m_captionId, caption).ok()) m_written = caption;
}

void LightCell::setBackColor(qint32 color) {
    if (m_control) PropertyPut(m_control, m_backColorId, color);
}

void LightCell::setLitColor(qint32 color) {
    if (m_control) PropertyPut(m_control, m_litColorId, color);
}

void LightCell::setUnlitColor(qint32 color) {
    if (m_control) PropertyPut(m_control, m_unlitColorId, color);
}

qint16 LightCell::caption() const {
    if (!m_control) return DarkCell;
    const platform::DispResult r = PropertyGet(m_control, m_captionId);
    return r.ok() ? qint16(r.value.toInt()) : DarkCell;
}

} // namespace board
