#pragma once

namespace problems {
class ProblemReporter;
}

namespace settings {

/// The game report's settings, kept in the section "Report" of the settings file.
struct ReportSettings {
    /// Writes the game's report by itself when the operator closes the board or starts a fresh game,
    /// and keeps the game's log beside the kept game. Off unless switched on: off, the program writes
    /// nothing for the report unless asked.
    bool WriteOnClose = false;

    bool operator==(const ReportSettings&) const = default;
};

/// Reads the section ("WriteOnClose" true or false). A value that cannot be used gives the default,
/// and says so on standard error once in a run; a missing one gives the default quietly.
ReportSettings LoadReportSettings(problems::ProblemReporter* problems = nullptr);
/// Writes the section. A store without it keeps it out while the setting is off, so that the file
/// stays as a program without the setting writes it.
void SaveReportSettings(const ReportSettings& settings);

} // namespace settings
