// Late-bound property values: puts, gets and calls by name and by dispatch identifier on a light
// cell and a seven-segment digit from the control library and on the standard kinds, with values
// of every kind the input makes (texts, whole numbers, reals including infinities and NaN).
// Fresh controls for every input.

#include "FuzzSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/ControlRuntime.h"
#include "platform/widgets/StandardControls.h"

#include <QPointer>
#include <QWidget>

#include <limits>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ensureApplication();
    return 0;
}

namespace {

using platform::Dispatch::CallMethod;
using platform::Dispatch::GetIDOfName;
using platform::Dispatch::GetProperty;
using platform::Dispatch::Invoke;
using platform::Dispatch::PropertyGet;
using platform::Dispatch::PropertyPut;
using platform::Dispatch::SetProperty;

const char* const Names[] = {
    "Caption",     "BackColor",  "LitColor",   "UnlitColor",   "LightDiameter", "LightSpacing",
    "DigitHeight", "DigitWidth", "Size",       "BufferArea",   "Left",          "Top",
    "Width",       "Height",     "FontSize",   "FontName",     "FontBold",      "Alignment",
    "WordWrap",    "ForeColor",  "BackStyle",  "Shape",        "BorderWidth",   "BorderColor",
    "BorderStyle", "FillColor",  "FillStyle",  "InitiateLEDS", "UpdateLed",     "Visible",
    "Enabled",     "objectName", "styleSheet", "close",        "hide",          "update",
    "caption",     "WIDTH",      "",
};

const char* const Texts[] = {"0",      "1",     "-1",         "32767", "32768", "-32769", "1e300",
                             "-1e300", "nan",   "inf",        " 12 ",  "12.5",  "&H10",   "0x10",
                             "",       "Hello", "2147483648", "-0",    "1,5",   "9."};

QVariant makeValue(fuzz::Input& in) {
    switch (in.byte() % 10) {
    case 0:
        return {};
    case 1:
        return bool(in.byte() & 1);
    case 2:
        return in.value<qint16>();
    case 3:
        return in.value<qint32>();
    case 4:
        return in.value<qint64>();
    case 5:
        return in.value<double>();
    case 6: {
        static const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          1e300,
                                          -1e300,
                                          32767.5,
                                          -32768.5,
                                          2147483647.5,
                                          0.5,
                                          -0.5};
        return specials[in.byte() % std::size(specials)];
    }
    case 7:
        return QString::fromLatin1(Texts[in.byte() % std::size(Texts)]);
    case 8: {
        QString s;
        for (int n = in.byte() % 24; n > 0; --n)
            s += QChar(char16_t(in.byte()));
        return s;
    }
    default:
        return in.value<float>();
    }
}

QString makeName(fuzz::Input& in) {
    const uint8_t b = in.byte();
    if (b < 0xF0) return QString::fromLatin1(Names[b % std::size(Names)]);
    QString s;
    for (int n = b & 0x0F; n > 0; --n)
        s += QChar(char16_t(in.byte()));
    return s;
}

bool knownError(int e) {
    return e == 0 || e == 5 || e == 6 || e == 9 || e == 13 || e == 380 ||
           e == platform::Dispatch::ErrorNoSuchMember;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto window = std::make_unique<QWidget>();
    std::vector<QObject*> targets;
    auto& host = platform::ControlHost::instance();
    for (const char* id : {"Glowcell.LED", "Glowcell.ledlines"}) {
        platform::Control* c = host.CreateControl(QString::fromLatin1(id), window.get());
        FUZZ_CHECK(c);
        targets.push_back(c);
    }
    targets.push_back(new platform::Label(window.get()));
    targets.push_back(new platform::Shape(window.get()));
    targets.push_back(new platform::PictureBox(window.get()));
    targets.push_back(new platform::TextBox(window.get()));
    std::vector<QPointer<QObject>> alive(targets.begin(), targets.end());

    fuzz::Input in(data, size);
    while (!in.empty()) {
        QObject* target = alive[in.byte() % alive.size()];
        if (!target) continue;
        const uint8_t op = in.byte() % 6;
        const QString name = makeName(in);
        const qint32 id = GetIDOfName(target, name);
        platform::DispResult r;
        switch (op) {
        case 0:
            r = SetProperty(target, name, makeValue(in));
            break;
        case 1:
            r = PropertyPut(target, id, makeValue(in));
            break;
        case 2:
            r = GetProperty(target, name);
            break;
        case 3:
            r = PropertyGet(target, id);
            break;
        case 4:
            r = CallMethod(target, name);
            break;
        default:
            r = Invoke(target, id);
            break;
        }
        FUZZ_CHECK(knownError(r.error));
    }
    return 0;
}
