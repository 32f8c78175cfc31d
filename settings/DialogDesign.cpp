#include "DialogDesign.h"

#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace settings {

void setUpDialog(QWidget& dialog, const QString& caption, double widthTwips, double heightTwips) {
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(platform::pixels(widthTwips), platform::pixels(heightTwips));
    dialog.setFont(platform::designFont(QStringLiteral("Arial"), 8.25, dialog));
}

void place(QWidget& widget, const QRectF& twips, QPoint origin) {
    widget.setGeometry(platform::pixelRect(twips).translated(-origin));
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRectF& twips,
                        QPoint origin) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    place(*button, twips, origin);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRectF& twips, const QString& family,
                  double points, QPoint origin) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (!family.isEmpty()) label->setFont(platform::designFont(family, points, *label));
    place(*label, twips, origin);
    return label;
}

void setSingleBorder(QLabel& label) {
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(1);
}

} // namespace settings
