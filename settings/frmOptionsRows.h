#pragma once

// The options dialog's tables of controls: the key grid and the colour frames, each row with the
// controls the design places and the setting they edit. The design builds the controls from them,
// the handlers load, reset and save the settings through them.

#include "frmOptions.h"
#include "settings/BoardSettings.h"
#include "settings/KeyRow.h"

#include <QPointF>

#include <array>

namespace settings::optionRows {

using Record = BoardSettingsRecord;
using platform::PictureBox;

// The key grid's rows, in the order of the grid, row by row.
using GridKeyRow = KeyRow<frmOptions, Record>;

// One colour: its frame, the "Change" button and the preview, and the colour it edits; in the
// order of the frames, row by row.
struct ColorRow {
    const char* frameName;
    const char* frameCaption;
    QPushButton* frmOptions::*button;
    const char* buttonName;
    PictureBox* frmOptions::*preview;
    const char* previewName;
    qint32 Record::*field;
    QPointF place;
};

inline constexpr std::array<GridKeyRow, 9> KeyRows{{
    {&frmOptions::cmdStartStopClock, "cmdStartStopClock", "Start / Stop  Clock",
     &frmOptions::lblStartStopClock, "lblStartStopClock", &Record::StartStopClockKey,
     "start / stop the clock"},
    {&frmOptions::cmdSetClock, "cmdSetClock", "Set Clock", &frmOptions::lblSetClock, "lblSetClock",
     &Record::SetClockKey, "set the clock"},
    {&frmOptions::cmdResetClock, "cmdResetClock", "Reset Clock", &frmOptions::lblResetClock, "lblResetClock",
     &Record::ResetClockKey, "reset the clock"},
    {&frmOptions::cmdHome, "cmdHome", "Home", &frmOptions::lblHome, "lblHome", &Record::HomeKey,
     "change the home score"},
    {&frmOptions::cmdPeriod, "cmdPeriod", "Period", &frmOptions::lblPeriod, "lblPeriod", &Record::PeriodKey,
     "change the period"},
    {&frmOptions::cmdVisitor, "cmdVisitor", "Visitor", &frmOptions::lblVisitor, "lblVisitor",
     &Record::VisitorKey, "change the visitor score"},
    {&frmOptions::cmdBonus, "cmdBonus", "Bonus", &frmOptions::lblBonus, "lblBonus", &Record::BonusKey,
     "change the bonus key"},
    {&frmOptions::cmdPoss, "cmdPoss", "Possession", &frmOptions::lblPoss, "lblPoss", &Record::PossKey,
     "change the possession key"},
    {&frmOptions::cmdBuzzer, "cmdBuzzer", "Buzzer", &frmOptions::lblBuzzer, "lblBuzzer", &Record::BuzzerKey,
     "sound the buzzer"},
}};

inline const std::array<ColorRow, 8> ColorRows{{
    {"fraTimeFore",
     "Time Color:",
     &frmOptions::cmdTimeC,
     "cmdTimeC",
     &frmOptions::picTimeC,
     "picTimeC",
     &Record::TimeColor,
     {120, 600}},
    {"frmHomeColor",
     "Home Color:",
     &frmOptions::cmdHomeC,
     "cmdHomeC",
     &frmOptions::picHomeC,
     "picHomeC",
     &Record::HomeColor,
     {1920, 600}},
    {"frmVisitorColor",
     "Visitor Color:",
     &frmOptions::cmdVisitorC,
     "cmdVisitorC",
     &frmOptions::picVisitorC,
     "picVisitorC",
     &Record::VisitorColor,
     {3720, 600}},
    {"frmScoreColor",
     "Score Color:",
     &frmOptions::cmdScoreC,
     "cmdScoreC",
     &frmOptions::picScoreC,
     "picScoreC",
     &Record::ScoreColor,
     {120, 1560}},
    {"frmPeriodColor",
     "Period Color:",
     &frmOptions::cmdPeriodC,
     "cmdPeriodC",
     &frmOptions::picPeriodC,
     "picPeriodC",
     &Record::PeriodColor,
     {1920, 1560}},
    {"fraLedBack",
     "LED Background:",
     &frmOptions::cmdLEDB,
     "cmdLEDB",
     &frmOptions::picLEDB,
     "picLEDB",
     &Record::LEDBack,
     {3720, 1560}},
    {"frmBackColor",
     "Back Color:",
     &frmOptions::cmdBackC,
     "cmdBackC",
     &frmOptions::picBackC,
     "picBackC",
     &Record::FormBack,
     {1125, 2520}},
    {"frmBorderColor",
     "Border Color:",
     &frmOptions::cmdBorderC,
     "cmdBorderC",
     &frmOptions::picBorderC,
     "picBorderC",
     &Record::BorderColor,
     {2925, 2520}},
}};

} // namespace settings::optionRows
