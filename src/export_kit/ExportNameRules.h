#pragma once

#include <QString>

namespace zoz::exportkit {

// What kind of report an export writes; only physicalTests and levelAnalytics change the folder.
enum class ExportFolderType {
    attendance,
    conceptual,
    cycleBilan,
    cycleDiagnostic,
    synthesis,
    physicalTests,
    levelAnalytics
};

// "ExportFolderType." + the value name.
QString exportFolderTypeName(ExportFolderType type);

inline constexpr int kMaxFileNameLength = 120;

// The name with \ / : * ? " < > | and control characters replaced by "_", trimmed, capped at
// 120 characters (an extension is kept), a Windows device name (CON, COM1...) made harmless;
// empty when nothing usable is left (blank, only dots, "." or "..").
QString cleanFileName(const QString &text);
// cleanFileName, or "Sans_Nom" when nothing usable is left: always a safe, non-empty name.
QString sanitizeFileName(const QString &text);

// The folder of a school level: the level as given when usable, else guessed from the class
// name ("2 bac sp 1" -> "2BAC", "TCS 3" -> "TC"), else "TC".
QString levelFolderName(const QString &level, const QString &className = {});

// The activity of a cycle label: "Cycle 2 - Handball (S1)" -> "Handball"; a label without a
// hyphen is the activity itself.
QString activityFromCycleLabel(const QString &cycleLabel);

} // namespace zoz::exportkit
