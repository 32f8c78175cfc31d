#include "KeyRow.h"

#include "platform/widgets/Builders.h"

#include <QLabel>
#include <QPushButton>

namespace settings {

KeyRowControls makeKeyRowControls(QWidget* parent, const char* buttonName, const char* caption,
                                  const char* labelName) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(buttonName));
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    platform::setSingleBorder(*label);
    return {button, label};
}

} // namespace settings
