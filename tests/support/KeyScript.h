#pragma once

// Keys for a test written as text: every character is typed as it is, and a name in braces is the
// key of that name: {ENTER}, {ESC}, {BS}, {TAB}, {BACKTAB} (Shift+Tab), {LEFT}, {UP}, {RIGHT}, {DOWN}, {F2},
// {SHIFT}, and the chords {UNDO} Ctrl+Z, {REDO} Ctrl+Shift+Z, {REDOY} Ctrl+Y, {NEWGAME} Ctrl+N.

#include <QKeyCombination>
#include <QMap>
#include <QString>
#include <QTestEventList>

inline QTestEventList keys(const QString& script) {
    static const QMap<QString, QKeyCombination> named{{"ENTER", Qt::Key_Return},
                                                      {"ESC", Qt::Key_Escape},
                                                      {"BS", Qt::Key_Backspace},
                                                      {"TAB", Qt::Key_Tab},
                                                      {"BACKTAB", Qt::SHIFT | Qt::Key_Backtab},
                                                      {"LEFT", Qt::Key_Left},
                                                      {"UP", Qt::Key_Up},
                                                      {"RIGHT", Qt::Key_Right},
                                                      {"DOWN", Qt::Key_Down},
                                                      {"F2", Qt::Key_F2},
                                                      {"SHIFT", Qt::Key_Shift},
                                                      {"UNDO", Qt::CTRL | Qt::Key_Z},
                                                      {"REDO", Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
                                                      {"REDOY", Qt::CTRL | Qt::Key_Y},
                                                      {"NEWGAME", Qt::CTRL | Qt::Key_N}};
    QTestEventList list;
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == u'{') {
            const qsizetype end = script.indexOf(u'}', i);
            const QKeyCombination key = named.value(script.mid(i + 1, end - i - 1));
            list.addKeyClick(key.key(), key.keyboardModifiers());
            i = end;
        } else {
            list.addKeyClick(script[i].toLatin1());
        }
    }
    return list;
}
