/*
 * Holds the widgets, texts and decisions that evaluation screens share as free functions, which
 * keep no state between calls. The toolbar choices turn a pressed segment into a display value,
 * and showDisplayChoices turns the display back into the current segments, both through the same
 * value lists. The two-groups picker and the save check open a dialog without waiting, so their
 * results arrive later through the callbacks they were given. The remaining functions style labels
 * and the grid, leave the screen or open the lap timing of one student.
 */
#include "assessment/EvaluationScreenParts.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/EvaluationSaveWarningDialog.h"
#include "assessment/TwoGroupsDialog.h"
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/assessment/ScoreGrid.h"
#include "endurance/LapTiming.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace zoz::assessment {

namespace {

// A value's position is its segment's id: addChoice reads the value at the pressed id and
// showDisplayChoices looks the position up. The order must therefore match the texts given in
// addSortChoice and addGenderChoice.
const QStringList kSortModes{QStringLiteral("default"), QStringLiteral("group")};
const QStringList kGenders{QStringLiteral("all"), QStringLiteral("M"), QStringLiteral("F")};

app::ChoiceGroup *addChoice(QBoxLayout *row, QWidget *toolbar, SegmentMaker segment, const QStringList &texts,
                            const QStringList &values, const std::function<void(const QString &)> &chosen)
{
    auto *group = new app::ChoiceGroup(toolbar);
    // The segment function has to add the button to group itself, as segmentButton does; here it
    // only goes into the row.
    for (const QString &text : texts)
        row->addWidget(segment(text, group, toolbar));
    // values and chosen are captured by copy because the connection outlives this call. A negative
    // id carries no choice and would be out of range for at(). With kGenders, id 1 passes "M" on.
    QObject::connect(group, &app::ChoiceGroup::chosen, group, [values, chosen](int id) {
        if (id >= 0)
            chosen(values.at(id));
    });
    return group;
}

} // namespace

void showSnack(QWidget *anchor, const QString &text, std::chrono::milliseconds duration,
               std::optional<QColor> background)
{
    app::SnackOptions options;
    options.duration = duration;
    options.background = background;
    app::SnackBar::show(anchor, text, options);
}

QLabel *bannerLabel(const QColor &color, QWidget *parent)
{
    auto *banner = new QLabel(parent);
    // Plain text keeps Qt from reading markup in a class or sport name.
    banner->setTextFormat(Qt::PlainText);
    banner->setWordWrap(true);
    banner->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 10px;"
                                         " padding: 8px 14px; font-weight: 800; font-size: 15px; }")
                              .arg(color.name()));
    return banner;
}

QLabel *noticeLabel(QWidget *parent)
{
    auto *notice = new QLabel(parent);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::warning.name()));
    return notice;
}

QString bannerText(const QString &sportName, const std::optional<data::Classroom> &classroom)
{
    QString banner = QStringLiteral("Sport : ") + displayActivityName(sportName);
    if (classroom)
        banner += QStringLiteral(" · ") + classroom->name;
    return banner;
}

void showNotice(QLabel *notice, const std::optional<QString> &text)
{
    // Visibility follows the optional, not its text: nullopt clears and hides the label, while a
    // set but empty string leaves it visible.
    notice->setText(text.value_or(QString()));
    notice->setVisible(text.has_value());
}

void setUpEvaluationGrid(app::StudentGridView *grid, int nameWidth, int rowHeight, int headerHeight)
{
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->verticalHeader()->setFixedWidth(nameWidth);
    // Fixed mode stops the user from dragging row borders, so the default section size set next
    // decides the row height.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setFixedHeight(headerHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    grid->setWordWrap(false);
}

QPushButton *segmentButton(const QString &text, app::ChoiceGroup *group, QWidget *parent,
                           const QString &shape, const QColor &checked)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setProperty("kind", QStringLiteral("segment"));
    // This arg() fills all four places in one pass, so a percent sign inside shape is not taken
    // for a place. shape stands before the border rule and must therefore be complete
    // declarations, each closed by a semicolon.
    button->setStyleSheet(
        QStringLiteral("QPushButton { %4 border: 1px solid %1; background: white; color: %2;"
                       " font-weight: 600; }"
                       "QPushButton:checked { background: %3; color: white; }")
            .arg(app::colors::lineLight.name(), app::colors::ink.name(), checked.name(), shape));
    group->addButton(button);
    return button;
}

app::ChoiceGroup *addSortChoice(QBoxLayout *row, QWidget *toolbar, SegmentMaker segment,
                                const std::function<void(const QString &)> &chosen)
{
    return addChoice(row, toolbar, segment, {QStringLiteral("N° / Nom"), QStringLiteral("Groupe")},
                     kSortModes, chosen);
}

app::ChoiceGroup *addGenderChoice(QBoxLayout *row, QWidget *toolbar, SegmentMaker segment,
                                  const std::function<void(const QString &)> &chosen)
{
    return addChoice(
        row, toolbar, segment,
        {QStringLiteral("Genre : Tous"), QStringLiteral("Garçons (M)"), QStringLiteral("Filles (F)")},
        kGenders, chosen);
}

void showDisplayChoices(QToolButton *photos, app::ChoiceGroup *sort, app::ChoiceGroup *gender,
                        const AssessmentDisplay &display)
{
    // The tip names what a press will do, not the present state: with photos shown it offers to
    // hide them. The accessible name is copied from it so that both agree.
    photos->setToolTip(display.showPhotos ? QStringLiteral("Masquer photos")
                                          : QStringLiteral("Afficher photos"));
    photos->setAccessibleName(photos->toolTip());
    // indexOf gives the segment's id, for example 1 for "group", and -1 for a mode that is not in
    // the list.
    sort->setCurrent(int(kSortModes.indexOf(display.sortMode)));
    gender->setCurrent(int(kGenders.indexOf(display.genderFilter)));
}

TwoGroupsDialog *openTwoGroupsPicker(QWidget *screen, const QList<diagnostic::TemporaryGroup> &groups,
                                     const AssessmentDisplay &display, const QColor &accent,
                                     const TwoGroupsHooks &hooks)
{
    if (groups.size() < 2) {
        showSnack(screen, QStringLiteral("Veuillez d'abord créer au moins 2 groupes temporaires."),
                  std::chrono::seconds(4));
        hooks.render(); // the filter shows the selection again
        return nullptr;
    }
    auto *dialog = new TwoGroupsDialog(groups, twoGroupsPreselection(display), screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda copies hooks and accent, since this function has returned by the time the dialog
    // finishes. Reading dialog is still valid then, because delete-on-close defers the deletion to
    // the event loop. With screen as context, nothing runs once the screen is gone.
    QObject::connect(dialog, &QDialog::finished, screen, [screen, dialog, accent, hooks](int) {
        const std::optional<QStringList> answer = dialog->answer();
        // apply is called only when there is an answer. Without one, or when apply refuses it, the
        // filter is rendered again so that it shows the selection still in force.
        if (!answer || !hooks.apply(*answer)) {
            hooks.render();
            return;
        }
        // apply has already run, so visibleCount counts the students left by the new filter: with
        // 12 of them the text ends in "(12 élèves)". An applied answer of another size is
        // announced as a reset to all groups.
        if (answer->size() == 2) {
            const QString text = QStringLiteral("👥 Affichage des 2 groupes : ") +
                                 shortGroupName(answer->at(0)) + QStringLiteral(" + ") +
                                 shortGroupName(answer->at(1)) + QStringLiteral(" (") +
                                 QString::number(hooks.visibleCount()) + QStringLiteral(" élèves)");
            showSnack(screen, text, std::chrono::seconds(2), accent);
        } else {
            showSnack(screen, QStringLiteral("Affichage réinitialisé : tous les groupes"),
                      std::chrono::seconds(1));
        }
    });
    // open() returns at once, so the caller gets the dialog while it is still showing.
    dialog->open();
    return dialog;
}

void snackFormedGroups(QWidget *screen, qsizetype count, const QColor &color)
{
    showSnack(screen,
              QStringLiteral("✅ ") + QString::number(count) +
                  QStringLiteral(" groupes temporaires appliqués pour la séance !"),
              std::chrono::seconds(4), color);
}

EvaluationSaveWarningDialog *
confirmBeforeSave(QWidget *screen, bool canSave, const std::function<IncompleteEvaluationReport()> &check,
                  const std::function<void(const std::optional<IncompleteEvaluationReport> &)> &save)
{
    if (!canSave) {
        showSnack(screen, QStringLiteral("❌ Aucun cycle chargé : enregistrement impossible."),
                  std::chrono::seconds(4), app::colors::error);
        return nullptr;
    }
    // The report is copied into the confirm callback. save thus receives what was found when the
    // warning opened, even if entries change before the user confirms.
    const IncompleteEvaluationReport report = check();
    if (!report.isComplete()) {
        // The pointer turns null if the screen is destroyed while the warning is open, and the
        // callback then skips the save.
        QPointer<QWidget> self(screen);
        return showEvaluationSaveWarning(
            screen,
            [self, save, report] {
                if (self)
                    save(report);
            },
            report);
    }
    // Nothing is missing, so save runs before this function returns, and no report is passed. Null
    // therefore tells the caller that no warning is open, not whether a save happened.
    save(std::nullopt);
    return nullptr;
}

void goBackOr(app::AppRouter *router, const QString &location)
{
    if (!router)
        return;
    // Popping comes first so that the user returns to the page they came from; location serves
    // when there is none below.
    if (router->canPop()) {
        router->pop();
        return;
    }
    router->go(location);
}

bool openLapTimingOf(QWidget *screen, endurance::LapTimingRequest request,
                     const QList<data::StudentRecord> &students, qint64 studentId,
                     app::LocalMutationPort *mutations)
{
    // A record without an id does not match, not even a studentId of 0, because an empty optional
    // never equals a number.
    const auto student =
        std::find_if(students.cbegin(), students.cend(),
                     [studentId](const data::StudentRecord &r) { return r.id == studentId; });
    if (student == students.cend())
        return false;
    // request was taken by value, so filling in the student leaves the caller's own request
    // unchanged.
    request.student = *student;
    return endurance::openLapTiming(screen, request, {mutations});
}

} // namespace zoz::assessment
