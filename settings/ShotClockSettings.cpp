#include "ShotClockSettings.h"

#include "BoardSettings.h"
#include "platform/core/SettingsStore.h"
#include "problems/ProblemReporter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>

#include <optional>

namespace settings {

namespace {

constexpr char Section[] = "ShotClockSettings";

using Record = ShotClockSettings;

// One stored value: its name, and how its text is read into the record and written from it. A read
// gives false for text that cannot be used.
struct Value {
    const char* name;
    bool (*read)(Record&, const QString&);
    QString (*write)(const Record&);
};

std::optional<bool> flagFrom(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"1") return true;
    if (t == u"false" || t == u"0") return false;
    return std::nullopt;
}

std::optional<qint16> wholeFrom(const QString& text, int lo, int hi) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < lo || v > hi) return std::nullopt;
    return qint16(v);
}

template <bool Record::*Field> bool readFlag(Record& r, const QString& text) {
    const auto v = flagFrom(text);
    if (v) r.*Field = *v;
    return v.has_value();
}
template <bool Record::*Field> QString writeFlag(const Record& r) {
    return r.*Field ? QStringLiteral("true") : QStringLiteral("false");
}
// Periods and keys are whole numbers; their ranges against each other are checked on the whole.
template <qint16 Record::*Field> bool readWhole(Record& r, const QString& text) {
    const auto v = wholeFrom(text, -32768, 32767);
    if (v) r.*Field = *v;
    return v.has_value();
}
template <qint16 Record::*Field> QString writeWhole(const Record& r) {
    return QString::number(r.*Field);
}
bool readFile(Record& r, const QString& text) {
    r.BuzzerFile = text;
    return true;
}
QString writeFile(const Record& r) {
    return r.BuzzerFile;
}

// In the order in which they are written.
const Value Values[] = {
    {"Enabled", readFlag<&Record::Enabled>, writeFlag<&Record::Enabled>},
    {"FullPeriod", readWhole<&Record::FullPeriod>, writeWhole<&Record::FullPeriod>},
    {"ShortPeriod", readWhole<&Record::ShortPeriod>, writeWhole<&Record::ShortPeriod>},
    {"TenthsBelowFive", readFlag<&Record::TenthsBelowFive>, writeFlag<&Record::TenthsBelowFive>},
    {"BuzzerFile", readFile, writeFile},
    {"ResetFullKey", readWhole<&Record::ResetFullKey>, writeWhole<&Record::ResetFullKey>},
    {"ResetShortKey", readWhole<&Record::ResetShortKey>, writeWhole<&Record::ResetShortKey>},
    {"DarkKey", readWhole<&Record::DarkKey>, writeWhole<&Record::DarkKey>},
    {"StartStopKey", readWhole<&Record::StartStopKey>, writeWhole<&Record::StartStopKey>},
    {"SetKey", readWhole<&Record::SetKey>, writeWhole<&Record::SetKey>},
    {"AddSecondKey", readWhole<&Record::AddSecondKey>, writeWhole<&Record::AddSecondKey>},
    {"TakeSecondKey", readWhole<&Record::TakeSecondKey>, writeWhole<&Record::TakeSecondKey>},
    {"HornKey", readWhole<&Record::HornKey>, writeWhole<&Record::HornKey>},
};

const QString& application() {
    static const QString name = QString::fromLatin1(SettingsApplication);
    return name;
}

std::optional<QString> stored(const char* name) {
    return platform::FindSetting(application(), QString::fromLatin1(Section), QString::fromLatin1(name));
}

// Each problem is told once in a run, however often the settings are read (every start screen reads
// them afresh).
void reportOnce(const QString& problem, problems::ProblemReporter* problems) {
    static QMutex mutex;
    static QSet<QString> reported;
    const QMutexLocker lock(&mutex);
    if (reported.contains(problem)) return;
    reported.insert(problem);
    problems::report(
        problems, QStringLiteral("Tallyrun: the shot clock settings are not usable (%1); using the defaults.")
                      .arg(problem));
}

} // namespace

QString shotClockBuzzerPath(const ShotClockSettings& s) {
    if (!s.BuzzerFile.isEmpty()) return s.BuzzerFile;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/shotclock.wav");
}

QString shotClockProblem(const ShotClockSettings& s) {
    if (s.FullPeriod < 1 || s.FullPeriod > ShotClockSettings::LongestPeriod)
        return QStringLiteral("the full period %1 is not 1 to %2 seconds")
            .arg(s.FullPeriod)
            .arg(ShotClockSettings::LongestPeriod);
    if (s.ShortPeriod < 1 || s.ShortPeriod > s.FullPeriod)
        return QStringLiteral("the short reset %1 is not 1 to %2 seconds")
            .arg(s.ShortPeriod)
            .arg(s.FullPeriod);
    for (const qint16 key : s.keys())
        if (key < 1 || key > 255) return QStringLiteral("the key %1 is no character code").arg(key);
    return {};
}

ShotClockSettings LoadShotClockSettings(problems::ProblemReporter* problems) {
    ShotClockSettings s = ShotClockSettings{};
    for (const Value& value : Values) {
        const std::optional<QString> text = stored(value.name);
        if (text && !value.read(s, *text)) {
            reportOnce(QStringLiteral("%1 is \"%2\"").arg(QString::fromLatin1(value.name), *text), problems);
            return ShotClockSettings{};
        }
    }
    if (const QString problem = shotClockProblem(s); !problem.isEmpty()) {
        reportOnce(problem, problems);
        return ShotClockSettings{};
    }
    return s;
}

void SaveShotClockSettings(const ShotClockSettings& s) {
    if (s == ShotClockSettings{} && !stored(Values[0].name)) return;
    QList<platform::SettingValue> values;
    for (const Value& value : Values)
        values.append({QString::fromLatin1(Section), QString::fromLatin1(value.name), value.write(s)});
    platform::SaveSettingBatch(application(), values);
}

QList<qint16> shotClockKeysInUse(const ShotClockSettings& s) {
    if (!s.Enabled) return {};
    return s.keys();
}

} // namespace settings
