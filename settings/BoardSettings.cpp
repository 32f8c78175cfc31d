#include "BoardSettings.h"

#include "platform/core/OleColor.h"
#include "platform/core/SettingsStore.h"
#include "problems/ProblemReporter.h"

#include <QCoreApplication>

#include <array>
#include <limits>
#include <optional>
#include <variant>

namespace settings {

namespace {

using platform::Decimal;
using Record = BoardSettingsRecord;

// One kind of stored value per struct: the field it fills, its default, how its text is read and
// how it is written. A parse gives nullopt for text that cannot be used, and the field then takes
// its default: a hand-edited or damaged store must never stop the program or leave a field holding
// something the board cannot show.

// The text of a whole number: an optional sign and ASCII decimal digits, surrounding blanks ignored.
// Anything else, fractions and exponents included, is not a whole number.
std::optional<qint64> parseWhole(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

constexpr int DefaultTeamSize = 48;

// A font size of zero or less makes no sense, and the board holds the rounded size in 16 bits, so a
// team-name size must round to 1..32767 points to be used; anything else is treated as unusable
// and gives the default, just like text that is no number at all.
std::optional<qint16> usablePoints(Decimal size) {
    const qint64 points = size.roundHalfEven();
    if (points < 1 || points > std::numeric_limits<qint16>::max()) return std::nullopt;
    return qint16(points);
}

struct KeyField {
    using Value = qint16;
    qint16 Record::*member;
    char fallbackKey;

    Value fallback() const { return Value(static_cast<unsigned char>(fallbackKey)); }
    // A binding is the character code of a key press, so only 1..255 can ever match a key.
    std::optional<Value> parse(const QString& text) const {
        const std::optional<qint64> code = parseWhole(text);
        if (!code || *code < 1 || *code > 255) return std::nullopt;
        return Value(*code);
    }
    QString toText(const Record& record) const { return QString::number(record.*member); }
};

struct ColorField {
    using Value = qint32;
    qint32 Record::*member;
    platform::OleColor fallbackColor;

    Value fallback() const { return fallbackColor; }
    // Any 32-bit value is a colour: negative ones name system colours and are handed on unchanged.
    std::optional<Value> parse(const QString& text) const {
        const std::optional<qint64> color = parseWhole(text);
        if (!color || *color < std::numeric_limits<qint32>::min() ||
            *color > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return Value(*color);
    }
    QString toText(const Record& record) const { return QString::number(record.*member); }
};

// A file that ships beside the executable; a stored path, even an empty one, is used as it is.
struct FileField {
    using Value = QString;
    QString Record::*member;
    const char* fileName;

    Value fallback() const {
        return QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(fileName);
    }
    std::optional<Value> parse(const QString& text) const { return text; }
    QString toText(const Record& record) const { return record.*member; }
};

struct TextField {
    using Value = QString;
    QString Record::*member;
    const char* fallbackText;

    Value fallback() const { return QString::fromUtf8(fallbackText); }
    std::optional<Value> parse(const QString& text) const { return text; }
    QString toText(const Record& record) const { return record.*member; }
};

struct SizeField {
    using Value = Decimal;
    Decimal Record::*member;
    int fallbackPoints;

    Value fallback() const { return Decimal(fallbackPoints); }
    // The fraction is kept (the board rounds when it uses the size); only the range is checked here.
    std::optional<Value> parse(const QString& text) const {
        const std::optional<Decimal> size = Decimal::parse(text);
        if (!size || !usablePoints(*size)) return std::nullopt;
        return size;
    }
    QString toText(const Record& record) const { return (record.*member).toString(); }
};

using Field = std::variant<KeyField, ColorField, FileField, TextField, SizeField>;

struct Setting {
    const char* section;
    const char* name; // the value name, which is also the field's name
    Field field;
};

constexpr char KeySettings[] = "KeySettings";
constexpr char ColorSettings[] = "ColorSettings";
constexpr char TextSettings[] = "TextSettings";

// Every stored value, in the order in which SaveSettings writes them.
constexpr std::array<Setting, 22> Settings{{
    {KeySettings, "StartStopClockKey", KeyField{&Record::StartStopClockKey, 's'}},
    {KeySettings, "SetClockKey", KeyField{&Record::SetClockKey, 't'}},
    {KeySettings, "ResetClockKey", KeyField{&Record::ResetClockKey, 'r'}},
    {KeySettings, "PeriodKey", KeyField{&Record::PeriodKey, 'p'}},
    {KeySettings, "HomeKey", KeyField{&Record::HomeKey, 'h'}},
    {KeySettings, "VisitorKey", KeyField{&Record::VisitorKey, 'v'}},
    {KeySettings, "BuzzerKey", KeyField{&Record::BuzzerKey, 'b'}},
    {KeySettings, "BonusKey", KeyField{&Record::BonusKey, 'u'}},
    {KeySettings, "PossKey", KeyField{&Record::PossKey, 'n'}},
    {KeySettings, "BuzzerFile", FileField{&Record::BuzzerFile, "buzzer.wav"}},
    {ColorSettings, "TimeColor", ColorField{&Record::TimeColor, platform::rgb(255, 0, 0)}},
    {ColorSettings, "LEDBack", ColorField{&Record::LEDBack, platform::rgb(0, 0, 0)}},
    {ColorSettings, "ScoreColor", ColorField{&Record::ScoreColor, platform::rgb(255, 128, 0)}},
    {ColorSettings, "PeriodColor", ColorField{&Record::PeriodColor, platform::rgb(0, 192, 0)}},
    {ColorSettings, "FormBack", ColorField{&Record::FormBack, platform::rgb(64, 64, 64)}},
    {ColorSettings, "BorderColor", ColorField{&Record::BorderColor, platform::rgb(255, 255, 255)}},
    {ColorSettings, "HomeColor", ColorField{&Record::HomeColor, platform::rgb(255, 255, 255)}},
    {ColorSettings, "VisitorColor", ColorField{&Record::VisitorColor, platform::rgb(255, 255, 255)}},
    {TextSettings, "TitleText", TextField{&Record::TitleText, "Home"}},
    {TextSettings, "HomeText", TextField{&Record::HomeText, "Home"}},
    {TextSettings, "VisitorText", TextField{&Record::VisitorText, "Visitor"}},
    {TextSettings, "TeamSize", SizeField{&Record::TeamSize, DefaultTeamSize}},
}};

const QString& application() {
    static const QString name = QString::fromLatin1(SettingsApplication);
    return name;
}

template <typename Kind> void loadAll(Record& record) {
    for (const Setting& setting : Settings) {
        const Kind* field = std::get_if<Kind>(&setting.field);
        if (!field) continue;
        const std::optional<QString> stored = platform::FindSetting(
            application(), QString::fromLatin1(setting.section), QString::fromLatin1(setting.name));
        const std::optional<typename Kind::Value> value = stored ? field->parse(*stored) : std::nullopt;
        record.*(field->member) = value ? *value : field->fallback();
    }
}

} // namespace

BoardSettingsRecord defaultSettings() {
    Record record;
    for (const Setting& setting : Settings)
        std::visit([&record](const auto& field) { record.*(field.member) = field.fallback(); },
                   setting.field);
    return record;
}

void LoadSettings(BoardSettingsRecord& record, problems::ProblemReporter* problems) {
    // The store says on standard error that its file cannot be used; the operator hears it too.
    if (const QString problem = platform::StoreFileProblem(platform::SettingsFileName(application()));
        problems && !problem.isEmpty())
        problems->notify(problem);
    // Kind by kind, the way the program has always read its settings: colours, key bindings, the
    // buzzer file, the texts and last the team-name size.
    loadAll<ColorField>(record);
    loadAll<KeyField>(record);
    loadAll<FileField>(record);
    loadAll<TextField>(record);
    loadAll<SizeField>(record);
    ReportUnusableFoulSettings(LoadFoulSettings(record.Fouls), record.Fouls, problems);
    record.ShotClock = LoadShotClockSettings(problems);
    ApplyRuleSet(record);
    record.Report = LoadReportSettings(problems);
}

void ApplyRuleSet(BoardSettingsRecord& record) {
    const board::RuleValues* rules = record.Fouls.rules();
    if (!rules) return;
    record.ShotClock.FullPeriod = rules->ShotClockFull;
    // A rule set without a short period resets to the full one either way.
    record.ShotClock.ShortPeriod = rules->ShotClockShort > 0 ? rules->ShotClockShort : rules->ShotClockFull;
}

void SaveSettings(const BoardSettingsRecord& record) {
    // Every value is written, changed or not, so that the store always holds the whole record; all
    // in one go, so that the store never holds half of an old record and half of a new one.
    QList<platform::SettingValue> values;
    values.reserve(qsizetype(Settings.size()));
    for (const Setting& setting : Settings) {
        values.append(
            {QString::fromLatin1(setting.section), QString::fromLatin1(setting.name),
             std::visit([&record](const auto& field) { return field.toText(record); }, setting.field)});
    }
    // A store without the section keeps it out while the features keep their defaults (off), so
    // that it stays exactly as a board without them writes it.
    if (record.Fouls != FoulSettingsRecord{} || FoulSettingsStored())
        values += FoulSettingValues(record.Fouls);
    platform::SaveSettingBatch(application(), values);
    SaveShotClockSettings(record.ShotClock);
    SaveReportSettings(record.Report);
}

qint16 teamSizePoints(const BoardSettingsRecord& record) {
    // The record can also hold a size that did not come from the store (the options dialog works
    // it out), so the same rule as for a stored size applies here, and the board never sees 0.
    return usablePoints(record.TeamSize).value_or(qint16(DefaultTeamSize));
}

} // namespace settings
