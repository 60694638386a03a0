/*
 * Supplies the shared badge, section title and gender colour of the class management views,
 * formatting QColor values straight into inline style sheets.
 */
#include "classes/ManageStyle.h"

#include "app/theme/AppColors.h"
#include "classes/StudentAvatarRules.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zoz::classes {

QLabel *tintBadge(const QString &text, const QColor &color, QWidget *parent)
{
    // Text and background share one hue: the background copy gets alpha 0.12, and HexArgb writes
    // that alpha into the style sheet, where the plain name() would drop it.
    QColor tint = color;
    tint.setAlphaF(0.12);
    auto *l = plainLabel(text,
                         QStringLiteral("color: %1; background: %2; font-size: 11px; font-weight: 800;"
                                        " border-radius: 8px; padding: 2px 8px;")
                             .arg(color.name(), tint.name(QColor::HexArgb)),
                         parent);
    l->setWordWrap(false);
    return l;
}

QWidget *sectionTitle(const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 2);
    layout->setSpacing(6);
    layout->addWidget(
        plainLabel(QStringLiteral("●"),
                   QStringLiteral("color: %1; font-size: 12px;").arg(app::colors::primary.name()), row));
    layout->addWidget(
        plainLabel(
            title,
            QStringLiteral("color: %1; font-size: 13px; font-weight: 800;").arg(app::colors::ink.name()),
            row),
        1);
    return row;
}

QColor genderColor(const std::optional<QString> &gender)
{
    // The match is exact: "M" or a missing value gives the boy colour, while "m" or "F" gives the
    // girl colour.
    return gender.value_or(QStringLiteral("M")) == u"M" ? avatar::kBoyColor : avatar::kGirlColor;
}

} // namespace zoz::classes
