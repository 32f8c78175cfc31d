#include "FoulSettings.h"

#include "BoardSettings.h"
#include "platform/core/SettingsStore.h"
#include "problems/ProblemReporter.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cstdio>
#include <optional>
#include <variant>

namespace settings {

namespace {

using Record = FoulSettingsRecord;

// A whole number within lo..hi, written as decimal digits with an optional sign; anything else
// (a fraction, text, a number too large for its field) cannot be used.
struct WholeField {
    qint16 Record::*member;
    int lo;
    int hi;

    std::optional<qint16> parse(const QString& text) const {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok, 10);
        if (!ok || v < lo || v > hi) return std::nullopt;
        return qint16(v);
    }
    QString toText(const Record& r) const { return QString::number(r.*member); }
    void reset(Record& r, const Record& defaults) const { r.*member = defaults.*member; }
    void put(Record& r, qint16 v) const { r.*member = v; }
};

struct SwitchField {
    bool Record::*member;

    // Written as 1 and 0; the words true and false read as well, as a hand would write them.
    std::optional<bool> parse(const QString& text) const {
        const QString t = text.trimmed().toLower();
        if (t == u"1" || t == u"true") return true;
        if (t == u"0" || t == u"false") return false;
        return std::nullopt;
    }
    QString toText(const Record& r) const { return QString::number(r.*member ? 1 : 0); }
    void reset(Record& r, const Record& defaults) const { r.*member = defaults.*member; }
    void put(Record& r, bool v) const { r.*member = v; }
};

// One of two words, each naming a value of an enumeration.
template <typename Enum> struct WordField {
    Enum Record::*member;
    std::array<std::pair<Enum, const char*>, 2> words;

    std::optional<Enum> parse(const QString& text) const {
        const QString t = text.trimmed().toLower();
        for (const auto& [value, word] : words)
            if (t == QLatin1String(word)) return value;
        return std::nullopt;
    }
    QString toText(const Record& r) const {
        for (const auto& [value, word] : words)
            if (r.*member == value) return QString::fromLatin1(word);
        return QString::fromLatin1(words[0].second);
    }
    void reset(Record& r, const Record& defaults) const { r.*member = defaults.*member; }
    void put(Record& r, Enum v) const { r.*member = v; }
};

using Field = std::variant<SwitchField, WholeField, WordField<FoulReset>, WordField<TimeoutScope>>;

struct Setting {
    const char* name;
    Field field;
};

// Every value of the section, in the order in which they are written.
const std::array<Setting, 8> Settings{{
    {"FoulsOn", SwitchField{&Record::FoulsOn}},
    {"TimeoutsOn", SwitchField{&Record::TimeoutsOn}},
    {"FoulKey", WholeField{&Record::FoulKey, 1, 255}},
    {"TimeoutKey", WholeField{&Record::TimeoutKey, 1, 255}},
    {"FoulLimit", WholeField{&Record::FoulLimit, 1, MostFouls}},
    {"FoulReset",
     WordField<FoulReset>{&Record::FoulReset,
                          {{{FoulReset::EveryPeriod, "period"}, {FoulReset::EveryHalf, "half"}}}}},
    {"Timeouts", WholeField{&Record::Timeouts, 1, MostTimeouts}},
    {"TimeoutScope",
     WordField<TimeoutScope>{&Record::TimeoutScope,
                             {{{TimeoutScope::PerGame, "game"}, {TimeoutScope::PerHalf, "half"}}}}},
}};

QString application() {
    return QString::fromLatin1(SettingsApplication);
}

QString section() {
    return QString::fromLatin1(FoulSettingsSection);
}

} // namespace

QStringList LoadFoulSettings(FoulSettingsRecord& record) {
    const Record defaults;
    QStringList unusable;
    for (const Setting& setting : Settings) {
        std::visit(
            [&](const auto& field) {
                field.reset(record, defaults);
                const std::optional<QString> stored =
                    platform::FindSetting(application(), section(), QString::fromLatin1(setting.name));
                if (!stored) return;
                if (const auto value = field.parse(*stored)) {
                    field.put(record, *value);
                } else {
                    unusable << QStringLiteral("%1/%2 \"%3\"")
                                    .arg(section(), QLatin1String(setting.name), stored->left(40));
                }
            },
            setting.field);
    }
    return unusable;
}

void ReportUnusableFoulSettings(const QStringList& unusable, problems::ProblemReporter* problems) {
    if (unusable.isEmpty()) return;
    // Once in a run: the settings are read again whenever the start screen loads, and the same
    // complaint at every Esc would only be noise.
    static QMutex mutex;
    static bool said = false;
    const QMutexLocker lock(&mutex);
    if (said) return;
    said = true;
    const QString text = QStringLiteral("tallyrun: unusable settings, their defaults are used instead: %1")
                             .arg(unusable.join(QStringLiteral(", ")));
    // Straight to standard error, as it always was; the operator hears it too.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    if (problems) problems->notify(text);
}

QList<platform::SettingValue> FoulSettingValues(const FoulSettingsRecord& record) {
    QList<platform::SettingValue> values;
    for (const Setting& setting : Settings)
        values.append(
            {section(), QString::fromLatin1(setting.name),
             std::visit([&record](const auto& field) { return field.toText(record); }, setting.field)});
    return values;
}

bool FoulSettingsStored() {
    for (const Setting& setting : Settings)
        if (platform::FindSetting(application(), section(), QString::fromLatin1(setting.name))) return true;
    return false;
}

} // namespace settings
