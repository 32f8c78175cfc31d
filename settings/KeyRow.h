#pragma once

#include <QtGlobal>

class QLabel;
class QPushButton;
class QWidget;

namespace settings {

/// A key row's two controls: the button that has a key chosen and the label that shows the binding.
struct KeyRowControls {
    QPushButton* button = nullptr;
    QLabel* label = nullptr;
};

/// Makes a key row's controls on `parent`: the button with its caption, and the label that shows the
/// binding, centred, in plain text, in a single-line box. Both are named; their places are the
/// caller's (a design place or a layout).
KeyRowControls makeKeyRowControls(QWidget* parent, const char* buttonName, const char* caption,
                                  const char* labelName);

/// One key of a tab of the options dialog: its button with the label that shows the binding, the
/// binding it edits in `Record` and the phrase the key capture dialog asks with. `Owner` is the
/// window or tab that keeps the two controls.
template <class Owner, class Record> struct KeyRow {
    QPushButton* Owner::*button;
    const char* buttonName;
    const char* caption;
    QLabel* Owner::*label;
    const char* labelName;
    qint16 Record::*field;
    const char* phrase;

    /// Makes the row's controls on `parent` and keeps them in `owner`.
    KeyRowControls build(Owner& owner, QWidget* parent) const {
        const KeyRowControls made = makeKeyRowControls(parent, buttonName, caption, labelName);
        owner.*button = made.button;
        owner.*label = made.label;
        return made;
    }
};

} // namespace settings
