#pragma once

#include "domain/diagnostic/TemporaryGroup.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QColor>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace zoz::app {
class AppRouter;
class ChoiceGroup;
class LocalMutationPort;
class StudentGridView;
} // namespace zoz::app

namespace zoz::endurance {
struct LapTimingRequest;
}

namespace zoz::assessment {

struct AssessmentDisplay;
class EvaluationSaveWarningDialog;
struct IncompleteEvaluationReport;
class TwoGroupsDialog;

// The pieces the evaluation screens of a class build and show alike.

void showSnack(QWidget *anchor, const QString &text, std::chrono::milliseconds duration,
               std::optional<QColor> background = std::nullopt);

// The coloured banner over the grid, and the warning line under it.
QLabel *bannerLabel(const QColor &color, QWidget *parent);
QLabel *noticeLabel(QWidget *parent);
// "Sport : <activity> · <class>".
QString bannerText(const QString &sportName, const std::optional<data::Classroom> &classroom);
void showNotice(QLabel *notice, const std::optional<QString> &text);

// The grid's fixed name column and header row, scrolled by pixels.
void setUpEvaluationGrid(app::StudentGridView *grid, int nameWidth, int rowHeight, int headerHeight);

// The toolbar's order ("N° / Nom", "Groupe") and gender ("Genre : Tous", "Garçons (M)",
// "Filles (F)") choices, their segments made by segment and put in row. chosen gets the display's
// value: "default" or "group"; "all", "M" or "F".
using SegmentMaker = QPushButton *(*)(const QString &text, app::ChoiceGroup *group, QWidget *parent);
// A segment of group, white with a line, filled in checked when chosen; shape gives its padding,
// corners and size.
QPushButton *segmentButton(const QString &text, app::ChoiceGroup *group, QWidget *parent,
                           const QString &shape, const QColor &checked);
app::ChoiceGroup *addSortChoice(QBoxLayout *row, QWidget *toolbar, SegmentMaker segment,
                                const std::function<void(const QString &)> &chosen);
app::ChoiceGroup *addGenderChoice(QBoxLayout *row, QWidget *toolbar, SegmentMaker segment,
                                  const std::function<void(const QString &)> &chosen);
// The photo switch's tip and the choices' segments as the display has them.
void showDisplayChoices(QToolButton *photos, app::ChoiceGroup *sort, app::ChoiceGroup *gender,
                        const AssessmentDisplay &display);

// "Afficher 2 Groupes" and the snack of its answer. apply takes the answer and is false when the
// screen has nothing to apply it to; render shows the filter's selection again.
struct TwoGroupsHooks
{
    std::function<bool(const QStringList &names)> apply;
    std::function<int()> visibleCount;
    std::function<void()> render;
};
// Null, after a snack, with fewer than two groups.
TwoGroupsDialog *openTwoGroupsPicker(QWidget *screen, const QList<diagnostic::TemporaryGroup> &groups,
                                     const AssessmentDisplay &display, const QColor &accent,
                                     const TwoGroupsHooks &hooks);
// The snack after the group formation applied its groups.
void snackFormedGroups(QWidget *screen, qsizetype count, const QColor &color);

// "Enregistrer tout": a snack without a loaded cycle; else check() and, when some present
// students are left, the warning whose "Enregistrer quand même" saves with the report; else the
// save at once. The warning while it is shown, else null.
EvaluationSaveWarningDialog *
confirmBeforeSave(QWidget *screen, bool canSave, const std::function<IncompleteEvaluationReport()> &check,
                  const std::function<void(const std::optional<IncompleteEvaluationReport> &)> &save);

// Back to the page below, else to location.
void goBackOr(app::AppRouter *router, const QString &location);

// The lap timing sheet of the student of that id among students; true once it saved.
bool openLapTimingOf(QWidget *screen, endurance::LapTimingRequest request,
                     const QList<data::StudentRecord> &students, qint64 studentId,
                     app::LocalMutationPort *mutations);

} // namespace zoz::assessment
