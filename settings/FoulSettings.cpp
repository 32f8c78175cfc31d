#include "FoulSettings.h"

#include "BoardSettings.h"
#include "platform/core/SettingsStore.h"
#include "problems/ProblemReporter.h"

#include <array>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <variant>

namespace settings {

namespace {

using Record = FoulSettingsRecord;

// The part of the record a field lives in: the record itself, or Custom's rule values.
template <typename Owner, typename R> auto& ownerIn(R& r) {
    if constexpr (std::is_same_v<Owner, Record>)
        return r;
    else
        return r.Custom;
}

// A whole number within lo..hi, written as decimal digits with an optional sign; anything else
// (a fraction, text, a number too large for its field) cannot be used.
template <typename Owner> struct WholeField {
    qint16 Owner::*member;
    int lo;
    int hi;

    std::optional<qint16> parse(const QString& text) const {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok, 10);
        if (!ok || v < lo || v > hi) return std::nullopt;
        return qint16(v);
    }
    QString toText(const Record& r) const { return QString::number(ownerIn<Owner>(r).*member); }
    void reset(Record& r, const Record& defaults) const {
        ownerIn<Owner>(r).*member = ownerIn<Owner>(defaults).*member;
    }
    void put(Record& r, qint16 v) const { ownerIn<Owner>(r).*member = v; }
};

template <typename Owner> struct SwitchField {
    bool Owner::*member;

    // Written as 1 and 0; the words true and false read as well, as a hand would write them.
    std::optional<bool> parse(const QString& text) const {
        const QString t = text.trimmed().toLower();
        if (t == u"1" || t == u"true") return true;
        if (t == u"0" || t == u"false") return false;
        return std::nullopt;
    }
    QString toText(const Record& r) const { return QString::number(ownerIn<Owner>(r).*member ? 1 : 0); }
    void reset(Record& r, const Record& defaults) const {
        ownerIn<Owner>(r).*member = ownerIn<Owner>(defaults).*member;
    }
    void put(Record& r, bool v) const { ownerIn<Owner>(r).*member = v; }
};

// One of a few words, each naming a value of an enumeration.
template <typename Owner, typename Enum, std::size_t N = 2> struct WordField {
    Enum Owner::*member;
    std::array<std::pair<Enum, const char*>, N> words;

    std::optional<Enum> parse(const QString& text) const {
        const QString t = text.trimmed().toLower();
        for (const auto& [value, word] : words)
            if (t == QLatin1String(word)) return value;
        return std::nullopt;
    }
    QString toText(const Record& r) const {
        for (const auto& [value, word] : words)
            if (ownerIn<Owner>(r).*member == value) return QString::fromLatin1(word);
        return QString::fromLatin1(words[0].second);
    }
    void reset(Record& r, const Record& defaults) const {
        ownerIn<Owner>(r).*member = ownerIn<Owner>(defaults).*member;
    }
    void put(Record& r, Enum v) const { ownerIn<Owner>(r).*member = v; }
};

using Rules = board::RuleValues;
using RuleSetWords = std::array<std::pair<board::RuleSetId, const char*>, 6>;

RuleSetWords ruleSetWords() {
    RuleSetWords words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = {board::RuleSetTable()[i].id, board::RuleSetTable()[i].word};
    return words;
}

using Field = std::variant<SwitchField<Record>, WholeField<Record>, WordField<Record, FoulReset>,
                           WordField<Record, TimeoutScope>, WordField<Record, board::RuleSetId, 6>,
                           SwitchField<Rules>, WholeField<Rules>, WordField<Rules, board::FoulSegment>,
                           WordField<Rules, board::OvertimeFouls>, WordField<Rules, board::BonusEnd>>;

struct Setting {
    const char* name;
    Field field;
    /// Written only while a rule set is chosen, so that a board without one writes the section as
    /// it always has.
    bool ofRuleSet = false;
};

// Every value of the section, in the order in which they are written.
const std::array<Setting, 29>& settingsTable() {
    static const std::array<Setting, 29> table{{
        {"FoulsOn", SwitchField<Record>{&Record::FoulsOn}},
        {"TimeoutsOn", SwitchField<Record>{&Record::TimeoutsOn}},
        {"FoulKey", WholeField<Record>{&Record::FoulKey, 1, 255}},
        {"TimeoutKey", WholeField<Record>{&Record::TimeoutKey, 1, 255}},
        {"FoulLimit", WholeField<Record>{&Record::FoulLimit, 1, MostFouls}},
        {"FoulReset",
         WordField<Record, FoulReset>{
             &Record::FoulReset, {{{FoulReset::EveryPeriod, "period"}, {FoulReset::EveryHalf, "half"}}}}},
        {"Timeouts", WholeField<Record>{&Record::Timeouts, 1, MostTimeouts}},
        {"TimeoutScope",
         WordField<Record, TimeoutScope>{
             &Record::TimeoutScope, {{{TimeoutScope::PerGame, "game"}, {TimeoutScope::PerHalf, "half"}}}}},
        {"RuleSet", WordField<Record, board::RuleSetId, 6>{&Record::RuleSet, ruleSetWords()}, true},
        {"NextPeriodKey", WholeField<Record>{&Record::NextPeriodKey, 1, 255}, true},
        {"CustomPeriods", WholeField<Rules>{&Rules::Periods, 1, 9}, true},
        {"CustomPeriodLength", WholeField<Rules>{&Rules::PeriodLength, 1, 5999}, true},
        {"CustomOvertimeLength", WholeField<Rules>{&Rules::OvertimeLength, 1, 5999}, true},
        {"CustomFoulLimit", WholeField<Rules>{&Rules::FoulLimit, 1, MostFouls}, true},
        {"CustomFoulSegment",
         WordField<Rules, board::FoulSegment>{
             &Rules::Segment, {{{board::FoulSegment::Period, "period"}, {board::FoulSegment::Half, "half"}}}},
         true},
        {"CustomOvertimeFouls",
         WordField<Rules, board::OvertimeFouls>{
             &Rules::Overtime,
             {{{board::OvertimeFouls::ContinueLast, "continue"}, {board::OvertimeFouls::NewCount, "new"}}}},
         true},
        {"CustomOvertimeFoulLimit", WholeField<Rules>{&Rules::OvertimeFoulLimit, 1, MostFouls}, true},
        {"CustomDoubleBonusLimit", WholeField<Rules>{&Rules::DoubleBonusLimit, 0, MostFouls}, true},
        {"CustomLastTwoMinutes", SwitchField<Rules>{&Rules::LastTwoMinutes}, true},
        {"CustomTimeoutsPerGame", WholeField<Rules>{&Rules::TimeoutsPerGame, 0, MostTimeouts}, true},
        {"CustomFirstHalfTimeouts", WholeField<Rules>{&Rules::FirstHalfTimeouts, 0, MostTimeouts}, true},
        {"CustomSecondHalfTimeouts", WholeField<Rules>{&Rules::SecondHalfTimeouts, 0, MostTimeouts}, true},
        {"CustomSecondHalfCarry", WholeField<Rules>{&Rules::SecondHalfCarry, 0, MostTimeouts}, true},
        {"CustomTimeoutsPerOvertime", WholeField<Rules>{&Rules::TimeoutsPerOvertime, 0, MostTimeouts}, true},
        {"CustomTimeoutsCarry", SwitchField<Rules>{&Rules::TimeoutsCarry}, true},
        {"CustomLastPeriodTimeouts", WholeField<Rules>{&Rules::LastPeriodTimeouts, 0, MostTimeouts}, true},
        {"CustomLateTimeouts", WholeField<Rules>{&Rules::LateTimeouts, 0, MostTimeouts}, true},
        {"CustomLateWindow", WholeField<Rules>{&Rules::LateWindow, 0, 5999}, true},
        {"CustomBonusEnd",
         WordField<Rules, board::BonusEnd>{
             &Rules::Bonus,
             {{{board::BonusEnd::Shooting, "shooting"}, {board::BonusEnd::Fouling, "fouling"}}}},
         true},
    }};
    return table;
}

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
    for (const Setting& setting : settingsTable()) {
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

void ReportUnusableFoulSettings(const QStringList& unusable, FoulSettingsRecord& record,
                                problems::ProblemReporter* problems) {
    // Each value once for the record: the settings are read again whenever the start screen loads,
    // and the same complaint at every Esc would only be noise; a value spoilt since is news.
    QStringList news;
    for (const QString& value : unusable)
        if (!record.Unusable.values.contains(value) && !news.contains(value)) news << value;
    if (news.isEmpty()) return;
    record.Unusable.values += news;
    const QString text = QStringLiteral("tallyrun: unusable settings, their defaults are used instead: %1")
                             .arg(news.join(QStringLiteral(", ")));
    // Straight to standard error, as it always was; the operator hears it too.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    if (problems) problems->notify(text);
}

QList<platform::SettingValue> FoulSettingValues(const FoulSettingsRecord& record) {
    QList<platform::SettingValue> values;
    for (const Setting& setting : settingsTable()) {
        if (setting.ofRuleSet && record.RuleSet == board::RuleSetId::None) continue;
        values.append(
            {section(), QString::fromLatin1(setting.name),
             std::visit([&record](const auto& field) { return field.toText(record); }, setting.field)});
    }
    return values;
}

bool FoulSettingsStored() {
    for (const Setting& setting : settingsTable())
        if (platform::FindSetting(application(), section(), QString::fromLatin1(setting.name))) return true;
    return false;
}

} // namespace settings
