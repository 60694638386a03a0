/*
 * Rebuilds a toolbar filter from the groups it is handed and turns clicks into signals. setGroups
 * restyles the chip, refills the combo box and decides which buttons show; of its arguments the
 * bar keeps just the entries. The data stored under an entry is what filterChosen later carries: a
 * group's full name or one of the marker constants. A choice changes nothing else in the bar until
 * setGroups is called again.
 */
#include "assessment/GroupFilterBar.h"

#include "app/widgets/ComboChoices.h"

#include "app/theme/AppColors.h"
#include "domain/assessment/AssessmentDisplay.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace zoz::assessment {

namespace {

// Small round dots in the groups' colours, side by side.
QIcon dots(const QList<QColor> &colors)
{
    // A dot takes a 12 px cell with a 10 px circle inset by 1 px. Two colours give a 24 x 12
    // pixmap with circles from x = 1 to 11 and from 13 to 23, so neighbours stay 2 px apart.
    QPixmap pixmap(12 * int(colors.size()), 12);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < colors.size(); ++i) {
        painter.setBrush(colors[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(i * 12 + 1, 1, 10, 10));
    }
    return QIcon(pixmap);
}

} // namespace

GroupFilterBar::GroupFilterBar(QWidget *parent)
    : QWidget(parent)
    , m_twoGroups(new QToolButton(this))
    , m_choice(new QComboBox(this))
    , m_reset(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_twoGroups->setText(QStringLiteral("⇄ 2 Grp"));
    m_twoGroups->setAccessibleName(QStringLiteral("2 Grp"));
    m_choice->setAccessibleName(QStringLiteral("Filtre de groupe"));
    app::makeComboAccessible(m_choice);
    // The entries are replaced after the first show, so the width has to follow the contents each
    // time.
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_reset->setText(QStringLiteral("↺"));
    m_reset->setToolTip(QStringLiteral("Réinitialiser l'affichage (toute la classe, ordre standard)"));
    m_reset->setAccessibleName(m_reset->toolTip());
    layout->addWidget(m_twoGroups);
    layout->addWidget(m_choice);
    layout->addWidget(m_reset);
    connect(m_twoGroups, &QToolButton::clicked, this, &GroupFilterBar::twoGroupsRequested);
    // activated reports the user's picks, including a second pick of the entry already shown,
    // which currentIndexChanged would miss.
    connect(m_choice, &QComboBox::activated, this, [this](int i) {
        if (!m_filling)
            Q_EMIT filterChosen(m_choice->itemData(i).toString());
    });
    connect(m_reset, &QToolButton::clicked, this, &GroupFilterBar::resetRequested);
}

void GroupFilterBar::setGroups(const QList<diagnostic::TemporaryGroup> &groups, const QStringList &selected,
                               const QString &currentValue, bool groupOrder)
{
    m_filling = true;
    const bool several = groups.size() > 1;
    const bool two = selected.size() == 2;
    m_twoGroups->setVisible(several);
    m_twoGroups->setProperty("highlighted", two);
    m_twoGroups->setStyleSheet(
        two ? QStringLiteral("QToolButton { background: %1; color: white; border-radius: 8px;"
                             " padding: 3px 8px; font-weight: 700; }")
                  .arg(app::colors::success.name())
            : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px;"
                             " padding: 3px 8px; }")
                  .arg(app::colors::lineLight.name()));
    m_twoGroups->setToolTip(two ? QStringLiteral("2 groupes affichés (modifier)")
                                : QStringLiteral("Afficher 2 groupes simultanément"));
    m_choice->clear();
    m_choice->addItem(QStringLiteral("Tous Grp"), QString::fromLatin1(kAllGroups));
    for (const diagnostic::TemporaryGroup &g : groups)
        m_choice->addItem(dots({QColor::fromRgba(g.color)}), shortGroupName(g.name), g.name);
    // The extra entry stands for the pair on show. Its dots and names follow the order of groups,
    // not that of selected, so the label stays the same whichever group was picked first.
    if (two) {
        QList<QColor> colors;
        QStringList names;
        for (const diagnostic::TemporaryGroup &g : groups) {
            if (selected.contains(g.name)) {
                colors.append(QColor::fromRgba(g.color));
                names.append(shortGroupName(g.name));
            }
        }
        m_choice->addItem(dots(colors), names.join(u'+'), QString::fromLatin1(kTwoGroupsActive));
    }
    if (several)
        m_choice->addItem(QStringLiteral("2 Groupes..."), QString::fromLatin1(kSelectTwoDialog));
    // findData gives -1 for a value that no entry carries; the bar then falls back to entry 0,
    // "Tous Grp".
    m_choice->setCurrentIndex(std::max(0, m_choice->findData(currentValue)));
    m_reset->setVisible(!selected.isEmpty() || groupOrder);
    m_filling = false;
}

} // namespace zoz::assessment
