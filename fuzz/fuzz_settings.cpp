// The settings reader: a whole hand-edited settings file, read as the program reads it at start-up.

#include "FuzzSupport.h"
#include "platform/core/SettingsStore.h"
#include "settings/BoardSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = platform::SettingsFileName(QString::fromLatin1(settings::SettingsApplication));
    static const bool folder = QDir().mkpath(QFileInfo(path).absolutePath());
    FUZZ_CHECK(folder);
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(contents) == contents.size());
    }

    settings::BoardSettingsRecord record;
    settings::LoadSettings(record);

    for (const qint16 key :
         {record.StartStopClockKey, record.SetClockKey, record.ResetClockKey, record.PeriodKey,
          record.HomeKey, record.VisitorKey, record.BuzzerKey, record.BonusKey, record.PossKey})
        FUZZ_CHECK(key >= 1 && key <= 255);
    const settings::FoulSettingsRecord& fouls = record.Fouls;
    for (const qint16 key : {fouls.FoulKey, fouls.TimeoutKey})
        FUZZ_CHECK(key >= 1 && key <= 255);
    FUZZ_CHECK(fouls.FoulLimit >= 1 && fouls.FoulLimit <= settings::MostFouls);
    FUZZ_CHECK(fouls.Timeouts >= 1 && fouls.Timeouts <= settings::MostTimeouts);
    const qint16 points = settings::teamSizePoints(record);
    FUZZ_CHECK(points >= 1);
    // Reading leaves the file exactly as it was.
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    FUZZ_CHECK(file.readAll() == contents);
    return 0;
}
