#pragma once

// The keys of a key script (KeyScript.h) handed straight to a game, as the board window hands them
// on: a character as a press and a release, an arrow as a release alone (it delivers no character),
// {ENTER}, {ESC}, {BS} and {TAB} as their characters, {UNDO}, {REDO} and {REDOY} as the board's commands.

#include "game/FixedKeys.h"
#include "game/Game.h"

#include <QChar>
#include <QString>

inline void playKeys(board::Game& game, const QString& script) {
    const auto press = [&](qint16 ascii, qint16 keyCode) {
        game.keyPress(ascii);
        game.keyUp(keyCode);
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] != u'{') {
            const QChar c = script[i];
            press(qint16(c.unicode()), qint16(c.toUpper().unicode()));
            continue;
        }
        const qsizetype end = script.indexOf(u'}', i);
        const QString name = script.mid(i + 1, end - i - 1);
        i = end;
        if (name == u"ENTER")
            press(board::FixedKey::Enter, board::FixedKey::Enter);
        else if (name == u"ESC")
            press(board::FixedKey::Esc, board::FixedKey::Esc);
        else if (name == u"BS")
            press(8, 8); // Backspace's character and key code, which no fixed key names
        else if (name == u"TAB")
            press(9, 9); // Tab's
        else if (name == u"LEFT")
            game.keyUp(board::ArrowKey::Left);
        else if (name == u"UP")
            game.keyUp(board::ArrowKey::Up);
        else if (name == u"RIGHT")
            game.keyUp(board::ArrowKey::Right);
        else if (name == u"DOWN")
            game.keyUp(board::ArrowKey::Down);
        else if (name == u"UNDO")
            game.apply(board::command::Undo{});
        else if (name == u"REDO" || name == u"REDOY")
            game.apply(board::command::Redo{});
        else if (name == u"NEWGAME")
            game.apply(board::command::NewGame{});
        else
            qFatal("playKeys: no key named %s", qPrintable(name));
    }
}
