#include "ReportSettings.h"

#include "BoardSettings.h"
#include "platform/core/SettingsStore.h"
#include "problems/ProblemReporter.h"

#include <QAtomicInt>

namespace settings {

namespace {

std::optional<QString> storedWriteOnClose() {
    return platform::FindSetting(QString::fromLatin1(SettingsApplication), QStringLiteral("Report"),
                                 QStringLiteral("WriteOnClose"));
}

} // namespace

ReportSettings LoadReportSettings(problems::ProblemReporter* problems) {
    ReportSettings s;
    const std::optional<QString> text = storedWriteOnClose();
    if (!text) return s;
    const QString t = text->trimmed().toLower();
    if (t == u"true" || t == u"1") {
        s.WriteOnClose = true;
    } else if (t != u"false" && t != u"0") {
        static QAtomicInt told;
        if (told.testAndSetRelaxed(0, 1))
            problems::report(problems, QStringLiteral("Tallyrun: the report setting WriteOnClose is \"%1\", "
                                                      "neither true nor false; it stays off.")
                                           .arg(*text));
    }
    return s;
}

void SaveReportSettings(const ReportSettings& s) {
    if (!s.WriteOnClose && !storedWriteOnClose()) return;
    platform::SaveSetting(QString::fromLatin1(SettingsApplication), QStringLiteral("Report"),
                          QStringLiteral("WriteOnClose"),
                          s.WriteOnClose ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace settings
