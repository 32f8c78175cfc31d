#include "TypeLibrary.h"

namespace glowcell {

using platform::ClassInfo;
using platform::EventInfo;
using platform::EventInterfaceInfo;
using platform::MemberKind;
using platform::TypeLibraryInfo;
using platform::VarType;

namespace {

constexpr auto Prop = MemberKind::Property;
constexpr auto Method = MemberKind::Method;

// Both controls raise the same two key events.
EventInterfaceInfo keyEvents(const QString& name) {
    return {name,
            {EventInfo{"KeyPress", 1, {{"KeyAscii", "Integer", false}}},
             EventInfo{"KeyUp", 2, {{"KeyCode", "Integer", false}, {"Shift", "Integer", true}}}}};
}

TypeLibraryInfo build() {
    ClassInfo led{"Glowcell.LED",
                  "LED",
                  {"_LED",
                   {
                       {"InitiateLEDS", 0x60030008, Method, VarType::Empty, "Variant", ""},
                       {"DigitHeight", 0x68030007, Prop, VarType::Int32, "DigitHeightEnum",
                        "Specifies the number of lights in a column."},
                       {"DigitWidth", 0x68030006, Prop, VarType::Int32, "DigitWidthEnum",
                        "Specifies the number of lights in a row."},
                       {"Caption", 0x68030005, Prop, VarType::Int16, "Integer", ""},
                       {"LightDiameter", 0x68030004, Prop, VarType::Variant, "Variant",
                        "Changes the diameter of the individual lights."},
                       {"LightSpacing", 0x68030003, Prop, VarType::Variant, "Variant",
                        "Set the distance between lights."},
                       {"BackColor", 0x68030002, Prop, VarType::Int32, "OLE_COLOR",
                        "Sets the Background color for the control."},
                       {"LitColor", 0x68030001, Prop, VarType::Int32, "OLE_COLOR", ""},
                       {"UnlitColor", 0x68030000, Prop, VarType::Int32, "OLE_COLOR", ""},
                   }},
                  keyEvents("__LED")};

    ClassInfo lines{"Glowcell.ledlines",
                    "ledlines",
                    {"_ledlines",
                     {
                         {"LitColor", 0x68030005, Prop, VarType::Int32, "OLE_COLOR", ""},
                         {"BackColor", 0x68030004, Prop, VarType::Int32, "OLE_COLOR", ""},
                         {"Caption", 0x68030003, Prop, VarType::Variant, "Variant", ""},
                         {"UnlitColor", 0x68030002, Prop, VarType::Int32, "OLE_COLOR", ""},
                         {"Size", 0x68030001, Prop, VarType::Int16, "Integer", ""},
                         {"UpdateLed", 0x6003000C, Method, VarType::Empty, "Variant", ""},
                         {"BufferArea", 0x68030000, Prop, VarType::Variant, "Variant", ""},
                     }},
                    keyEvents("__ledlines")};

    return {"Glowcell",
            {led, lines},
            {{"DigitWidthEnum", {{"Size_3", 3}, {"Size_4", 4}, {"Size_5", 5}, {"Size_6", 6}, {"Size_7", 7}}},
             {"DigitHeightEnum", {{"Size_5", 5}, {"Size_7", 7}, {"Size_9", 9}}}}};
}

} // namespace

const TypeLibraryInfo& glowcellTypeLibrary() {
    static const TypeLibraryInfo library = build();
    return library;
}

} // namespace glowcell
