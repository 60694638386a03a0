/*
 * Builds a ready-made class for the comparison tests and reads a written PDF back as text.
 * sampleClass assembles students and routines through the two small builders above it and keys the
 * diagnostic and routine maps by student id. The screen and report tests work out their expected
 * figures from these numbers, so a changed score here changes expected texts in both. layoutText
 * needs the external pdftotext tool.
 */
#pragma once

#include "../export_kit/ExternalTools.h"
#include "domain/gymnastics/GymBilanComparison.h"

// Small classes for the comparison's screen and report.
namespace gymbilan {

inline zoz::data::StudentRecord student(qint64 id, const QString &name, const QString &number,
                                        const QString &gender)
{
    zoz::data::StudentRecord s;
    s.id = id;
    s.name = name;
    // An empty number leaves numero unset instead of storing an empty text.
    if (!number.isEmpty())
        s.numero = number;
    s.gender = gender;
    return s;
}

inline zoz::data::GymRoutineEval routine(qint64 studentId, double difficulty, double families, double extra,
                                         double execution, bool lycee)
{
    zoz::data::GymRoutineEval r;
    r.studentId = studentId;
    r.difficultyScore = difficulty;
    r.specificFamiliesScore = families;
    if (lycee)
        r.seriesBonus = extra;
    else
        r.flowScore = extra;
    r.executionScore = execution;
    // Only one of seriesBonus and flowScore is filled, but extra counts in the total either way:
    // 4.0 + 1.5 + 3.0 + 1.6 = 10.1 for a collège level, and 7.5 when a lycée bonus of 0.4 takes
    // the place of 3.0.
    r.totalMotorScore = difficulty + families + extra + execution;
    r.smallFaults = 2;
    r.falls = 1;
    r.performedElementIds = {QStringLiteral("roul_av_a"), QStringLiteral("renv_chandelle_a")};
    return r;
}

// Three students, one of them with an Arabic name and one without routine when routines is false.
inline zoz::gymnastics::GymBilanInputs sampleClass(const QString &className, const QString &level,
                                                   bool routines = true)
{
    using zoz::data::MasteryLevel;
    zoz::gymnastics::GymBilanInputs in;
    in.className = className;
    in.level = level;
    in.cycleLabel = QStringLiteral("Cycle 2 - Gymnastique au sol (S1)");
    in.students = {student(11, QStringLiteral("Benali Amal"), QStringLiteral("1"), QStringLiteral("F")),
                   student(12, QStringLiteral("أمين العلوي"), QStringLiteral("2"), QStringLiteral("M")),
                   student(13, QStringLiteral("Karim Idrissi"), QStringLiteral("3"), QStringLiteral("M"))};
    // Set by hand and not derived from students, so a change to the list above needs one here too.
    in.boysCount = 2;
    in.girlsCount = 1;
    in.diagnostic.insert(11, {{QStringLiteral("roul_av_a"), MasteryLevel::N1}});
    in.diagnostic.insert(12, {{QStringLiteral("roul_av_a"), MasteryLevel::N3}});
    const bool lycee = zoz::gymnastics::GymBilanComparison::isLyceeLevel(level);
    // Student 13 has neither a diagnostic nor a routine in either case. Without routines the two
    // diagnostics stay, so estimates can still be shown.
    if (routines) {
        in.routines.insert(11, routine(11, 4.0, 1.5, lycee ? 0.4 : 3.0, 1.6, lycee));
        in.routines.insert(12, routine(12, 3.0, 1.0, 0.0, 1.2, lycee));
    }
    return in;
}

// pdftotext -layout of the whole file, direction marks removed and spacing folded, so a table
// row reads as one line.
inline QString layoutText(const QString &pdfPath)
{
    // The final "-" makes pdftotext write to standard output, which is where run.out takes the
    // text from.
    const ToolRun run =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                              QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    return normalizedExtract(QString::fromUtf8(run.out)).simplified();
}

} // namespace gymbilan
