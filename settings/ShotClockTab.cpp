#include "ShotClockTab.h"

#include "KeyChoice.h"
#include "KeyLabels.h"
#include "KeyRow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace settings {

namespace {

QString fileCaption(const QString& path) {
    return path.isEmpty() ? QStringLiteral("[Standard Shot Clock Sound]") : BuzzerFileCaption(path);
}

} // namespace

ShotClockTab::ShotClockTab(ChooseKey chooseKey, ChooseFile chooseFile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabShotClock"));
    auto* grid = new QGridLayout(this);
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    chkShotClock = named(new QCheckBox(QStringLiteral("Show a shot clock"), this), "chkShotClock");
    grid->addWidget(chkShotClock, 0, 0, 1, 4);

    const auto period = [&](int row, const QString& caption, const char* name) {
        grid->addWidget(new QLabel(caption, this), row, 0, 1, 3);
        auto* box = named(new QSpinBox(this), name);
        box->setRange(1, ShotClockSettings::LongestPeriod);
        box->setSuffix(QStringLiteral(" s"));
        grid->addWidget(box, row, 3);
        return box;
    };
    spnFullPeriod = period(1, QStringLiteral("Full period:"), "spnFullPeriod");
    spnShortPeriod = period(2, QStringLiteral("Short reset:"), "spnShortPeriod");
    // The short reset is never longer than the full period.
    connect(spnFullPeriod, &QSpinBox::valueChanged, spnShortPeriod, &QSpinBox::setMaximum);
    chkTenths = named(new QCheckBox(QStringLiteral("Tenths in the last 5 seconds"), this), "chkTenths");
    grid->addWidget(chkTenths, 3, 0, 1, 4);

    using TabKeyRow = KeyRow<ShotClockTab, ShotClockSettings>;
    static constexpr TabKeyRow KeyRows[] = {
        {&ShotClockTab::cmdShotFull, "cmdShotFull", "Reset Full", &ShotClockTab::lblShotFull, "lblShotFull",
         &ShotClockSettings::ResetFullKey, "reset the shot clock to its full period"},
        {&ShotClockTab::cmdShotShort, "cmdShotShort", "Reset Short", &ShotClockTab::lblShotShort,
         "lblShotShort", &ShotClockSettings::ResetShortKey, "reset the shot clock to its short value"},
        {&ShotClockTab::cmdShotDark, "cmdShotDark", "Dark / Lit", &ShotClockTab::lblShotDark, "lblShotDark",
         &ShotClockSettings::DarkKey, "set the shot clock dark or lit"},
        {&ShotClockTab::cmdShotStartStop, "cmdShotStartStop", "Start / Stop", &ShotClockTab::lblShotStartStop,
         "lblShotStartStop", &ShotClockSettings::StartStopKey, "start or stop the shot clock on its own"},
        {&ShotClockTab::cmdShotSet, "cmdShotSet", "Set Time", &ShotClockTab::lblShotSet, "lblShotSet",
         &ShotClockSettings::SetKey, "set the shot clock to a typed time"},
        {&ShotClockTab::cmdShotAddSecond, "cmdShotAddSecond", "+1 s", &ShotClockTab::lblShotAddSecond,
         "lblShotAddSecond", &ShotClockSettings::AddSecondKey, "add a second to the shot clock"},
        {&ShotClockTab::cmdShotTakeSecond, "cmdShotTakeSecond", "-1 s", &ShotClockTab::lblShotTakeSecond,
         "lblShotTakeSecond", &ShotClockSettings::TakeSecondKey, "take a second off the shot clock"},
        {&ShotClockTab::cmdShotHorn, "cmdShotHorn", "Horn", &ShotClockTab::lblShotHorn, "lblShotHorn",
         &ShotClockSettings::HornKey, "sound the shot clock's horn"},
    };
    // Four keys to a line, each with its binding below it.
    constexpr int PerLine = 4;
    for (int i = 0; i < int(std::size(KeyRows)); ++i) {
        const TabKeyRow& row = KeyRows[i];
        const KeyRowControls made = row.build(*this, this);
        grid->addWidget(made.button, 4 + i / PerLine * 2, i % PerLine);
        grid->addWidget(made.label, 5 + i / PerLine * 2, i % PerLine);
        connect(made.button, &QPushButton::clicked, this, [this, chooseKey, row, label = made.label] {
            const ShotClockSettings shown = pending();
            chooseKey(label, m_saved.*row.field, QString::fromUtf8(row.phrase), shown.keys());
        });
    }
    cmdShotBuzzerSound =
        named(new QPushButton(QStringLiteral("Change Shot Clock Sound..."), this), "cmdShotBuzzerSound");
    grid->addWidget(cmdShotBuzzerSound, 8, 0, 1, PerLine);
    lblShotBFile = named(new QLabel(this), "lblShotBFile");
    lblShotBFile->setAlignment(Qt::AlignCenter);
    lblShotBFile->setFrameShape(QFrame::Box);
    lblShotBFile->setTextFormat(Qt::PlainText);
    grid->addWidget(lblShotBFile, 9, 0, 1, PerLine);
    connect(cmdShotBuzzerSound, &QPushButton::clicked, this, [this, chooseFile] {
        const QString path = chooseFile();
        if (path.isEmpty() || !QFileInfo(path).isFile()) return;
        PendingBuzzerFile = path;
        lblShotBFile->setText(fileCaption(PendingBuzzerFile));
    });
    grid->setRowStretch(10, 1);
}

void ShotClockTab::load(const ShotClockSettings& saved) {
    m_saved = saved;
    chkShotClock->setChecked(saved.Enabled);
    spnFullPeriod->setValue(saved.FullPeriod);
    spnShortPeriod->setMaximum(saved.FullPeriod);
    spnShortPeriod->setValue(saved.ShortPeriod);
    chkTenths->setChecked(saved.TenthsBelowFive);
    lblShotFull->setText(keyText(saved.ResetFullKey));
    lblShotShort->setText(keyText(saved.ResetShortKey));
    lblShotDark->setText(keyText(saved.DarkKey));
    lblShotStartStop->setText(keyText(saved.StartStopKey));
    lblShotSet->setText(keyText(saved.SetKey));
    lblShotAddSecond->setText(keyText(saved.AddSecondKey));
    lblShotTakeSecond->setText(keyText(saved.TakeSecondKey));
    lblShotHorn->setText(keyText(saved.HornKey));
    PendingBuzzerFile = saved.BuzzerFile;
    lblShotBFile->setText(fileCaption(PendingBuzzerFile));
}

ShotClockSettings ShotClockTab::pending() const {
    ShotClockSettings s;
    s.Enabled = chkShotClock->isChecked();
    s.FullPeriod = qint16(spnFullPeriod->value());
    s.ShortPeriod = qint16(spnShortPeriod->value());
    s.TenthsBelowFive = chkTenths->isChecked();
    s.BuzzerFile = PendingBuzzerFile;
    s.ResetFullKey = keyOf(lblShotFull);
    s.ResetShortKey = keyOf(lblShotShort);
    s.DarkKey = keyOf(lblShotDark);
    s.StartStopKey = keyOf(lblShotStartStop);
    s.SetKey = keyOf(lblShotSet);
    s.AddSecondKey = keyOf(lblShotAddSecond);
    s.TakeSecondKey = keyOf(lblShotTakeSecond);
    s.HornKey = keyOf(lblShotHorn);
    return s;
}

QList<qint16> ShotClockTab::keysInUse() const {
    return shotClockKeysInUse(pending());
}

} // namespace settings
