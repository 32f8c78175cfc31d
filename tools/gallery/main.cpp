// led_gallery [output.png] [--dpr N]
//
// Renders the digits 0 to 9 in labelled rows on a dark background: the light cell with its
// defaults (5 x 7), as the board uses it (4 x 7, 220 / 40, orange on black), at 3 x 5 and at
// 5 x 9, and the seven-segment digit. The controls are created by class identifier through the
// control host, exactly as the program creates its cells. Runs on Qt's offscreen platform unless
// another one is asked for.

#include "platform/core/Dispatch.h"
#include "platform/core/PropertyBag.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/ControlRuntime.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

using platform::PropertyBag;

constexpr int Margin = 16;      // pixels around everything
constexpr int LabelWidth = 220; // pixels for the row labels
constexpr int ColumnGap = 14;   // pixels between two digits
constexpr int RowGap = 22;      // pixels between two rows
constexpr platform::OleColor Orange = 0x000080FF;
constexpr platform::OleColor DimGrey = platform::rgb(0x38, 0x38, 0x38);

struct Row {
    QString label;
    QString classId;
    PropertyBag stored;
    std::function<void(platform::Control*)> configure; // after loading, through the dispatch layer
};

void set(platform::Control* control, const char* name, const QVariant& value) {
    const platform::DispResult r = platform::Dispatch::SetProperty(control, QString::fromLatin1(name), value);
    if (!r.ok()) std::fprintf(stderr, "led_gallery: setting %s failed with error %d\n", name, r.error);
}

QList<Row> rows() {
    auto digitsOnGrey = [](int width, int height) {
        return [width, height](platform::Control* c) {
            set(c, "DigitWidth", width);
            set(c, "DigitHeight", height);
            set(c, "UnlitColor", DimGrey);
        };
    };
    return {
        {"LED 5 x 7, defaults", "Glowcell.LED", {}, {}},
        {"LED 4 x 7 as on the board\n220 / 40, orange on black",
         "Glowcell.LED",
         {{"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", Orange}},
         {}},
        {"LED 3 x 5, unlit grey", "Glowcell.LED", {}, digitsOnGrey(3, 5)},
        {"LED 5 x 9, unlit grey", "Glowcell.LED", {}, digitsOnGrey(5, 9)},
        {"ledlines, Size 140", "Glowcell.ledlines", {{"DigitSize", 140}}, {}},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QString output = QStringLiteral("gallery.png");
    qreal dpr = 1.0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dpr") && i + 1 < args.size())
            dpr = args[++i].toDouble();
        else
            output = args[i];
    }
    if (dpr <= 0) {
        std::fprintf(stderr, "led_gallery: the device pixel ratio must be positive\n");
        return 2;
    }

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x22, 0x26));
    palette.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    window.setPalette(palette);

    int y = Margin;
    int right = 0;
    for (const Row& row : rows()) {
        int x = Margin + LabelWidth;
        int rowHeight = 0;
        QList<platform::Control*> cells;
        for (int digit = 0; digit <= 9; ++digit) {
            platform::Control* cell =
                platform::ControlHost::instance().CreateControl(row.classId, &window, &row.stored);
            if (!cell) {
                std::fprintf(stderr, "led_gallery: the class %s is not available\n", qPrintable(row.classId));
                return 1;
            }
            if (row.configure) row.configure(cell);
            set(cell, "Caption", digit);
            cells << cell;
        }
        for (platform::Control* cell : cells) {
            cell->setLeft(platform::twips(x));
            cell->setTop(platform::twips(y));
            x += cell->width() + ColumnGap;
            rowHeight = std::max(rowHeight, cell->height());
        }
        auto* label = new QLabel(row.label, &window);
        label->setGeometry(Margin, y, LabelWidth - Margin, rowHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        right = std::max(right, x - ColumnGap + Margin);
        y += rowHeight + RowGap;
    }
    window.resize(right, y - RowGap + Margin);
    // Showing runs each control's own showing step (the seven-segment digit takes its size then).
    window.show();
    QCoreApplication::processEvents();

    QImage image(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    window.render(&image);
    if (!image.save(output)) {
        std::fprintf(stderr, "led_gallery: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s: %d x %d pixels\n", qPrintable(output), image.width(), image.height());
    return 0;
}
