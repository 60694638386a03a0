#pragma once

#include "domain/gymnastics/GymStudentProfile.h"

#include <QList>
#include <QString>

namespace zoz::interpretation {

enum class GymGenderMode { mixed, separated };
enum class GymGroupingStrategy { deficitsByFamily, homogeneousMastery };

// "GymGenderMode.mixed", "GymGroupingStrategy.deficitsByFamily".
QString gymGenderModeName(GymGenderMode mode);
QString gymGroupingStrategyName(GymGroupingStrategy strategy);

// The labels of an option, by the place that shows them; an empty text where the place shows none.
struct GymOptionLabels
{
    QString button;
    QString buttonSubLabel;
    QString orientationHint;
    QString pdf;
    QString copiedText;
};
GymOptionLabels gymOptionLabels(GymGenderMode mode);
GymOptionLabels gymOptionLabels(GymGroupingStrategy strategy);

// One proposed workshop: a group of students with its pedagogical aim.
struct GymWorkshop
{
    QString id;         // group code + suffix: "M_renv"
    QString title;      // "[Mixte] Atelier Renversements & Appuis Renversés"
    QString groupLabel; // "Mixte", "Garçons", "Filles"
    QString objective;
    QString focus;
    QList<gymnastics::GymStudentProfile> students; // in the order of the input profiles
    quint32 color = 0;                             // ARGB
};

// Forms workshops from the diagnostic profiles of a class; every operation is pure.
class GymWorkshopGenerator
{
public:
    // Nothing for no profile. In separated mode the boys' workshops come first, then the girls';
    // a student is a girl when data::isGirl reads the gender so, else a boy.
    static QList<GymWorkshop> generate(GymGenderMode genderMode, GymGroupingStrategy strategy,
                                       const QList<gymnastics::GymStudentProfile> &profiles);
    static QList<GymWorkshop> generateForGroup(const QString &groupLabel, const QString &groupCode,
                                               GymGroupingStrategy strategy,
                                               const QList<gymnastics::GymStudentProfile> &profiles);
    // A student with no rated element is in no workshop of either strategy (notEvaluated lists
    // him); "small" counts the evaluated ones.
    // Acquisition, consolidation and perfection by overall level; a group under 6 students gets
    // all three, a larger one only those with members.
    static QList<GymWorkshop> masteryLevelWorkshops(const QString &groupLabel, const QString &groupCode,
                                                    const QList<gymnastics::GymStudentProfile> &profiles);
    // Inversions, rolls, attitudes (first family at N1, in that order), then family perfection,
    // which is left out only when it is empty and another workshop was added.
    static QList<GymWorkshop> deficientFamilyWorkshops(const QString &groupLabel, const QString &groupCode,
                                                       const QList<gymnastics::GymStudentProfile> &profiles);
    // The profiles with no rated element, in input order.
    static QList<gymnastics::GymStudentProfile>
    notEvaluated(const QList<gymnastics::GymStudentProfile> &profiles);
    // Takes the student (by student id) out of every workshop and appends it to the first one
    // whose id is targetId.
    static void moveStudent(const gymnastics::GymStudentProfile &profile, const QString &targetId,
                            QList<GymWorkshop> &workshops);

    // A gender group under this size is small.
    static constexpr int kSmallGroupLimit = 6;
};

} // namespace zoz::interpretation
