#include "assessment/AssessmentScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentTableModel.h"
#include "assessment/GroupFilterBar.h"
#include "assessment/TwoGroupsDialog.h"
#include "endurance/LapTiming.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace zoz::assessment {

namespace {

enum Page { kLoadingPage = 0, kErrorPage = 1, kContentPage = 2 };

constexpr int kNameColumnWidth = 280;
constexpr int kRowHeight = 52;
constexpr int kHeaderHeight = 86;

const QStringList kSortModes{QStringLiteral("default"), QStringLiteral("group")};
const QStringList kGenders{QStringLiteral("all"), QStringLiteral("M"), QStringLiteral("F")};

QPushButton *segment(const QString &text, app::ChoiceGroup *group, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setProperty("kind", QStringLiteral("segment"));
    button->setStyleSheet(
        QStringLiteral("QPushButton { padding: 4px 10px; border-radius: 8px; border: 1px solid %1;"
                       " background: white; color: %2; font-weight: 600; }"
                       "QPushButton:checked { background: %3; color: white; }")
            .arg(app::colors::lineLight.name(), app::colors::ink.name(), app::colors::success.name()));
    group->addButton(button);
    return button;
}

void snack(QWidget *anchor, const QString &text, std::chrono::milliseconds duration,
           std::optional<QColor> background = std::nullopt)
{
    app::SnackOptions options;
    options.duration = duration;
    options.background = background;
    app::SnackBar::show(anchor, text, options);
}

} // namespace

AssessmentScreen::AssessmentScreen(const app::ShellContext &context, qint64 classroomId,
                                   std::optional<qint64> routeCycleId, AssessmentServices services,
                                   QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Test Bilan"), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(
          new AssessmentNotifier(classroomId, routeCycleId, m_services.mutations, nullptr, nullptr, this))
{
    setAccessibleName(QStringLiteral("Test Bilan"));
    setBackAction([this] { goBack(); });
    auto *interpretation = new QToolButton(this);
    interpretation->setText(QStringLiteral("Interprétation Bilan"));
    interpretation->setAccessibleName(interpretation->text());
    interpretation->setAutoRaise(true);
    interpretation->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
    connect(interpretation, &QToolButton::clicked, this, [this] {
        if (m_context.router && m_notifier && m_notifier->cycleId())
            m_context.router->go(m_notifier->interpretationLocation());
    });
    addAction(interpretation);
    m_enduranceGuide = new QToolButton(this);
    m_enduranceGuide->setAccessibleName(QStringLiteral("Profils & Guide de Course"));
    m_enduranceGuide->setText(QStringLiteral("Profils && Guide de Course"));
    m_enduranceGuide->setAutoRaise(true);
    m_enduranceGuide->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
    m_enduranceGuide->setVisible(false);
    connect(m_enduranceGuide, &QToolButton::clicked, this,
            [this] { endurance::showEnduranceGuide(this, 0); });
    addAction(m_enduranceGuide);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingStack(new QWidget));
    m_errorView = new app::LoadErrorView(m_stack);
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { m_notifier->load(); });
    m_stack->addWidget(m_errorView);
    m_stack->addWidget(buildContent());
    setBody(m_stack);

    connect(m_notifier, &AssessmentNotifier::changed, this, &AssessmentScreen::render);
    connect(m_notifier->marks(), &AssessmentEvalNotifier::changed, this, &AssessmentScreen::render);
    render();
    m_notifier->load();
}

AssessmentNotifier *AssessmentScreen::notifier() const
{
    return m_notifier;
}

TwoGroupsDialog *AssessmentScreen::twoGroupsDialog() const
{
    return m_twoGroupsDialog;
}

QWidget *AssessmentScreen::buildToolbar()
{
    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("assessmentToolbar"));
    auto *rows = new QVBoxLayout(toolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);

    auto *first = new QHBoxLayout;
    m_groupsButton = new QToolButton(toolbar);
    m_groupsButton->setText(QStringLiteral("Grp"));
    m_groupsButton->setAccessibleName(QStringLiteral("Grp"));
    connect(m_groupsButton, &QToolButton::clicked, this, &AssessmentScreen::applyTemporaryGroups);
    first->addWidget(m_groupsButton);
    m_photos = new QToolButton(toolbar);
    m_photos->setText(QStringLiteral("Photos"));
    connect(m_photos, &QToolButton::clicked, this, [this] { m_notifier->togglePhotos(); });
    first->addWidget(m_photos);
    first->addSpacing(12);
    m_sort = new app::ChoiceGroup(toolbar);
    first->addWidget(segment(QStringLiteral("N° / Nom"), m_sort, toolbar));
    first->addWidget(segment(QStringLiteral("Groupe"), m_sort, toolbar));
    connect(m_sort, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setSortMode(kSortModes.at(id));
    });
    first->addSpacing(12);
    m_gender = new app::ChoiceGroup(toolbar);
    first->addWidget(segment(QStringLiteral("Genre : Tous"), m_gender, toolbar));
    first->addWidget(segment(QStringLiteral("Garçons (M)"), m_gender, toolbar));
    first->addWidget(segment(QStringLiteral("Filles (F)"), m_gender, toolbar));
    connect(m_gender, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setGenderFilter(kGenders.at(id));
    });
    first->addSpacing(12);
    m_groupBar = new GroupFilterBar(toolbar);
    connect(m_groupBar, &GroupFilterBar::filterChosen, this, &AssessmentScreen::chooseGroupFilter);
    connect(m_groupBar, &GroupFilterBar::twoGroupsRequested, this, &AssessmentScreen::showTwoGroups);
    connect(m_groupBar, &GroupFilterBar::resetRequested, this, [this] {
        m_notifier->resetDisplay();
        snack(this, QStringLiteral("Affichage réinitialisé : toute la classe"), std::chrono::seconds(1));
    });
    first->addWidget(m_groupBar);
    first->addStretch(1);
    rows->addLayout(first);
    return toolbar;
}

QWidget *AssessmentScreen::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    m_banner = new QLabel(content);
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 10px;"
                                           " padding: 8px 14px; font-weight: 800; font-size: 15px; }")
                                .arg(app::colors::success.name()));
    layout->addWidget(m_banner);
    m_notice = new QLabel(content);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::warning.name()));
    layout->addWidget(m_notice);
    layout->addWidget(buildToolbar());

    m_model = new AssessmentTableModel(m_notifier, this);
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(QStringLiteral("Grille du Test Bilan"));
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->setFixedWidth(kNameColumnWidth);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setFixedHeight(kHeaderHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    m_grid->setWordWrap(false);
    connect(m_model, &QAbstractItemModel::modelReset, this, &AssessmentScreen::applyColumnWidths);
    // A run's cells open its lap timing sheet.
    connect(m_grid, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (!index.isValid() || index.column() >= m_model->scoreColumns().size())
            return;
        const ScoreColumn::Kind kind = m_model->scoreColumns().at(index.column()).kind;
        if (kind == ScoreColumn::Kind::stops || kind == ScoreColumn::Kind::lap ||
            kind == ScoreColumn::Kind::speed || kind == ScoreColumn::Kind::profile)
            openLapTiming(m_model->students().at(index.row()).id.value_or(0));
    });
    layout->addWidget(m_grid, 1);
    applyColumnWidths();
    return content;
}

void AssessmentScreen::applyColumnWidths()
{
    const QList<ScoreColumn> &columns = m_model->scoreColumns();
    for (int c = 0; c < columns.size(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, columns[c].width);
}

void AssessmentScreen::render()
{
    if (!m_notifier)
        return;
    const AssessmentScreenState &s = m_notifier->state();
    if (s.isLoading || m_notifier->marks()->state().isSaving) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    if (s.error) {
        m_errorView->setMessage(*s.error);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    m_stack->setCurrentIndex(kContentPage);
    m_enduranceGuide->setVisible(s.enduranceConfig.has_value());
    QString banner = QStringLiteral("Sport : ") + displayActivityName(s.sportName());
    if (s.classroom)
        banner += QStringLiteral(" · ") + s.classroom->name;
    m_banner->setText(banner);
    const std::optional<QString> notice = m_notifier->noCycleMessage();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());

    const int groups = int(s.temporaryGroups.size());
    m_groupsButton->setText(groups ? QStringLiteral("Grp (%1)").arg(groups) : QStringLiteral("Grp"));
    m_groupsButton->setToolTip(groups ? QStringLiteral("Groupes (%1)").arg(groups)
                                      : QStringLiteral("Former Groupes"));
    m_groupsButton->setEnabled(bool(m_services.formGroups) && s.cycle.has_value());
    m_photos->setToolTip(s.display.showPhotos ? QStringLiteral("Masquer photos")
                                              : QStringLiteral("Afficher photos"));
    m_photos->setAccessibleName(m_photos->toolTip());
    m_sort->setCurrent(int(kSortModes.indexOf(s.display.sortMode)));
    m_gender->setCurrent(int(kGenders.indexOf(s.display.genderFilter)));
    m_groupBar->setVisible(groups > 0);
    if (groups > 0)
        m_groupBar->setGroups(s.temporaryGroups, s.display.selectedGroupNames, groupFilterValue(s.display),
                              s.display.sortMode == QLatin1String("group"));
}

void AssessmentScreen::chooseGroupFilter(const QString &value)
{
    if (!m_notifier->chooseGroupFilter(value))
        showTwoGroups();
}

void AssessmentScreen::showTwoGroups()
{
    const AssessmentScreenState &s = m_notifier->state();
    if (s.temporaryGroups.size() < 2) {
        snack(this, QStringLiteral("Veuillez d'abord créer au moins 2 groupes temporaires."),
              std::chrono::seconds(4));
        render(); // the filter shows the selection again
        return;
    }
    auto *dialog = new TwoGroupsDialog(s.temporaryGroups, twoGroupsPreselection(s.display), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_twoGroupsDialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int) {
        const std::optional<QStringList> answer = dialog->answer();
        if (!answer || !m_notifier) {
            render();
            return;
        }
        m_notifier->applyTwoGroups(*answer);
        if (answer->size() == 2) {
            const QString text =
                QStringLiteral("👥 Affichage des 2 groupes : ") + shortGroupName(answer->at(0)) +
                QStringLiteral(" + ") + shortGroupName(answer->at(1)) + QStringLiteral(" (") +
                QString::number(m_notifier->visibleStudents().size()) + QStringLiteral(" élèves)");
            snack(this, text, std::chrono::seconds(2), app::colors::success);
        } else {
            snack(this, QStringLiteral("Affichage réinitialisé : tous les groupes"), std::chrono::seconds(1));
        }
    });
    dialog->open();
}

void AssessmentScreen::applyTemporaryGroups()
{
    if (!m_services.formGroups || !m_notifier)
        return;
    const GroupFormationRequest request{m_notifier->classroomId(), m_notifier->availableStudents(),
                                        m_notifier->availableGroups(), app::colors::success};
    QPointer<AssessmentScreen> self(this);
    m_services.formGroups(this, request, [self](const QList<diagnostic::TemporaryGroup> &groups) {
        if (!self || !self->m_notifier)
            return;
        self->m_notifier->applyFormedGroups(groups);
        snack(self,
              QStringLiteral("✅ ") + QString::number(groups.size()) +
                  QStringLiteral(" groupes temporaires appliqués pour la séance !"),
              std::chrono::seconds(4), app::colors::success);
    });
}

void AssessmentScreen::goBack()
{
    if (!m_context.router)
        return;
    if (m_context.router->canPop()) {
        m_context.router->pop();
        return;
    }
    m_context.router->go(m_notifier->backLocation());
}

bool AssessmentScreen::openLapTiming(qint64 studentId)
{
    if (!m_notifier || !m_notifier->state().cycle)
        return false;
    const AssessmentScreenState &s = m_notifier->state();
    const auto student =
        std::find_if(s.students.cbegin(), s.students.cend(),
                     [studentId](const data::StudentRecord &r) { return r.id == studentId; });
    if (student == s.students.cend())
        return false;
    endurance::LapTimingRequest request;
    request.cycleId = s.cycle->id;
    request.classroomId = m_notifier->classroomId();
    request.schoolLevel = s.level;
    request.student = *student;
    request.evalType = QStringLiteral("bilan");
    QPointer<AssessmentScreen> self(this);
    const bool saved = endurance::openLapTiming(this, request, {m_services.mutations});
    if (!saved || !self || !self->m_notifier)
        return false;
    m_notifier->reloadEnduranceRuns();
    return true;
}

} // namespace zoz::assessment
