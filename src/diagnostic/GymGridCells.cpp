/*
 * Turns a student's gymnastics profile into what a grid cell shows. The level functions pick the
 * mastery level that a column stands for, and the chip functions turn such a level into a text and
 * its colours. The two halves meet in an optional level: an empty one means that there is nothing
 * to rate, and gives a grey chip. No state is kept between calls.
 */
#include "diagnostic/GymGridCells.h"

namespace zoz::diagnostic {

namespace {

using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using gymnastics::MasteryLevel;

const QColor kNoneInk{0x94, 0xA3, 0xB8};

} // namespace

GymLevelChip gymLevelCell(std::optional<MasteryLevel> level)
{
    if (!level)
        return {QStringLiteral("—"), kNoneInk, QColor(0xF1, 0xF5, 0xF9), QColor(0xCB, 0xD5, 0xE1)};
    switch (*level) {
    case MasteryLevel::N1:
        return {QStringLiteral("N1"), QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xE2, 0xE2),
                QColor(0xFC, 0xA5, 0xA5)};
    case MasteryLevel::N2:
        return {QStringLiteral("N2"), QColor(0xD9, 0x77, 0x06), QColor(0xFE, 0xF3, 0xC7),
                QColor(0xFC, 0xD3, 0x4D)};
    case MasteryLevel::N3:
        return {QStringLiteral("N3"), QColor(0x16, 0xA3, 0x4A), QColor(0xDC, 0xFC, 0xE7),
                QColor(0x86, 0xEF, 0xAC)};
    }
    // Reached when the value matches no enumerator. Without a default label, the compiler can
    // still warn about a level that has no case.
    return {};
}

GymLevelChip overallGymLevelCell(std::optional<MasteryLevel> level)
{
    if (!level)
        return {QStringLiteral("Non Évalué"), kNoneInk, QColor(0xF1, 0xF5, 0xF9), std::nullopt};
    switch (*level) {
    case MasteryLevel::N1:
        return {QStringLiteral("Débutant (N1)"), QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2),
                std::nullopt};
    case MasteryLevel::N2:
        return {QStringLiteral("Intermédiaire (N2)"), QColor(0xB4, 0x53, 0x09), QColor(0xFE, 0xF3, 0xC7),
                std::nullopt};
    case MasteryLevel::N3:
        return {QStringLiteral("Maîtrisé (N3)"), QColor(0x15, 0x80, 0x3D), QColor(0xDC, 0xFC, 0xE7),
                std::nullopt};
    }
    return {};
}

// The last letter of the trimmed sub-header gives the index: "Diff C" yields "C", found at 2,
// hence GymDifficulty(2). The enumerators must therefore run from A to E starting at 0. An empty
// text, a lowercase letter or another character gives no level.
std::optional<MasteryLevel> gymDifficultyLevel(const gymnastics::GymStudentProfile &profile,
                                               const QString &subHeader)
{
    const QString letter = subHeader.trimmed().right(1);
    static const QString letters = QStringLiteral("ABCDE");
    const qsizetype at = letter.isEmpty() ? -1 : letters.indexOf(letter);
    if (at < 0)
        return std::nullopt;
    return profile.levelForDifficulty(GymDifficulty(at));
}

std::optional<MasteryLevel> gymFamilyLevel(const gymnastics::GymStudentProfile &profile, const QString &label)
{
    static const QList<std::pair<QString, GymFamily>> families{
        {QStringLiteral("Roulement"), GymFamily::roulements},
        {QStringLiteral("Renversement"), GymFamily::renversements},
        {QStringLiteral("Rotation"), GymFamily::rotations},
        {QStringLiteral("Attitude"), GymFamily::attitudes},
    };
    for (const auto &[name, family] : families) {
        if (name == label)
            return profile.levelForFamily(family);
    }
    // Names are compared exactly, so "Autres" and any unlisted label both end here.
    return profile.otherFamiliesLevel();
}

std::optional<MasteryLevel> gymOverallLevel(const gymnastics::GymStudentProfile &profile)
{
    // Tested first, so that an unrated student shows no level instead of whatever overallLevel()
    // makes of an empty profile.
    if (profile.masteries().isEmpty())
        return std::nullopt;
    return profile.overallLevel();
}

} // namespace zoz::diagnostic
