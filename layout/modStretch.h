#pragma once

#include <QList>
#include <QPointer>
#include <QtGlobal>

namespace platform {
class Form;
}

/// Proportional layout: a snapshot of a window's size and of the geometry of every control whose
/// kind it knows (RecordSizes), and a rescale of all of them to the window's present size
/// (StretchControls). Every rescale starts again from the snapshot, so nothing drifts.
///
/// Horizontal measures follow the width ratio; everything else (top, height, font sizes, border
/// widths, light and segment dimensions) follows the height ratio alone.
///
/// The snapshot's values are 32-bit: a window maximised on a large display (3840 pixels are
/// 57,600 twips) records and rescales with its proportions kept and nothing overflows.
namespace layout::modStretch {

struct ControlSize {
    QPointer<QObject> Ctl;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Height = 0;
    qint32 Width = 0;
    qint32 FontSize = 0;
    qint32 BorderWidth = 0;
    qint32 LightDiameter = 0;
    qint32 LightSpacing = 0;
    qint32 BufferArea = 0;
    qint32 Size = 0;
};

/// A window's recorded design: its outer size and the geometry of its controls. It belongs to the
/// window it was taken of, which keeps it between RecordSizes and every StretchControls.
struct Snapshot {
    qint32 DesignHeight = 0;
    qint32 DesignWidth = 0;
    /// Indices 0 to C, C being the window's number of controls at the snapshot; the records in use
    /// are consecutive from 0, the rest empty.
    QList<ControlSize> ControlSizes;
};

/// Takes the snapshot of the window and of its controls.
Snapshot RecordSizes(platform::Form& window);
/// Rescales every control of the snapshot to the window's present size; a minimised window is left
/// alone. Drawing is suspended during the pass and the window drawn once afterwards.
void StretchControls(platform::Form& window, const Snapshot& snapshot);
/// 1.0 below 1.0, else x.
double AtLeastOne(double x);

} // namespace layout::modStretch
