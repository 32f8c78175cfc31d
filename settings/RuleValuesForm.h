#pragma once

#include "game/RuleSet.h"

#include <QList>
#include <QWidget>

namespace settings {

/// The values of a rule set as a form: periods, team fouls, timeouts, the shot clock and the bonus's
/// end, one row each. It shows a rule set's values, editable only for Custom's.
class RuleValuesForm : public QWidget {
    Q_OBJECT

public:
    explicit RuleValuesForm(QWidget* parent = nullptr);

    /// Shows `values`, editable or not.
    void load(const board::RuleValues& values, bool editable);
    /// The values as the form shows them now.
    board::RuleValues values() const;
    /// The editors, one a row, in the order shown.
    const QList<QWidget*>& editors() const { return m_editors; }

private:
    QList<QWidget*> m_editors;
};

} // namespace settings
