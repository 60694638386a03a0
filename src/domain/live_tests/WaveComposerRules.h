#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QSet>
#include <QString>

namespace zoz::livetests {

// The composers of the shuttle run and the sprint: who is listed, in which order, and who the
// quick selections pick. Exempted students are never listed, picked or counted as untested.
enum class GenderFilter { all, boys, girls };

// A number read as a whole number; 999 when absent or not a whole number.
int numberOrder(const std::optional<QString> &numero);
bool matchesFilter(const data::StudentRecord &student, GenderFilter filter);
// "Garçon" or "Fille".
QString genderLabel(const data::StudentRecord &student);

// The students not exempted that pass the filter, untested first, then in number order.
QList<data::StudentRecord> composerList(const QList<data::StudentRecord> &students,
                                        const QSet<qint64> &tested, GenderFilter filter);

enum class QuickSelection { untested, untestedBoys, untestedGirls, none };
// Whatever the filter shows: the whole class's students that match.
QSet<qint64> quickSelection(const QList<data::StudentRecord> &students, const QSet<qint64> &tested,
                            QuickSelection kind);

// The students not exempted who have no result yet.
int untestedCount(const QList<data::StudentRecord> &students, const QSet<qint64> &tested);

// The selected students in number order (the shuttle run's board).
QList<data::StudentRecord> selectionInNumberOrder(const QList<data::StudentRecord> &students,
                                                  const QSet<qint64> &selection);
// The selected students in the class's order (a sprint wave).
QList<data::StudentRecord> selectionInClassOrder(const QList<data::StudentRecord> &students,
                                                 const QSet<qint64> &selection);
// A new sprint wave: the first four students of the class neither exempted nor tested.
QSet<qint64> sprintPreselection(const QList<data::StudentRecord> &students, const QSet<qint64> &tested);

// "k coureur(s) sélectionné(s)".
QString selectedRunnersText(int count);
// The row title: "N° " + number (else the 1-based place in the list) + " · " + name.
QString composerRowTitle(const data::StudentRecord &student, int place);

inline constexpr int kSprintWaveMax = 5;

} // namespace zoz::livetests
