/*
 * Creates the widgets of a student header once, then only rewrites their texts, styles and states.
 * It keeps neither the student nor the position: each show method carries its own data and touches
 * its own widgets, so after a step the owner calls all those whose data changed. The two buttons
 * move nothing themselves; they emit stepRequested with -1 or 1, and the receiver picks the
 * student and calls showPosition again.
 */
#include "assessment/StudentPanel.h"

#include "app/theme/AppColors.h"
#include "app/widgets/Labels.h"
#include "assessment/StudentDialogParts.h"
#include "domain/school/StudentRecord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::assessment {

StudentPanel::StudentPanel(const Look &look, const QString &boxCaption,
                           const std::function<void(QVBoxLayout *box, QWidget *panel)> &fillBox,
                           QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    auto *top = new QHBoxLayout;
    m_avatar = new QLabel(this);
    m_avatar->setFixedSize(look.avatarSize, look.avatarSize);
    m_avatar->setAlignment(Qt::AlignCenter);
    top->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    auto *first = new QHBoxLayout;
    // The chips start without text; the show methods fill them, so the panel is complete only
    // after a first call of each.
    m_numberChip = chipLabel(QString(), QStringLiteral("#E0E7FF"), QStringLiteral("#1E3A8A"), this);
    first->addWidget(m_numberChip);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
    first->addWidget(m_name, 1);
    lines->addLayout(first);
    auto *second = new QHBoxLayout;
    // This grey stays until showGroup receives a colour.
    m_groupChip = chipLabel(QString(), QStringLiteral("#6B7280"), QStringLiteral("white"), this);
    second->addWidget(m_groupChip);
    m_statusChip = chipLabel(QString(), look.present, QStringLiteral("white"), this);
    second->addWidget(m_statusChip);
    second->addStretch(1);
    lines->addLayout(second);
    top->addLayout(lines, 1);
    auto *box = new QVBoxLayout;
    box->addWidget(
        app::plainLabel(
            boxCaption,
            QStringLiteral("font-size: 10px; font-weight: 800; color: %1;").arg(app::colors::inkMuted.name()),
            this),
        0, Qt::AlignHCenter);
    // An empty function leaves the caption alone in the box. The call comes before the navigation
    // row is built, so previousButton(), counter() and nextButton() still return null inside it.
    if (fillBox)
        fillBox(box, this);
    top->addLayout(box);
    layout->addLayout(top);

    auto *nav = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("← Précédent"), this);
    m_previous->setAccessibleName(QStringLiteral("Précédent"));
    connect(m_previous, &QPushButton::clicked, this, [this] { Q_EMIT stepRequested(-1); });
    nav->addWidget(m_previous);
    m_counter = new QLabel(this);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setStyleSheet(QStringLiteral("font-weight: 800;"));
    nav->addWidget(m_counter, 1);
    m_next = new QPushButton(QStringLiteral("Suivant →"), this);
    m_next->setAccessibleName(QStringLiteral("Suivant"));
    connect(m_next, &QPushButton::clicked, this, [this] { Q_EMIT stepRequested(1); });
    nav->addWidget(m_next);
    layout->addLayout(nav);
}

void StudentPanel::showStudent(const data::StudentRecord &student, bool girl)
{
    // Trimming serves only the avatar's letter, so " léa" gives "L" and a blank name gives "?";
    // the name label shows the text as stored.
    const QString name = student.name.trimmed();
    m_avatar->setText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    // A radius of half the size draws a circle, as with the default 22 for 44.
    m_avatar->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: %2px; font-size: %3px;"
                       " font-weight: 800;")
            .arg(girl ? QStringLiteral("#DB2777") : QStringLiteral("#2563EB"))
            .arg(m_look.avatarRadius)
            .arg(m_look.avatarFontSize));
    // A missing number and an empty one are treated alike: the chip is hidden rather than left
    // showing a bare "N° ".
    const QString number = student.numero.value_or(QString());
    m_numberChip->setText(QStringLiteral("N° ") + number);
    m_numberChip->setVisible(!number.isEmpty());
    m_name->setText(student.name);
}

void StudentPanel::showPresence(const QString &attendanceCode)
{
    // Case and outer spaces do not count: " p " reads as present, while "a" is shown as "A" in the
    // absent colour.
    const QString code = attendanceCode.trimmed().toUpper();
    const bool present = code.isEmpty() || code == u"P";
    m_statusChip->setText(present ? QStringLiteral("Présent") : code);
    m_statusChip->setStyleSheet(chipStyle(present ? m_look.present : m_look.absent, QStringLiteral("white")));
}

void StudentPanel::showGroup(bool shown, const QString &name, const QString &color)
{
    // A hidden chip keeps its old text and style, which the next shown group replaces.
    m_groupChip->setVisible(shown);
    if (!shown)
        return;
    m_groupChip->setText(name);
    // Without a colour the chip keeps the style it has.
    if (!color.isEmpty())
        m_groupChip->setStyleSheet(chipStyle(color, QStringLiteral("white")));
}

// index counts from 0. With 0 of 3 the counter reads "1 / 3" and only the next button works; with
// 0 of 1 both buttons are off.
void StudentPanel::showPosition(int index, int count)
{
    m_counter->setText(QString::number(index + 1) + QStringLiteral(" / ") + QString::number(count));
    m_previous->setEnabled(index >= 1);
    m_next->setEnabled(index < count - 1);
}

} // namespace zoz::assessment
