#include "assessment/EvaluationScreenParts.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/TwoGroupsDialog.h"
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/ScoreGrid.h"
#include "endurance/LapTiming.h"

#include <QHeaderView>
#include <QLabel>

#include <algorithm>

namespace zoz::assessment {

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
    notice->setText(text.value_or(QString()));
    notice->setVisible(text.has_value());
}

void setUpEvaluationGrid(app::StudentGridView *grid, int nameWidth, int rowHeight, int headerHeight)
{
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->verticalHeader()->setFixedWidth(nameWidth);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setFixedHeight(headerHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    grid->setWordWrap(false);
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
    QObject::connect(dialog, &QDialog::finished, screen, [screen, dialog, accent, hooks](int) {
        const std::optional<QStringList> answer = dialog->answer();
        if (!answer || !hooks.apply(*answer)) {
            hooks.render();
            return;
        }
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

void goBackOr(app::AppRouter *router, const QString &location)
{
    if (!router)
        return;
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
    const auto student =
        std::find_if(students.cbegin(), students.cend(),
                     [studentId](const data::StudentRecord &r) { return r.id == studentId; });
    if (student == students.cend())
        return false;
    request.student = *student;
    return endurance::openLapTiming(screen, request, {mutations});
}

} // namespace zoz::assessment
