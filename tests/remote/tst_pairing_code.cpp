// The pairing code: the control address drawn as a QR code that a real reader (zbarimg) reads back
// as the same text, and texts that no QR code can hold.

#include "remote/PairingCode.h"
#include "remote/frmPairing.h"

#include <QPlainTextEdit>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPairingCode : public QObject {
    Q_OBJECT

private slots:
    void aReaderReadsTheAddressBack_data();
    void aReaderReadsTheAddressBack();
    void textsNoCodeHolds();
    void theWindowShowsTheAddressAndItsCode();

private:
    /// What a QR reader reads from the image at `path`; empty if it finds no code.
    static QByteArray readCode(const QString& path);
};

QByteArray TestPairingCode::readCode(const QString& path) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (reader.isEmpty()) qFatal("zbarimg is missing: scripts/install-deps.sh installs it");
    QProcess zbar;
    zbar.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(60'000) || zbar.exitCode() != 0) return {};
    QByteArray read = zbar.readAllStandardOutput();
    if (read.endsWith('\n')) read.chop(1);
    return read;
}

void TestPairingCode::aReaderReadsTheAddressBack_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("moduleSize");
    QTest::newRow("loopback") << QByteArray("http://127.0.0.1:8080/control.html#token=abc") << 4;
    QTest::newRow("IPv6 with a full token")
        << QByteArray(
               "http://[2001:db8::17]:65535/control.html#token=Zm9vYmFyYmF6cXV4Zm9vYmFyYmF6cXV4Zm9vYmFy")
        << 3;
    QTest::newRow("long") << QByteArray(600, 'x') << 3;
}

void TestPairingCode::aReaderReadsTheAddressBack() {
    QFETCH(QByteArray, text);
    QFETCH(int, moduleSize);
    const auto code = control::qrCodeFor(text);
    QVERIFY(code);
    QCOMPARE(code->dark.size(), std::size_t(code->size) * std::size_t(code->size));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    const QImage image = control::qrImage(*code, moduleSize);
    QCOMPARE(image.width(), (code->size + 8) * moduleSize);
    QVERIFY(image.save(path));
    QCOMPARE(readCode(path), text);
}

void TestPairingCode::textsNoCodeHolds() {
    QVERIFY(!control::qrCodeFor(QByteArray()));
    // The largest code holds 2,331 bytes at level M.
    QVERIFY(control::qrCodeFor(QByteArray(2331, 'a')));
    QVERIFY(!control::qrCodeFor(QByteArray(2332, 'a')));
}

void TestPairingCode::theWindowShowsTheAddressAndItsCode() {
    const QString address = QStringLiteral(
        "http://192.168.1.20:8750/control.html#token=q8Jk3n0bX5_zt-LqYv2mWc9RaHd4Ue7sGpTfN1oKyBE");
    control::frmPairing window(address);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tallyrun - Control"));
    QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("txtAddress"))->toPlainText(), address);
    // The code as the window shows it, read by a real reader.
    const QString path = QStringLiteral(TALLYRUN_TEST_OUTPUT "/pairing-window.png");
    QVERIFY(window.grab().save(path));
    QCOMPARE(readCode(path), address.toUtf8());
}

QTEST_MAIN(TestPairingCode)
#include "tst_pairing_code.moc"
