/*
 * Warns that some students have no complete evaluation before a save goes ahead, and lets the user
 * go back or save regardless. The dialog is filled once from the report: a fixed heading and
 * notice, a scrolling list with one section per kind of entry, and two buttons. It writes nothing
 * itself; its only outcome is accepted or rejected. showEvaluationSaveWarning() opens it without
 * blocking and turns acceptance into a call of the caller's function.
 */
#include "assessment/EvaluationSaveWarningDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/Labels.h"
#include "platform/text/ArabicText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::assessment {

namespace {

// The tint fills the row and the ink colours both its texts, so a section's two colours are enough
// to style its rows.
QWidget *entryRow(const IncompleteEvaluationEntry &entry, const QString &tint, const QString &ink,
                  QWidget *parent)
{
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("warningRow"));
    // The #warningRow selector confines the background and rounding to the frame; a bare
    // declaration would cascade to the labels inside it.
    row->setStyleSheet(QStringLiteral("#warningRow { background: %1; border-radius: 8px; }").arg(tint));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 6);
    // Name and identification are joined first, so leftToRightLine handles them as one line rather
    // than as separately ordered pieces.
    const QString text = entry.student.name + QStringLiteral(" (") +
                         IncompleteEvaluationReport::identification(entry.student) + u')';
    auto *name = app::plainLabel(platform::leftToRightLine(text),
                                 QStringLiteral("font-weight: 600; color: %1;").arg(ink), row);
    // Caps the name at two text lines plus 4 pixels, so a long one cannot stretch its row: with a
    // line spacing of 17 the limit is 38.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    layout->addWidget(name, 1);
    auto *status = new QLabel(entry.statusLabel, row);
    status->setStyleSheet(QStringLiteral("background: white; color: %1; border-radius: 6px; padding: 2px 6px;"
                                         " font-size: 11px; font-weight: 700;")
                              .arg(ink));
    layout->addWidget(status);
    return row;
}

// An empty list adds nothing, not even the title, so a report with only absent students shows one
// section. Otherwise the badge gives the number of rows that follow: three entries give "3" and
// three rows.
void addSection(QVBoxLayout *layout, const QString &title, const QList<IncompleteEvaluationEntry> &entries,
                const QString &tint, const QString &ink, QWidget *parent)
{
    if (entries.isEmpty())
        return;
    auto *head = new QHBoxLayout;
    head->addWidget(app::plainLabel(title, QStringLiteral("font-weight: 800; color: %1;").arg(ink), parent),
                    1);
    auto *badge = new QLabel(QString::number(entries.size()), parent);
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 1px 8px;"
                                        " font-weight: 800;")
                             .arg(ink));
    head->addWidget(badge);
    layout->addLayout(head);
    for (const IncompleteEvaluationEntry &e : entries)
        layout->addWidget(entryRow(e, tint, ink, parent));
}

} // namespace

// Only the scroll area takes spare height in the main layout, so the heading, the notice and the
// buttons stay in view however many students are listed.
EvaluationSaveWarningDialog::EvaluationSaveWarningDialog(const IncompleteEvaluationReport &report,
                                                         QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Évaluation Incomplète"));
    setAccessibleName(windowTitle());
    setMaximumSize(550, 600);
    // Opens at the full permitted width and 40 pixels under the maximum height, which leaves the
    // user little room to enlarge it.
    resize(550, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(QStringLiteral("⚠️"), this);
    icon->setStyleSheet(QStringLiteral("font-size: 26px; color: %1;").arg(app::colors::warning.name()));
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(
        app::plainLabel(windowTitle(), QStringLiteral("font-size: 17px; font-weight: 800;"), this));
    titles->addWidget(app::plainLabel(report.testLabel + QStringLiteral(" · ") + report.testDetail,
                                      QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), this));
    head->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    // Same result as "Compléter": both reject, so closing the dialog never counts as consent to
    // save.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(head);

    layout->addWidget(app::plainLabel(
        QStringLiteral(
            "Certains élèves n'ont pas encore été évalués pour cette séance. Si vous enregistrez "
            "maintenant, un rapport d'alerte sera automatiquement consigné dans le journal de bord "
            "de la classe (Devoirs & Observations)."),
        QStringLiteral("background: #FFF8E1; border-radius: 10px; padding: 10px;"), this));
    layout->addWidget(app::plainLabel(
        QStringLiteral("DÉTAIL DES ÉLÈVES CONCERNÉS :"),
        QStringLiteral("font-weight: 800; color: %1;").arg(app::colors::inkMuted.name()), this));

    auto *scroll = new QScrollArea(this);
    // Lets the list follow the width of the scroll area; otherwise it would keep its own size and
    // could need sideways scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    addSection(rows, QStringLiteral("Élèves non évalués (Contrainte de temps) :"),
               report.notEvaluatedEntries(), QStringLiteral("#FDECEA"), app::colors::error.name(), list);
    addSection(rows, QStringLiteral("Élèves absents / non pratiquants ce jour :"), report.absentEntries(),
               QStringLiteral("#F3F4F6"), app::colors::inkMuted.name(), list);
    // Takes up the height left over when there are few rows, keeping them together at the top
    // instead of spread out.
    rows->addStretch(1);
    // Comes after the list has its layout and rows, because a layout added later would not make
    // the list visible by itself. The scroll area owns the list from here on.
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    m_complete = new QPushButton(QStringLiteral("📝 Compléter"), this);
    m_complete->setAccessibleName(QStringLiteral("Compléter"));
    // The markers are numbered by argument, not by place in the text: %1 is the border colour and
    // %2 the text colour, although %2 appears first.
    m_complete->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %2; border: 1px solid %1;"
                       " border-radius: 10px; padding: 8px 14px; font-weight: 700; }")
            .arg(app::colors::lineLight.name(), app::colors::ink.name()));
    connect(m_complete, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_complete, 1);
    m_saveAnyway = new QPushButton(QStringLiteral("✔ Enregistrer quand même"), this);
    m_saveAnyway->setAccessibleName(QStringLiteral("Enregistrer quand même"));
    m_saveAnyway->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px;"
                       " padding: 8px 14px; font-weight: 800; }")
            .arg(app::colors::warning.name()));
    // The only button that accepts, and so the only one that leads to onConfirm in
    // showEvaluationSaveWarning().
    connect(m_saveAnyway, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_saveAnyway, 1);
    layout->addLayout(buttons);
}

// Returns at once, while the dialog is still open, so the answer arrives only through onConfirm. A
// rejected dialog calls nothing, and an empty onConfirm is allowed. The returned pointer must not
// be used after closing, since the dialog then deletes itself; a caller that keeps it needs a
// guarded pointer such as QPointer.
EvaluationSaveWarningDialog *showEvaluationSaveWarning(QWidget *context, std::function<void()> onConfirm,
                                                       const IncompleteEvaluationReport &report)
{
    auto *dialog = new EvaluationSaveWarningDialog(report, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The function is moved into the connection, so it lives as long as the dialog does and the
    // caller need not keep it.
    QObject::connect(dialog, &QDialog::finished, dialog, [onConfirm = std::move(onConfirm)](int result) {
        if (result == QDialog::Accepted && onConfirm)
            onConfirm();
    });
    dialog->open();
    return dialog;
}

} // namespace zoz::assessment
