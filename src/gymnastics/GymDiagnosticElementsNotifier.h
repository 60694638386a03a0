#pragma once

#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoz::gymnastics {

struct GymDiagnosticElementsState
{
    GymRatings ratings; // the working copy: what the sheet shows and edits
    QString query;      // as typed, not trimmed
    QString familyFilter = QStringLiteral("Tous");
    QString difficultyFilter = QStringLiteral("Toutes");
    QString error; // the last change that could not be saved
};

// What the opener does with one change: store the level of the element id, or clear it (nothing).
// The sheet waits for the returned future; a failed future means the change was not saved.
using GymElementChange = std::function<QFuture<void>(const QString &elementId, std::optional<MasteryLevel>)>;

// The state of one student's element sheet. It writes nothing itself: every change goes to the
// opener's action.
class GymDiagnosticElementsNotifier : public QObject
{
    Q_OBJECT
public:
    GymDiagnosticElementsNotifier(data::StudentRecord student, GymRatings ratings, GymElementChange onChange,
                                  QObject *parent = nullptr);

    const GymDiagnosticElementsState &state() const { return m_state; }
    const data::StudentRecord &student() const { return m_student; }

    // The chips' filter values in their order; "Tous" and "Toutes" keep everything.
    static QStringList familyChips();
    static QStringList difficultyChips();
    static QString difficultyChipLabel(const QString &value);

    void setQuery(const QString &query);
    void setFamilyFilter(const QString &filter);
    void setDifficultyFilter(const QString &filter);

    // The catalogue elements the filters let through, in catalogue order.
    QList<const GymElement *> shownElements() const;
    bool isShown(const GymElement &element) const;
    // The rating under the element's id, else under its short label.
    std::optional<MasteryLevel> ratingOf(const GymElement &element) const;
    // Every entry of the working ratings, known element or not.
    int ratedCount() const { return int(m_state.ratings.size()); }

    QString badgeText() const;
    QString massarLine() const;
    QString totalLine() const;

    // The tapped level, or nothing when it is the level already stored under the id; shown at
    // once, then handed to the opener. A change the opener could not save is taken back.
    QFuture<void> setElementLevel(const QString &elementId, MasteryLevel tapped);

Q_SIGNALS:
    void changed();

private:
    void setRating(const QString &elementId, std::optional<MasteryLevel> level);

    data::StudentRecord m_student;
    GymElementChange m_onChange;
    GymDiagnosticElementsState m_state;
};

// "N1" "Faible", "N2" "Moyen", "N3" "Bien".
QString masteryWord(MasteryLevel level);

} // namespace zoz::gymnastics
