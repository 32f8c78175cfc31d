#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

/// The per-user settings file of one application as the tests see it: kept in a private folder,
/// emptied before each test, and read and written directly, past the code under test.
class ScratchStore {
public:
    explicit ScratchStore(QString app = QStringLiteral("Tallyrun"));

    /// Points the per-user store at a private folder unless the test runner already did, so that a
    /// test run by hand never touches the user's own settings. Call before anything opens the store.
    static void usePrivateFolder();

    QString fileName() const;
    bool exists() const;
    /// Removes every value and the file itself.
    void clear() const;
    /// The file exactly as it is on disk (empty when there is none).
    QByteArray bytes() const;
    /// Replaces the file, as an operator editing it by hand would.
    void writeBytes(const QByteArray& contents) const;
    /// Every value in the file, "Section/Name" to its text, read afresh from disk.
    QMap<QString, QString> valuesOnDisk() const;

private:
    QString m_app;
};
