#include "modStretch.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Numeric.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/Form.h"

#include <cmath>

namespace layout::modStretch {

namespace {

// A property's value rounded to a whole number (half to even); 0 when it cannot be read, which
// leaves that field unrecorded.
qint32 recorded(QObject* control, const char* name) {
    const platform::DispResult r = platform::Dispatch::GetProperty(control, QLatin1String(name));
    if (!r.ok()) return 0;
    bool ok = false;
    const double v = r.value.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 0;
    try {
        return platform::toInt32(v);
    } catch (const platform::ControlError&) {
        return 0;
    }
}

qint32 roundedSize(double twips) {
    return qint32(platform::roundHalfEven(twips));
}

void write(QObject* control, const char* name, double value) {
    // A control that refuses a value keeps its old one; the rest of the layout goes on.
    platform::Dispatch::SetProperty(control, QLatin1String(name), value);
}

} // namespace

double AtLeastOne(double x) {
    return x < 1.0 ? 1.0 : x;
}

Snapshot RecordSizes(platform::Form& window) {
    const QList<QObject*> controls = window.Controls();
    Snapshot s;
    s.ControlSizes.resize(controls.size() + 1);
    s.DesignHeight = roundedSize(window.OuterHeight());
    s.DesignWidth = roundedSize(window.OuterWidth());
    int n = 0;
    for (QObject* control : controls) {
        const QString kind = platform::kindName(control);
        ControlSize& rec = s.ControlSizes[n];
        if (kind == u"LED") {
            rec.LightDiameter = recorded(control, "LightDiameter");
            rec.LightSpacing = recorded(control, "LightSpacing");
        } else if (kind == u"ledlines") {
            rec.BufferArea = recorded(control, "BufferArea");
            rec.Size = recorded(control, "Size");
        } else if (kind == u"PictureBox" || kind == u"Image") {
            rec.Height = recorded(control, "Height");
            rec.Width = recorded(control, "Width");
        } else if (kind == u"Label") {
            rec.Height = recorded(control, "Height");
            rec.Width = recorded(control, "Width");
            rec.FontSize = recorded(control, "FontSize");
        } else if (kind == u"Shape") {
            rec.Height = recorded(control, "Height");
            rec.Width = recorded(control, "Width");
            rec.BorderWidth = recorded(control, "BorderWidth");
        } else {
            continue;
        }
        rec.Ctl = control;
        rec.Left = recorded(control, "Left");
        rec.Top = recorded(control, "Top");
        ++n;
    }
    return s;
}

void StretchControls(platform::Form& window, const Snapshot& s) {
    if (window.isMinimizedState()) return;
    if (s.DesignWidth == 0 || s.DesignHeight == 0) return;
    window.setRedraw(false);
    const auto widthRatio = [&] { return window.OuterWidth() / s.DesignWidth; };
    const auto heightRatio = [&] { return window.OuterHeight() / s.DesignHeight; };
    for (qsizetype i = 0; i + 1 < s.ControlSizes.size(); ++i) {
        const ControlSize& rec = s.ControlSizes[i];
        QObject* ctl = rec.Ctl.data();
        if (!ctl) continue;
        if (rec.Left != 0) write(ctl, "Left", float(widthRatio() * rec.Left));
        if (rec.Top != 0) write(ctl, "Top", float(heightRatio() * rec.Top));
        if (rec.Width != 0) write(ctl, "Width", AtLeastOne(widthRatio() * rec.Width));
        if (rec.Height != 0) write(ctl, "Height", AtLeastOne(heightRatio() * rec.Height));
        const std::pair<const char*, qint32> byHeight[] = {
            {"FontSize", rec.FontSize},           {"BorderWidth", rec.BorderWidth},
            {"LightDiameter", rec.LightDiameter}, {"LightSpacing", rec.LightSpacing},
            {"BufferArea", rec.BufferArea},       {"Size", rec.Size},
        };
        for (const auto& [name, value] : byHeight)
            if (value != 0) write(ctl, name, AtLeastOne(heightRatio() * value));
    }
    window.setRedraw(true);
}

} // namespace layout::modStretch
