// The host's property store: keys without regard to case, values equal to their default left out,
// keys kept in the order they were first written.

#include "platform/core/PropertyBag.h"

#include <QTest>

using platform::PropertyBag;

class PropertyBagTest : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void keysKeepFirstOrderAndSpelling();
};

void PropertyBagTest::read_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected");

    // The stored cell of the board: lower-case keys, as a design saved them.
    QTest::newRow("same spelling") << "digitc" << QVariant(0) << QVariant(9);
    QTest::newRow("mixed case finds lower case") << "DigitC" << QVariant(0) << QVariant(9);
    QTest::newRow("upper case finds lower case") << "ONCOLOR" << QVariant(255) << QVariant(33023);
    QTest::newRow("missing key gives the default") << "DigitH" << QVariant(7) << QVariant(7);
    QTest::newRow("missing key without default is empty") << "BColor" << QVariant() << QVariant();
    QTest::newRow("a key's prefix is another key") << "digit" << QVariant(-1) << QVariant(-1);
}

void PropertyBagTest::read() {
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);
    const PropertyBag bag{{"digitc", 9}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 33023}};
    QCOMPARE(bag.ReadProperty(key, defaultValue), expected);
    QCOMPARE(bag.contains(key), expected.isValid() && expected != defaultValue);
}

void PropertyBagTest::write_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("stored");

    QTest::newRow("differs from the default") << QVariant(220) << QVariant(200) << true;
    QTest::newRow("equals the default") << QVariant(200) << QVariant(200) << false;
    QTest::newRow("16-bit value equals an int default")
        << QVariant::fromValue(qint16(200)) << QVariant::fromValue(qint32(200)) << false;
    QTest::newRow("16-bit value differs from an int default")
        << QVariant::fromValue(qint16(-1)) << QVariant(0) << true;
    QTest::newRow("colour equals a 32-bit default")
        << QVariant::fromValue(qint32(255)) << QVariant(255) << false;
    QTest::newRow("magenta differs from black") << QVariant(0x00FF00FF) << QVariant(0) << true;
    QTest::newRow("no default: always stored") << QVariant(0) << QVariant() << true;
    QTest::newRow("text equal to its default") << QVariant("Home") << QVariant("Home") << false;
}

void PropertyBagTest::write() {
    QFETCH(QVariant, value);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, stored);

    PropertyBag bag;
    bag.WriteProperty("LightD", value, defaultValue);
    QCOMPARE(bag.contains("lightd"), stored);
    QCOMPARE(bag.size(), stored ? 1 : 0);
    QCOMPARE(bag.ReadProperty("LIGHTD", defaultValue), stored ? value : defaultValue);

    // A key stored earlier goes away when its value is written back as the default.
    PropertyBag earlier{{"lightd", 999}};
    earlier.WriteProperty("LightD", value, defaultValue);
    QCOMPARE(earlier.contains("LightD"), stored);
    QCOMPARE(earlier.size(), stored ? 1 : 0);
}

void PropertyBagTest::keysKeepFirstOrderAndSpelling() {
    PropertyBag bag;
    bag.WriteProperty("DigitC", 9, 0);
    bag.WriteProperty("LightD", 220, 200);
    bag.WriteProperty("Spacing", 60, 60); // the default: left out
    bag.WriteProperty("digitc", 3, 0);    // the same key in other letters: replaces the value in place
    bag.WriteProperty("OnColor", 33023, 255);
    QCOMPARE(bag.keys(), QStringList({"DigitC", "LightD", "OnColor"}));
    QCOMPARE(bag.ReadProperty("DIGITC"), QVariant(3));
}

QTEST_GUILESS_MAIN(PropertyBagTest)
#include "tst_propertybag.moc"
