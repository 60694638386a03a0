/*
 * Lets the teacher mark two groups on coloured tiles and keeps the picked names in one list,
 * m_chosen, from which the rest of the window is drawn. A click on a tile goes through toggle(),
 * which replaces that list and calls render() to bring the status line, the tiles and the show
 * button back in step with it. m_answer is filled only just before accept(), so a rejected dialog
 * leaves it without a value.
 */
#include "assessment/TwoGroupsDialog.h"

#include "app/theme/AppColors.h"
#include "domain/assessment/AssessmentDisplay.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::assessment {

namespace {

// Example: a group "Groupe A" of 12 students, 7 of them M and 5 F, gives "Groupe A", a line break,
// then "12 élèves • 7G / 5F".
QString tileText(const diagnostic::TemporaryGroup &g)
{
    int boys = 0;
    int girls = 0;
    for (const data::StudentRecord &s : g.students) {
        // A missing gender counts as M. A value that is neither M nor F after upper-casing counts
        // on neither side, so the two numbers can add up to less than the group's size.
        const QString gender = s.gender.value_or(QStringLiteral("M")).toUpper();
        boys += gender == QLatin1String("M");
        girls += gender == QLatin1String("F");
    }
    return g.name + u'\n' + QString::number(g.students.size()) + QStringLiteral(" élèves • ") +
           QString::number(boys) + QStringLiteral("G / ") + QString::number(girls) + QStringLiteral("F");
}

} // namespace

TwoGroupsDialog::TwoGroupsDialog(const QList<diagnostic::TemporaryGroup> &groups,
                                 const QStringList &preselected, QWidget *parent)
    : QDialog(parent)
    , m_groups(groups)
    , m_chosen(preselected)
{
    setWindowTitle(QStringLiteral("Afficher 2 Groupes"));
    setAccessibleName(QStringLiteral("Afficher 2 Groupes"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("⇄ Afficher 2 Groupes"), this);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    layout->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("Sélectionnez 2 groupes à évaluer simultanément"), this);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()));
    layout->addWidget(subtitle);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMaximumSize(380, 360);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    for (const diagnostic::TemporaryGroup &g : std::as_const(m_groups)) {
        auto *tile = new QPushButton(tileText(g), list);
        tile->setCheckable(true);
        tile->setAccessibleName(g.name);
        // render() reads both properties back, so it can restyle a tile without looking its group
        // up again.
        tile->setProperty("groupName", g.name);
        tile->setProperty("groupColor", QColor::fromRgba(g.color).name());
        tile->setMinimumHeight(56);
        const QString name = g.name;
        // setChecked() does not emit clicked, so the calls in render() cannot lead back into
        // toggle().
        connect(tile, &QPushButton::clicked, this, [this, name] { toggle(name); });
        listLayout->addWidget(tile);
        m_tiles.append(tile);
    }
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setProperty("kind", QStringLiteral("outlined"));
    m_all = new QPushButton(QStringLiteral("Tous les groupes"), this);
    m_all->setProperty("kind", QStringLiteral("outlined"));
    m_show = new QPushButton(QStringLiteral("Afficher les 2"), this);
    for (QPushButton *b : {m_cancel, m_all, m_show}) {
        b->setAccessibleName(b->text());
        actions->addWidget(b);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer.reset();
        reject();
    });
    connect(m_all, &QPushButton::clicked, this, [this] {
        // A present but empty list: this is what tells "all groups" from a cancelled dialog, where
        // m_answer holds nothing.
        m_answer = QStringList{};
        accept();
    });
    connect(m_show, &QPushButton::clicked, this, [this] {
        if (m_chosen.size() != 2)
            return;
        m_answer = m_chosen;
        accept();
    });
    layout->addLayout(actions);
    // Runs last because it touches the status label, the tiles and m_show, which must exist by
    // then.
    render();
}

void TwoGroupsDialog::toggle(const QString &name)
{
    m_chosen = toggleTwoGroupsChoice(m_chosen, name);
    render();
}

QString TwoGroupsDialog::statusText() const
{
    if (m_chosen.size() == 2)
        return QStringLiteral("✔ 2 groupes sélectionnés : ") + shortGroupName(m_chosen[0]) +
               QStringLiteral(" vs ") + shortGroupName(m_chosen[1]);
    return QStringLiteral("ℹ Choisissez exactement 2 groupes (") + QString::number(m_chosen.size()) +
           QStringLiteral("/2)");
}

void TwoGroupsDialog::render()
{
    m_status->setText(statusText());
    m_status->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;")
            .arg((m_chosen.size() == 2 ? app::colors::success : app::colors::warning).name()));
    for (QPushButton *tile : std::as_const(m_tiles)) {
        const bool on = m_chosen.contains(tile->property("groupName").toString());
        // The click has already flipped the checkable button by itself. Its state is set again
        // from m_chosen, which also releases the tile of a name that the new choice has dropped.
        tile->setChecked(on);
        tile->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 6px 12px; border-radius: 10px;"
                           " border: 2px solid %1; background: %2; color: %3; }")
                .arg(tile->property("groupColor").toString(),
                     on ? QStringLiteral("#E3F6E8") : QStringLiteral("white"),
                     on ? app::colors::success.name() : app::colors::ink.name()));
    }
    m_show->setEnabled(m_chosen.size() == 2);
}

} // namespace zoz::assessment
