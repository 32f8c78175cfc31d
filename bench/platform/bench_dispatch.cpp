// The cost of a late-bound call: a light cell's Caption written by dispatch identifier and by name,
// a label's Left written by name as the layout writes it, and a bare assignment through the
// interface of a control that does nothing but store the value, which is the dispatch alone.
// The controls are never shown, so nothing is painted.

#include "platform/core/Dispatch.h"
#include "platform/core/PropertyBag.h"
#include "platform/core/TypeInfo.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/ControlRuntime.h"
#include "platform/widgets/StandardControls.h"

#include <benchmark/benchmark.h>

namespace {

using platform::Control;
using platform::Dispatch::GetIDOfName;
using platform::Dispatch::PropertyPut;
using platform::Dispatch::SetProperty;

constexpr qint32 ValueId = 0x68030000;

const platform::ClassInfo& storeInfo() {
    static const platform::ClassInfo info{
        "Bench.Store",
        "Store",
        {"_Store",
         {{"Value", ValueId, platform::MemberKind::Property, platform::VarType::Int16, "Integer", ""}}},
        {"__Store", {}}};
    return info;
}

} // namespace

// A control whose only member stores a 16-bit value.
class Store : public Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "Store")
    Q_PROPERTY(qint16 Value READ Value WRITE setValue)

public:
    using Control::Control;
    const platform::ClassInfo* classInfo() const override { return &storeInfo(); }
    qint16 Value() const { return m_value; }
    void setValue(qint16 v) { m_value = v; }

private:
    qint16 m_value = 0;
};

namespace {

Control* createCell(QWidget* parent) {
    const platform::PropertyBag bag{{"lightd", 220}, {"spacing", 40}, {"digitw", 4}};
    Control* cell = platform::ControlHost::instance().CreateControl("Glowcell.LED", parent, &bag);
    if (!cell) qFatal("the class Glowcell.LED is not available");
    return cell;
}

void BM_CaptionWriteById(benchmark::State& state) {
    QWidget window;
    Control* cell = createCell(&window);
    const qint32 captionId = GetIDOfName(cell, "Caption");
    int digit = 0;
    for (auto _ : state) {
        digit = (digit + 1) % 10;
        if (!PropertyPut(cell, captionId, digit).ok()) state.SkipWithError("Caption assignment failed");
    }
}
BENCHMARK(BM_CaptionWriteById);

void BM_CaptionWriteByName(benchmark::State& state) {
    QWidget window;
    Control* cell = createCell(&window);
    const QString name = QStringLiteral("Caption");
    int digit = 0;
    for (auto _ : state) {
        digit = (digit + 1) % 10;
        if (!SetProperty(cell, name, digit).ok()) state.SkipWithError("Caption assignment failed");
    }
}
BENCHMARK(BM_CaptionWriteByName);

void BM_LabelLeftWriteByName(benchmark::State& state) {
    QWidget window;
    auto* label = new platform::Label(&window);
    const QString name = QStringLiteral("Left");
    double left = 0;
    for (auto _ : state) {
        left = left > 9000 ? 0 : left + 15;
        if (!SetProperty(label, name, left).ok()) state.SkipWithError("Left assignment failed");
    }
}
BENCHMARK(BM_LabelLeftWriteByName);

void BM_StoreWriteById(benchmark::State& state) {
    Store store;
    qint16 value = 0;
    for (auto _ : state) {
        value = qint16((value + 1) & 0xFF);
        if (!PropertyPut(&store, ValueId, value).ok()) state.SkipWithError("assignment failed");
    }
}
BENCHMARK(BM_StoreWriteById);

} // namespace

#include "bench_dispatch.moc"
