#include "app/dashboard/DashboardWidgets.h"

#include "app/dashboard/DashboardRules.h"
#include "app/theme/AppColors.h"
#include "app/widgets/CardDecoration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoz::app::dashboard {

namespace {

QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QLabel *iconLabel(AppIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(iconPixmap(icon, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

QString rgba(const QColor &c, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

QFrame *statCard(const QColor &color, AppIcon icon, const QString &label, const QString &value,
                 QWidget *parent)
{
    auto *card = new QFrame(parent);
    cardDecoration(card);
    card->setAccessibleName(label + QStringLiteral(" : ") + value);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(14);

    auto *box = new QLabel(card);
    box->setFixedSize(48, 48);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(iconPixmap(icon, color, 26, card->devicePixelRatioF()));
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(rgba(color, 0.12)));
    layout->addWidget(box);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *valueLabel = plainLabel(value, QStringLiteral("font-size: 26px; font-weight: 800;"), card);
    valueLabel->setObjectName(QStringLiteral("statValue"));
    texts->addWidget(valueLabel);
    texts->addWidget(plainLabel(
        label, QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(colors::inkMuted.name()),
        card));
    layout->addLayout(texts, 1);
    return card;
}

ClickableCard *classCard(const TodayClassCardData &data, QWidget *parent)
{
    auto *card = new ClickableCard(parent);
    cardDecoration(card);
    card->setAccessibleName(data.classroom.name + QStringLiteral(", ") + data.timeText);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(2);

    auto *top = new QHBoxLayout;
    auto *level = plainLabel(data.classroom.level,
                             QStringLiteral("background: %1; color: white; font-size: 12px; font-weight: 800;"
                                            " border-radius: 8px; padding: 4px 8px;")
                                 .arg(colors::primary.name()),
                             card);
    top->addWidget(level);
    top->addStretch(1);
    auto *chip = new QFrame(card);
    chip->setObjectName(QStringLiteral("timeChip"));
    chip->setStyleSheet(QStringLiteral("QFrame#timeChip { background: %1; border-radius: 10px; }")
                            .arg(rgba(colors::accent, 0.12)));
    auto *chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(6, 2, 8, 2);
    chipLayout->setSpacing(4);
    chipLayout->addWidget(iconLabel(AppIcon::clock, colors::accent, 14, chip));
    auto *time = plainLabel(
        data.timeText,
        QStringLiteral("color: %1; font-size: 12px; font-weight: 700;").arg(colors::accent.name()), chip);
    time->setObjectName(QStringLiteral("timeText"));
    chipLayout->addWidget(time);
    top->addWidget(chip);
    layout->addLayout(top);
    layout->addStretch(1);

    auto *name = plainLabel(data.classroom.name, QStringLiteral("font-size: 16px; font-weight: 800;"), card);
    name->setLayoutDirection(isArabicText(data.classroom.name) ? Qt::RightToLeft : Qt::LeftToRight);
    layout->addWidget(name);
    layout->addWidget(plainLabel(data.sport.isEmpty() ? QStringLiteral("EPS Général") : data.sport,
                                 QStringLiteral("font-size: 12px; color: %1;").arg(colors::inkMuted.name()),
                                 card));
    // Counts only: no outside text reaches this rich label.
    auto *counts = new QLabel(card);
    counts->setObjectName(QStringLiteral("counts"));
    counts->setTextFormat(Qt::RichText);
    counts->setWordWrap(true);
    counts->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    counts->setText(
        QStringLiteral("%1 él. · <span style=\"color:%2\">%3G</span> <span style=\"color:%4\">%5F</span>")
            .arg(data.students)
            .arg(colors::primary.name())
            .arg(data.boys)
            .arg(kGirlPink.name())
            .arg(data.girls));
    counts->setMaximumHeight(counts->fontMetrics().lineSpacing() * 2 + 4);
    layout->addWidget(counts);
    return card;
}

ClickableCard *studentResultRow(const data::StudentRecord &student, const data::Classroom &classroom,
                                const DashboardServices &services, QWidget *parent)
{
    auto *row = new ClickableCard(parent);
    row->setObjectName(QStringLiteral("studentRow"));
    row->setStyleSheet(QStringLiteral("QFrame#studentRow { background: white; border-bottom: 1px solid %1; }"
                                      "QFrame#studentRow:focus { background: %2; }")
                           .arg(colors::lineLight.name(), colors::page.name()));
    row->setAccessibleName(student.name.trimmed().isEmpty() ? QStringLiteral("Élève") : student.name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(12);

    if (services.studentAvatar) {
        const QColor color = isBoyGender(student.gender) ? colors::primary : kGirlPink;
        layout->addWidget(services.studentAvatar(student, color, 40, row));
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = plainLabel(student.name, QStringLiteral("font-size: 15px; font-weight: 700;"), row);
    name->setObjectName(QStringLiteral("studentName"));
    const bool arabic = isArabicText(student.name);
    name->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter); // the right edge for a right-to-left name
    name->setMinimumWidth(40);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);

    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    QString details;
    const QString code = student.massarCode.value_or(QString());
    if (!code.isEmpty())
        details = QStringLiteral("Massar: ") + code + u' ';
    details += QStringLiteral("· ") + classroom.name + QStringLiteral(" (") + classroom.level + u')';
    auto *detailLabel =
        plainLabel(details, QStringLiteral("font-size: 12px; color: %1;").arg(colors::inkMuted.name()), row);
    detailLabel->setWordWrap(true);
    line->addWidget(detailLabel, 1);
    if (student.isExempted) {
        line->addWidget(
            plainLabel(QStringLiteral("DISPENSÉ"),
                       QStringLiteral("background: %1; color: white; font-size: 10px; font-weight: 800;"
                                      " border-radius: 6px; padding: 1px 6px;")
                           .arg(colors::error.name()),
                       row));
    }
    texts->addLayout(line);
    layout->addLayout(texts, 1);
    layout->addWidget(iconLabel(AppIcon::chevronRight, colors::hint, 20, row));
    return row;
}

} // namespace zoz::app::dashboard
