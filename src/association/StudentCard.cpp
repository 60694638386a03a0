/*
 * Draws one student as a clickable card with an avatar, the name, a class chip, an age category
 * chip, the team line and one action button. The class and team texts come from two functions that
 * work from their arguments alone, and the constructor uses them for both the visible labels and
 * the accessible name. The membership decides the action: a member's button emits editRequested,
 * the other one assignRequested. The card is filled once, in the constructor.
 */
#include "association/StudentCard.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "association/AssWidgets.h"
#include "domain/association/AgeRules.h"
#include "domain/association/StudentFilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

QLabel *chipLabel(const QString &text, const QString &fg, const QString &bg, QWidget *parent)
{
    // The background fills %1 and the text colour %2, so the arguments go in the reverse of the
    // parameter order.
    return plainLabel(text, parent,
                      QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                     " font-size: 11px; font-weight: 700;")
                          .arg(bg, fg));
}

} // namespace

QString StudentCard::classChipText(const data::StudentRecord &student,
                                   const QMap<qint64, QString> &classNames)
{
    // An id that is not in classNames gets the same text as no class; without the contains() test,
    // value() would return an empty string and leave the chip blank.
    if (student.classroomId && classNames.contains(*student.classroomId))
        return classNames.value(*student.classroomId);
    return QStringLiteral("ASS Direct");
}

QString StudentCard::teamLineText(const std::optional<AssTeamMember> &membership,
                                  const std::optional<AssTeam> &team)
{
    // A membership alone is not enough, because the line starts with the team's name.
    if (!membership || !team)
        return QStringLiteral("Non affecté(e)");
    // A captain with number 7 and position "Passeur" in team "A1" gives "A1 · Passeur (N°7)
    // CAPITAINE ⭐"; without position, number or captaincy the line is "A1 · Joueur".
    QString line =
        team->name + QStringLiteral(" · ") + membership->position.value_or(QStringLiteral("Joueur"));
    if (membership->jerseyNumber)
        line += QStringLiteral(" (N°") + QString::number(*membership->jerseyNumber) + u')';
    if (membership->isCaptain)
        line += QStringLiteral(" CAPITAINE ⭐");
    return line;
}

StudentCard::StudentCard(const data::StudentRecord &student, const QMap<qint64, QString> &classNames,
                         const std::optional<AssTeamMember> &membership, const std::optional<AssTeam> &team,
                         QWidget *parent)
    : app::ClickableCard(parent)
    , m_student(student)
{
    setObjectName(QStringLiteral("studentCard"));
    setStyleSheet(QStringLiteral(
        "#studentCard { background: white; border-radius: 12px; border: 1px solid #E2E8F0; }"));
    const bool girl = isGirlStudent(student);
    const QString className = classChipText(student, classNames);
    const QString category = assAgeCategory(student.birthDate);
    // Built before the accessible name, which ends with it, and used again for the visible line
    // below.
    m_teamLine = teamLineText(membership, team);
    setAccessibleName(student.name + QStringLiteral(", ") + className + QStringLiteral(", ") + category +
                      QStringLiteral(", ") + m_teamLine);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    QLabel *avatar = plainLabel(girl ? QStringLiteral("👧") : QStringLiteral("👦"), this,
                                QStringLiteral("background: %1; border-radius: 20px; font-size: 20px;")
                                    .arg(girl ? QStringLiteral("#FCE7F3") : QStringLiteral("#DBEAFE")));
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setWordWrap(false);
    row->addWidget(avatar);

    auto *texts = new QVBoxLayout;
    QLabel *name = plainLabel(student.name, this, QStringLiteral("font-size: 14px; font-weight: 800;"));
    name->setWordWrap(false);
    name->setMinimumWidth(0);
    // With an ignored size hint and no minimum width, a long name is cut rather than widening the
    // card and pushing the button out.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    auto *chips = new QHBoxLayout;
    const bool direct = !student.classroomId;
    chips->addWidget(direct
                         ? chipLabel(className, QStringLiteral("#C2410C"), QStringLiteral("#FFEDD5"), this)
                         : chipLabel(className, QStringLiteral("#1D4ED8"), QStringLiteral("#DBEAFE"), this));
    chips->addWidget(chipLabel(category, QStringLiteral("#334155"), QStringLiteral("#F1F5F9"), this));
    chips->addStretch(1);
    texts->addLayout(chips);
    // The same condition as in teamLineText(), so the trophy is not put before "Non affecté(e)".
    const bool assigned = membership && team;
    texts->addWidget(
        plainLabel((assigned ? QStringLiteral("🏆 ") : QString()) + m_teamLine, this,
                   assigned ? QStringLiteral("color: #0F172A; font-size: 12px;")
                            : QStringLiteral("color: #64748B; font-style: italic; font-size: 12px;")));
    row->addLayout(texts, 1);

    if (membership) {
        auto *edit = new QToolButton(this);
        edit->setIcon(app::appIcon(app::AppIcon::tune, app::colors::primary));
        edit->setIconSize(QSize(20, 20));
        edit->setAutoRaise(true);
        edit->setToolTip(QStringLiteral("Modifier les détails joueur"));
        edit->setAccessibleName(edit->toolTip());
        connect(edit, &QToolButton::clicked, this, &StudentCard::editRequested);
        m_action = edit;
    } else {
        auto *assign = new QPushButton(QStringLiteral("Affecter"), this);
        // The student's name is added for assistive tools, where a list of cards would otherwise
        // offer many buttons all called "Affecter".
        assign->setAccessibleName(QStringLiteral("Affecter ") + student.name);
        connect(assign, &QPushButton::clicked, this, &StudentCard::assignRequested);
        m_action = assign;
    }
    // Both branches set m_action, so it can be styled and placed here once for either kind of
    // button.
    m_action->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_action);
}

} // namespace zoz::association
