// The key capture dialog's design: the question, the refusal in red (hidden until a key is
// refused) and the Cancel button, with their places in twips and fonts.

#include "frmChooseKey.h"
#include "platform/widgets/Builders.h"

#include <QLabel>
#include <QPushButton>

namespace settings {

using platform::makeButton;
using platform::makePlainLabel;

void frmChooseKey::createDesign() {
    setObjectName(QStringLiteral("frmChooseKey"));
    platform::setUpDialog(*this, QStringLiteral("Choose Key"), 4680, 2625);

    lblChoose = makePlainLabel(this, QStringLiteral("lblChoose"), {120, 120, 4335, 855},
                               QStringLiteral("Times New Roman"), 18);
    lblChoose->setWordWrap(true);
    lblChoose->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblUsed =
        makePlainLabel(this, QStringLiteral("lblUsed"), {53, 1080, 4575, 855}, QStringLiteral("Arial"), 18);
    lblUsed->setText(QStringLiteral("This key is already in use, please choose another."));
    lblUsed->setWordWrap(true);
    lblUsed->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette red = lblUsed->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblUsed->setPalette(red);
    lblUsed->hide();

    cmdCancel =
        makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), {1733, 2160, 1215, 375});
    cmdCancel->setDefault(true);
}

} // namespace settings
