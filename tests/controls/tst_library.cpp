// The control library as the control runtime sees it: its self-registration entry points, lookup
// through the per-user class registry (and beside the executable when that fails), creation by
// class identifier, unloading, the type description and the toolbox pictures.

#include "platform/core/TypeInfo.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/ControlRuntime.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace platform;

namespace {

QString besideExecutable() {
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/libLED.so"))
        .absoluteFilePath();
}

const QStringList ClassIds{"Glowcell.LED", "Glowcell.ledlines"};

} // namespace

class LibraryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void registerAndUnregister();
    void lookupThroughRegistry_data();
    void lookupThroughRegistry();
    void classObjects_data();
    void classObjects();
    void unknownClassIsNotCreated();
    void canUnloadOnlyWithoutInstances();
    void typeDescription();
    void interfaceMembers_data();
    void interfaceMembers();
    void events_data();
    void events();
    void toolboxPictures();

private:
    QLibrary m_library;
    DllRegisterServerFn m_register = nullptr;
    DllUnregisterServerFn m_unregister = nullptr;
    DllGetClassObjectFn m_getClassObject = nullptr;
    DllCanUnloadNowFn m_canUnloadNow = nullptr;
};

// The entry points are taken from the library file the way a registration tool takes them.
void LibraryTest::initTestCase() {
    m_library.setFileName(besideExecutable());
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_register = reinterpret_cast<DllRegisterServerFn>(m_library.resolve("DllRegisterServer"));
    m_unregister = reinterpret_cast<DllUnregisterServerFn>(m_library.resolve("DllUnregisterServer"));
    m_getClassObject = reinterpret_cast<DllGetClassObjectFn>(m_library.resolve("DllGetClassObject"));
    m_canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(m_library.resolve("DllCanUnloadNow"));
    QVERIFY(m_register && m_unregister && m_getClassObject && m_canUnloadNow);
}

// Each test starts with nothing registered and nothing found yet (the configuration folder of a
// test outlives its runs).
void LibraryTest::init() {
    QCOMPARE(m_unregister(), hresult::S_OK);
    ControlHost::instance().reset();
}

void LibraryTest::cleanupTestCase() {
    if (m_unregister) m_unregister();
}

void LibraryTest::registerAndUnregister() {
    for (const QString& id : ClassIds)
        QCOMPARE(ControlRegistry::libraryFor(id), QString());
    QCOMPARE(m_register(), hresult::S_OK);
    for (const QString& id : ClassIds)
        QCOMPARE(ControlRegistry::libraryFor(id), besideExecutable());
    QCOMPARE(m_unregister(), hresult::S_OK);
    for (const QString& id : ClassIds)
        QCOMPARE(ControlRegistry::libraryFor(id), QString());
}

void LibraryTest::lookupThroughRegistry_data() {
    QTest::addColumn<QString>("registered"); // relative to a temporary folder; empty: none
    QTest::addColumn<bool>("foundThere");

    QTest::newRow("registered file is used") << "elsewhere/libLED.so" << true;
    QTest::newRow("registered file gone: found beside the executable") << "gone/libLED.so" << false;
    QTest::newRow("nothing registered: found beside the executable") << "" << false;
}

void LibraryTest::lookupThroughRegistry() {
    QFETCH(QString, registered);
    QFETCH(bool, foundThere);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The registered file is a link to the library, so that loading it gives the same library.
    QVERIFY(QDir(dir.path()).mkpath("elsewhere"));
    QVERIFY(QFile::link(besideExecutable(), dir.filePath("elsewhere/libLED.so")));
    const QString path = registered.isEmpty() ? QString() : dir.filePath(registered);
    for (const QString& id : ClassIds) {
        if (!path.isEmpty()) ControlRegistry::registerClass(id, path);
        QWidget window;
        std::unique_ptr<Control> control(ControlHost::instance().CreateControl(id, &window));
        QVERIFY(control);
        QCOMPARE(control->kindName(), id.section('.', 1));
        QCOMPARE(ControlHost::instance().libraryPath(id), foundThere ? path : besideExecutable());
    }
}

void LibraryTest::classObjects_data() {
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QString>("kind");
    QTest::newRow("the light cell") << "Glowcell.LED"
                                    << "LED";
    QTest::newRow("the seven-segment digit") << "Glowcell.ledlines"
                                             << "ledlines";
}

void LibraryTest::classObjects() {
    QFETCH(QString, classId);
    QFETCH(QString, kind);
    ClassFactory* factory = nullptr;
    QCOMPARE(m_getClassObject(classId.toUtf8().constData(), &factory), hresult::S_OK);
    QVERIFY(factory);
    QCOMPARE(factory->classInfo().classId, classId);
    QCOMPARE(factory->classInfo().name, kind);

    QWidget window;
    std::unique_ptr<Control> control(factory->CreateInstance(&window));
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &window);
    QCOMPARE(control->kindName(), kind);
    QCOMPARE(kindName(control.get()), kind);
    QVERIFY(control->classInfo());
    QCOMPARE(control->classInfo()->classId, classId);
    QCOMPARE(ControlHost::instance().factory(classId), factory);
}

void LibraryTest::unknownClassIsNotCreated() {
    QWidget window;
    QCOMPARE(ControlHost::instance().CreateControl("Glowcell.Scoreboard", &window), nullptr);
    QCOMPARE(ControlHost::instance().factory("Glowcell.Scoreboard"), nullptr);
    QCOMPARE(ControlHost::instance().libraryPath("Glowcell.Scoreboard"), QString());
    QVERIFY(window.children().isEmpty());

    ClassFactory* factory = reinterpret_cast<ClassFactory*>(quintptr(1));
    QCOMPARE(m_getClassObject("Glowcell.Scoreboard", &factory), hresult::CLASS_E_CLASSNOTAVAILABLE);
    QCOMPARE(factory, nullptr);
    QCOMPARE(m_getClassObject(nullptr, &factory), hresult::CLASS_E_CLASSNOTAVAILABLE);
    QCOMPARE(m_getClassObject("Glowcell.LED", nullptr), hresult::E_POINTER);
}

void LibraryTest::canUnloadOnlyWithoutInstances() {
    QCOMPARE(m_canUnloadNow(), hresult::S_OK);
    auto* window = new QWidget;
    Control* led = ControlHost::instance().CreateControl("Glowcell.LED", window);
    QVERIFY(led);
    QCOMPARE(m_canUnloadNow(), hresult::S_FALSE);
    std::unique_ptr<Control> digit(ControlHost::instance().CreateControl("Glowcell.ledlines", nullptr));
    QVERIFY(digit);
    delete led;
    QCOMPARE(m_canUnloadNow(), hresult::S_FALSE); // the seven-segment digit still lives
    digit.reset();
    QCOMPARE(m_canUnloadNow(), hresult::S_OK);
    // Cells die with their window, as the board's do.
    QVERIFY(ControlHost::instance().CreateControl("Glowcell.LED", window));
    QVERIFY(ControlHost::instance().CreateControl("Glowcell.LED", window));
    QCOMPARE(m_canUnloadNow(), hresult::S_FALSE);
    delete window;
    QCOMPARE(m_canUnloadNow(), hresult::S_OK);
}

void LibraryTest::typeDescription() {
    const ClassFactory* factory = ControlHost::instance().factory("Glowcell.LED");
    QVERIFY(factory);
    const TypeLibraryInfo& lib = factory->typeLibrary();
    QCOMPARE(lib.name, QString("Glowcell"));
    QCOMPARE(&ControlHost::instance().factory("Glowcell.ledlines")->typeLibrary(), &lib);

    QCOMPARE(lib.classes.size(), 2);
    QCOMPARE(lib.classes[0].classId, QString("Glowcell.LED"));
    QCOMPARE(lib.classes[0].defaultInterface.name, QString("_LED"));
    QCOMPARE(lib.classes[0].eventInterface.name, QString("__LED"));
    QCOMPARE(lib.classes[1].classId, QString("Glowcell.ledlines"));
    QCOMPARE(lib.classes[1].defaultInterface.name, QString("_ledlines"));
    QCOMPARE(lib.classes[1].eventInterface.name, QString("__ledlines"));
    QCOMPARE(lib.findClass("ledlines"), &lib.classes[1]);
    QCOMPARE(lib.findClass("Glowcell.LED"), &lib.classes[0]);

    QCOMPARE(lib.enums.size(), 2);
    QCOMPARE(lib.enums[0].name, QString("DigitWidthEnum"));
    QStringList widths;
    for (const EnumMemberInfo& m : lib.enums[0].members)
        widths << QStringLiteral("%1=%2").arg(m.name).arg(m.value);
    QCOMPARE(widths, QStringList({"Size_3=3", "Size_4=4", "Size_5=5", "Size_6=6", "Size_7=7"}));
    QCOMPARE(lib.enums[1].name, QString("DigitHeightEnum"));
    QStringList heights;
    for (const EnumMemberInfo& m : lib.enums[1].members)
        heights << QStringLiteral("%1=%2").arg(m.name).arg(m.value);
    QCOMPARE(heights, QStringList({"Size_5=5", "Size_7=7", "Size_9=9"}));
}

void LibraryTest::interfaceMembers_data() {
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QStringList>("members"); // name, id in hex, kind and description, in order

    QTest::newRow("_LED") << "Glowcell.LED"
                          << QStringList{
                                 "InitiateLEDS 60030008 method ",
                                 "DigitHeight 68030007 property Specifies the number of lights in a column.",
                                 "DigitWidth 68030006 property Specifies the number of lights in a row.",
                                 "Caption 68030005 property ",
                                 "LightDiameter 68030004 property Changes the diameter of the individual "
                                 "lights.",
                                 "LightSpacing 68030003 property Set the distance between lights.",
                                 "BackColor 68030002 property Sets the Background color for the control.",
                                 "LitColor 68030001 property ",
                                 "UnlitColor 68030000 property "};
    QTest::newRow("_ledlines") << "Glowcell.ledlines"
                               << QStringList{"LitColor 68030005 property ",  "BackColor 68030004 property ",
                                              "Caption 68030003 property ",   "UnlitColor 68030002 property ",
                                              "Size 68030001 property ",      "UpdateLed 6003000c method ",
                                              "BufferArea 68030000 property "};
}

void LibraryTest::interfaceMembers() {
    QFETCH(QString, classId);
    QFETCH(QStringList, members);
    const ClassFactory* factory = ControlHost::instance().factory(classId);
    QVERIFY(factory);
    QStringList actual;
    for (const MemberInfo& m : factory->classInfo().defaultInterface.members)
        actual << QStringLiteral("%1 %2 %3 %4")
                      .arg(m.name)
                      .arg(quint32(m.dispId), 0, 16)
                      .arg(m.kind == MemberKind::Method ? "method" : "property")
                      .arg(m.description);
    QCOMPARE(actual, members);
}

void LibraryTest::events_data() {
    QTest::addColumn<QString>("classId");
    QTest::newRow("__LED") << "Glowcell.LED";
    QTest::newRow("__ledlines") << "Glowcell.ledlines";
}

void LibraryTest::events() {
    QFETCH(QString, classId);
    const ClassFactory* factory = ControlHost::instance().factory(classId);
    QVERIFY(factory);
    QStringList actual;
    for (const EventInfo& e : factory->classInfo().eventInterface.events) {
        QString text = QStringLiteral("%1 %2 (").arg(e.name).arg(e.dispId);
        for (const ParamInfo& p : e.params)
            text += QStringLiteral(" %1 %2 %3").arg(p.byRef ? "ByRef" : "ByVal", p.name, p.typeName);
        actual << text + " )";
    }
    QCOMPARE(actual, QStringList({"KeyPress 1 ( ByVal KeyAscii Integer )",
                                  "KeyUp 2 ( ByVal KeyCode Integer ByRef Shift Integer )"}));
}

void LibraryTest::toolboxPictures() {
    const QImage led = ControlHost::instance().factory("Glowcell.LED")->toolboxBitmap();
    const QImage lines = ControlHost::instance().factory("Glowcell.ledlines")->toolboxBitmap();
    QCOMPARE(led.size(), QSize(16, 15));
    QCOMPARE(lines.size(), QSize(16, 15));
    QCOMPARE(lines, led); // both controls carry the same picture
    QSet<QRgb> colours;
    for (int y = 0; y < led.height(); ++y)
        for (int x = 0; x < led.width(); ++x)
            colours.insert(led.pixel(x, y));
    QVERIFY2(colours.size() >= 3, "the picture shows something");
}

QTEST_MAIN(LibraryTest)
#include "tst_library.moc"
