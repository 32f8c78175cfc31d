// The platform's colours on screen: a design colour as a QColor and back, and a system colour taken
// from the application palette.

#include "platform/gui/Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using platform::OleColor;

namespace {

// A system colour of the design: the high bit set, the index in the low byte.
constexpr OleColor systemColor(int index) {
    // Index 15 gives 0x8000000F. The index must stay within 0 to 255 to remain in the low byte.
    return OleColor(0x80000000u | unsigned(index));
}

} // namespace

// The plain-colour tests check the byte order in both directions. The system-colour tests rely on
// the palette that initTestCase() installs, which Qt Test runs once before the other slots.
class tst_colors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void plainColor_data();
    void plainColor();
    void alphaIsIgnored();
    void systemColorFromPalette_data();
    void systemColorFromPalette();
};

void tst_colors::initTestCase() {
    // A palette whose roles all differ, so that each system colour shows which role it took.
    QPalette palette;
    int shade = 10;
    // Thirteen roles in steps of 15 take shade from 10 to 190, so every colour part stays within 0
    // to 255 and no two roles share a red value.
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Button, QPalette::ButtonText,
          QPalette::Light, QPalette::Mid, QPalette::Dark, QPalette::Shadow, QPalette::Highlight,
          QPalette::HighlightedText, QPalette::ToolTipBase, QPalette::ToolTipText}) {
        palette.setColor(role, QColor(shade, 255 - shade, shade / 2));
        shade += 15;
    }
    // Grey text is the one row that reads the disabled group. Its red value of 1 lies below the
    // loop's first shade of 10, so it cannot be mistaken for another role.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));
    QGuiApplication::setPalette(palette);
}

// Red sits in the low byte, so rgb(1, 2, 3) is 0x030201, the reverse of the usual RRGGBB order.
void tst_colors::plainColor_data() {
    QTest::addColumn<OleColor>("design");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("black") << platform::rgb(0, 0, 0) << QColor(0, 0, 0);
    QTest::newRow("white") << platform::rgb(255, 255, 255) << QColor(255, 255, 255);
    QTest::newRow("red is the low byte") << OleColor(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue is the third byte") << OleColor(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("each part apart") << platform::rgb(1, 2, 3) << QColor(1, 2, 3);
}

void tst_colors::plainColor() {
    QFETCH(OleColor, design);
    QFETCH(QColor, shown);
    QCOMPARE(platform::toQColor(design), shown);
    // The same row is used backwards, so a row added here must be a plain, opaque colour that
    // survives the round trip.
    QCOMPARE(platform::fromQColor(shown), design);
}

void tst_colors::alphaIsIgnored() {
    QCOMPARE(platform::fromQColor(QColor(10, 20, 30, 40)), platform::rgb(10, 20, 30));
}

void tst_colors::systemColorFromPalette_data() {
    QTest::addColumn<OleColor>("design");
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QPalette::ColorRole>("role");
    // The group defaults to Active; only grey text passes another one.
    const auto row = [](const char* name, int index, QPalette::ColorRole role,
                        QPalette::ColorGroup group = QPalette::Active) {
        QTest::newRow(name) << systemColor(index) << group << role;
    };
    row("button face", 15, QPalette::Button);
    row("desktop", 1, QPalette::Dark);
    row("highlight", 13, QPalette::Highlight);
    row("window background", 5, QPalette::Base);
    row("window frame", 6, QPalette::Shadow);
    row("window text", 8, QPalette::WindowText);
    row("highlight text", 14, QPalette::HighlightedText);
    row("button shadow", 16, QPalette::Mid);
    row("grey text", 17, QPalette::Text, QPalette::Disabled);
    row("button text", 18, QPalette::ButtonText);
    row("3D highlight", 20, QPalette::Light);
    row("tool tip text", 23, QPalette::ToolTipText);
    row("tool tip background", 24, QPalette::ToolTipBase);
    // An index that maps to no role must still give a colour, that of the window.
    row("an index without a role: the window", 200, QPalette::Window);
}

void tst_colors::systemColorFromPalette() {
    QFETCH(OleColor, design);
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QPalette::ColorRole, role);
    // The expected colour is read from the installed palette, so the rows name roles and do not
    // depend on the shades chosen above.
    QCOMPARE(platform::toQColor(design), QGuiApplication::palette().color(group, role));
}

// The palette belongs to QGuiApplication, so this test needs the main function with a GUI
// application.
QTEST_MAIN(tst_colors)
#include "tst_colors.moc"
