// Caption change plus repaint of one board-sized cell, and a paint of the eleven board cells at
// 1920 x 1080. Runs on Qt's offscreen platform unless another one is asked for.

#include "platform/core/Dispatch.h"
#include "platform/core/PropertyBag.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/ControlRuntime.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using platform::Control;
using platform::ControlHost;
using platform::Dispatch::GetIDOfName;
using platform::Dispatch::PropertyPut;

constexpr platform::OleColor Orange = 0x000080FF;

// A cell as the board stores it: 4 x 7 lights, lit in orange on black.
platform::PropertyBag boardCell(int diameter, int spacing) {
    return {{"digitc", 8}, {"lightd", diameter}, {"spacing", spacing}, {"digitw", 4}, {"oncolor", Orange}};
}

Control* createCell(QWidget* parent, int diameter, int spacing) {
    const platform::PropertyBag bag = boardCell(diameter, spacing);
    Control* cell = ControlHost::instance().CreateControl("Glowcell.LED", parent, &bag);
    if (!cell) qFatal("the class Glowcell.LED is not available");
    return cell;
}

// One Caption assignment through the late-bound interface, as the board makes it, and the paint
// that follows, done at once into an image of the cell's size.
void BM_CaptionChangeAndRepaint(benchmark::State& state) {
    const qreal dpr = qreal(state.range(0));
    QWidget window;
    Control* cell = createCell(&window, 220, 40);
    const qint32 captionId = GetIDOfName(cell, "Caption");
    QImage image(cell->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    int digit = 0;
    for (auto _ : state) {
        digit = (digit + 1) % 10;
        const platform::DispResult r = PropertyPut(cell, captionId, digit);
        if (!r.ok()) state.SkipWithError("Caption assignment failed");
        cell->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cell_px"] = double(cell->width()) * dpr;
}
BENCHMARK(BM_CaptionChangeAndRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same change on a shown cell, painted by repaint() through the window's backing store.
void BM_CaptionChangeAndRepaintShown(benchmark::State& state) {
    QWidget window;
    window.resize(200, 200);
    Control* cell = createCell(&window, 220, 40);
    window.show();
    QCoreApplication::processEvents();
    const qint32 captionId = GetIDOfName(cell, "Caption");
    int digit = 0;
    for (auto _ : state) {
        digit = (digit + 1) % 10;
        if (!PropertyPut(cell, captionId, digit).ok()) state.SkipWithError("Caption assignment failed");
        cell->repaint();
    }
}
BENCHMARK(BM_CaptionChangeAndRepaintShown)->Unit(benchmark::kMicrosecond);

// The board's eleven cells at 1920 x 1080: the design's cells scaled by 1080 / 453 (light diameter
// 524, spacing 95), on black panels placed as on the board, painted into one full-HD image.
void BM_PaintBoardCellsFullHd(benchmark::State& state) {
    const qreal dpr = qreal(state.range(0));
    constexpr double k = 1080.0 / 453.0;
    auto scaled = [&](double twips) { return twips * k; };
    QWidget board;
    board.resize(1920, 1080);
    board.setAutoFillBackground(true);
    board.setPalette(QPalette(Qt::darkGray));
    auto panel = [&](double l, double t, double w, double h) {
        auto* p = new QWidget(&board);
        p->setAutoFillBackground(true);
        p->setPalette(QPalette(Qt::black));
        p->setGeometry(QRectF(scaled(l) / 15, scaled(t) / 15, scaled(w) / 15, scaled(h) / 15).toRect());
        return p;
    };
    auto place = [&](QWidget* parent, double l, double t) {
        Control* cell = createCell(parent, 524, 95);
        cell->setLeft(scaled(l));
        cell->setTop(scaled(t));
        return cell;
    };
    QWidget* time = panel(1553, 960, 6375, 1980);
    for (const double l : {240, 1680, 3600, 5040})
        place(time, l, 90);
    for (QWidget* side : {panel(240, 3720, 3375, 2055), panel(5880, 3720, 3375, 2055)})
        for (const double l : {-600, 720, 2040})
            place(side, l, 120);
    place(&board, 4290, 4920);

    QImage image(board.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        board.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintBoardCellsFullHd)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
