#pragma once

#include "GameCommand.h"
#include "GameState.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace settings {
struct BoardSettingsRecord;
}

namespace board {

/// The command being typed on the keyboard: set by the command keys, cleared by Enter and space.
struct KeyEntry {
    board::EntryMode EntryMode = board::EntryMode::None;
    board::EntryOp EntryOp = board::EntryOp::None;
    QString EntryText; ///< digits and periods typed so far; no length limit
};

/// The keyboard's command language: keys in, commands out. It owns the entry being typed, reads the
/// bindings from the settings record (which must outlive it and may be replaced in place) and knows
/// the fixed keys. It changes no game: what a key completes is handed back as a GameCommand for
/// Game::apply, so that a key and a control page's command take the same path.
class KeyInterpreter {
public:
    /// What a key did besides the command it completed.
    enum class Request { None, Options, StartScreen };
    struct Outcome {
        std::optional<GameCommand> command;
        /// The options key or Esc: the window is to show the options dialog or the start screen.
        Request request = Request::None;
        /// The entry (mode, operator or text) has changed.
        bool entryChanged = false;
    };

    explicit KeyInterpreter(const settings::BoardSettingsRecord& settings) : m_settings(settings) {}

    /// A character key: command keys, operators, digits, Enter and space.
    Outcome keyPress(qint16 keyAscii);
    /// A released key: the arrows after the bonus, possession, foul or timeout key.
    Outcome keyUp(qint16 keyCode);

    const KeyEntry& entry() const { return m_entry; }

private:
    /// The command Enter completes, if the entry is complete.
    std::optional<GameCommand> entered() const;
    /// The typed operator and number, when both are there.
    std::optional<command::Typed> typed() const;
    void clear();

    const settings::BoardSettingsRecord& m_settings;
    KeyEntry m_entry;
};

/// The side an arrow picks after the bonus or possession key: left home, right visitor, down none,
/// up both (only where both sides may light); nullopt for any other key.
std::optional<IndicatorSides> arrowSides(qint16 keyCode, bool bothAllowed);

} // namespace board
