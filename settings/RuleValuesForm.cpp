#include "RuleValuesForm.h"

#include "FoulSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include <functional>
#include <vector>

namespace settings {

namespace {

using board::RuleValues;

// One row of the form: a whole number within lo..hi, a switch, or one of a few words; read from
// and written to the values as a number.
struct Row {
    enum Kind { Whole, Switch, Choice };
    const char* label;
    Kind kind;
    int lo = 0;
    int hi = 0;
    QStringList choices;
    std::function<int(const RuleValues&)> get;
    std::function<void(RuleValues&, int)> set;
};

template <auto Member> Row whole(const char* label, int lo, int hi) {
    return {label,
            Row::Whole,
            lo,
            hi,
            {},
            [](const RuleValues& r) { return int(r.*Member); },
            [](RuleValues& r, int v) { r.*Member = qint16(v); }};
}

template <auto Member> Row flag(const char* label) {
    return {label,
            Row::Switch,
            0,
            1,
            {},
            [](const RuleValues& r) { return r.*Member ? 1 : 0; },
            [](RuleValues& r, int v) { r.*Member = v != 0; }};
}

template <auto Member> Row choice(const char* label, QStringList words) {
    using Enum = std::remove_reference_t<decltype(std::declval<RuleValues&>().*Member)>;
    return {label,
            Row::Choice,
            0,
            0,
            std::move(words),
            [](const RuleValues& r) { return int(r.*Member); },
            [](RuleValues& r, int v) { r.*Member = Enum(v); }};
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table{
        whole<&RuleValues::Periods>("Periods:", 1, 9),
        whole<&RuleValues::PeriodLength>("Period length (s):", 1, 5999),
        whole<&RuleValues::OvertimeLength>("Overtime length (s):", 1, 5999),
        whole<&RuleValues::FoulLimit>("Bonus from foul:", 1, MostFouls),
        choice<&RuleValues::Segment>("Fouls counted per:",
                                     {QStringLiteral("period"), QStringLiteral("half")}),
        choice<&RuleValues::Overtime>(
            "Overtime fouls:", {QStringLiteral("go on with the last count"), QStringLiteral("a new count")}),
        whole<&RuleValues::OvertimeFoulLimit>("Overtime bonus from foul:", 1, MostFouls),
        whole<&RuleValues::DoubleBonusLimit>("Double bonus from foul (0 none):", 0, MostFouls),
        flag<&RuleValues::LastTwoMinutes>("2nd foul in the last 2:00 a penalty"),
        whole<&RuleValues::TimeoutsPerGame>("Timeouts a game (0 by halves):", 0, MostTimeouts),
        whole<&RuleValues::FirstHalfTimeouts>("Timeouts first half:", 0, MostTimeouts),
        whole<&RuleValues::SecondHalfTimeouts>("Timeouts second half:", 0, MostTimeouts),
        whole<&RuleValues::SecondHalfCarry>("At most into the second half (0 all):", 0, MostTimeouts),
        whole<&RuleValues::TimeoutsPerOvertime>("Timeouts an overtime:", 0, MostTimeouts),
        flag<&RuleValues::TimeoutsCarry>("Unused timeouts carry over"),
        whole<&RuleValues::LastPeriodTimeouts>("At most in the last period (0 any):", 0, MostTimeouts),
        whole<&RuleValues::LateTimeouts>("At most late in the last period (0 any):", 0, MostTimeouts),
        whole<&RuleValues::LateWindow>("Late: the last (s):", 0, 5999),
        whole<&RuleValues::ShotClockFull>("Shot clock full (s):", 1, 99),
        whole<&RuleValues::ShotClockShort>("Shot clock short (s, 0 none):", 0, 99),
        choice<&RuleValues::Bonus>("Bonus shown at:", {QStringLiteral("the team that shoots"),
                                                       QStringLiteral("the team that fouls")}),
    };
    return table;
}

} // namespace

RuleValuesForm::RuleValuesForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmRuleValues"));
    auto* form = new QFormLayout(this);
    for (const Row& row : rows()) {
        QWidget* editor = nullptr;
        if (row.kind == Row::Whole) {
            auto* spin = new QSpinBox(this);
            spin->setRange(row.lo, row.hi);
            editor = spin;
        } else if (row.kind == Row::Switch) {
            editor = new QCheckBox(this);
        } else {
            auto* combo = new QComboBox(this);
            combo->addItems(row.choices);
            editor = combo;
        }
        form->addRow(QString::fromUtf8(row.label), editor);
        m_editors << editor;
    }
}

void RuleValuesForm::load(const board::RuleValues& values, bool editable) {
    for (std::size_t i = 0; i < rows().size(); ++i) {
        QWidget* editor = m_editors[qsizetype(i)];
        const int v = rows()[i].get(values);
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) spin->setValue(v);
        if (auto* check = qobject_cast<QCheckBox*>(editor)) check->setChecked(v != 0);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentIndex(v);
        editor->setEnabled(editable);
    }
}

board::RuleValues RuleValuesForm::values() const {
    board::RuleValues values;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        QWidget* editor = m_editors[qsizetype(i)];
        int v = 0;
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) v = spin->value();
        if (auto* check = qobject_cast<QCheckBox*>(editor)) v = check->isChecked() ? 1 : 0;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) v = combo->currentIndex();
        rows()[i].set(values, v);
    }
    return values;
}

} // namespace settings
