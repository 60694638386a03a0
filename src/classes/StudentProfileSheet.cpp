#include "classes/StudentProfileSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardDecoration.h"
#include "classes/StudentAvatar.h"
#include "domain/classes/StudentProfileRules.h"
#include "platform/Clock.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::classes {

namespace {

const QColor kGirlPink{0xEC, 0x48, 0x99};

QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

QLabel *chip(const QString &text, const QString &fg, const QString &bg, QWidget *parent)
{
    return label(text,
                 QStringLiteral("color: %1; background: %2; font-size: 12px; font-weight: 800;"
                                " border-radius: 10px; padding: 3px 10px;")
                     .arg(fg, bg),
                 parent);
}

QString orNa(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty() ? *value : QStringLiteral("N/A");
}

} // namespace

StudentProfileSheet::StudentProfileSheet(const data::StudentRecord &student,
                                         const std::optional<data::Classroom> &classroom,
                                         const std::optional<QString> &className,
                                         const std::optional<QString> &level, QWidget *parent)
    : QWidget(parent)
    , m_student(student)
    , m_classroom(classroom)
    , m_className(className   ? className
                  : classroom ? std::optional<QString>(classroom->name)
                              : std::nullopt)
    , m_level(level       ? level
              : classroom ? std::optional<QString>(classroom->level)
                          : std::nullopt)
{
    setAccessibleName(QStringLiteral("Fiche de ") + student.name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);

    QFrame *handle = app::BottomSheet::grabHandle(this);
    outer->addWidget(handle, 0, Qt::AlignHCenter);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(10);

    const bool boy = isBoyOnProfile(student.gender);
    auto *portrait = StudentAvatar::fromStudent(
        student, 88, {.color = boy ? app::colors::primary : kGirlPink, .circular = true, .showNumber = true},
        body);
    layout->addWidget(portrait, 0, Qt::AlignHCenter);

    auto *name = label(student.name, QStringLiteral("font-size: 20px; font-weight: 800;"), body);
    name->setObjectName(QStringLiteral("profileName"));
    name->setAlignment(Qt::AlignCenter);
    name->setLayoutDirection(app::isArabicText(student.name) ? Qt::RightToLeft : Qt::LeftToRight);
    layout->addWidget(name);

    auto *chips = new QHBoxLayout;
    chips->addStretch(1);
    const QString numero = student.numero.value_or(QString());
    if (!numero.isEmpty())
        chips->addWidget(chip(QStringLiteral("N° : ") + numero, app::colors::primary.name(),
                              QStringLiteral("rgba(0, 87, 255, 0.1)"), body));
    if (student.isExempted)
        chips->addWidget(
            chip(QStringLiteral("DISPENSÉ EPS"), QStringLiteral("white"), app::colors::error.name(), body));
    chips->addStretch(1);
    layout->addLayout(chips);

    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::lineLight.name()));
    layout->addWidget(divider);

    layout->addWidget(label(
        QStringLiteral("Informations Générales"),
        QStringLiteral("font-size: 15px; font-weight: 800; color: %1;").arg(app::colors::primary.name()),
        body));
    QString classText = m_className.value_or(QStringLiteral("Non assignée"));
    const QString levelText = m_level.value_or(QString());
    if (!levelText.isEmpty())
        classText += QStringLiteral(" (") + levelText + u')';
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Code Massar"), orNa(student.massarCode)},
        {QStringLiteral("Classe & Niveau"), classText},
        {QStringLiteral("Date de naissance & Âge"),
         birthDateWithAge(student.birthDate, platform::Clock::today())},
        {QStringLiteral("Téléphone élève"), orNa(student.phone)},
        {QStringLiteral("Téléphone parent"), orNa(student.parentPhone)},
    };
    auto *box = new QFrame(body);
    app::cardDecoration(box);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    int r = 0;
    for (const auto &[key, value] : rows) {
        grid->addWidget(
            label(key, QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name()), box),
            r, 0);
        QLabel *v = label(value, QStringLiteral("font-size: 14px; font-weight: 700;"), box);
        v->setObjectName(key);
        grid->addWidget(v, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);
    layout->addStretch(1);
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // the sheet's white shows through
    outer->addWidget(scroll, 1);

    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, [this] {
        if (app::BottomSheet *sheet = app::BottomSheet::of(this))
            sheet->close();
    });
    outer->addWidget(close);
    setMinimumHeight(520);
}

QFuture<void> showStudentProfileSheet(QWidget *anchor, const std::optional<data::Classroom> &classroom,
                                      const data::StudentRecord &student,
                                      const std::optional<QString> &className,
                                      const std::optional<QString> &level)
{
    auto *sheet =
        app::BottomSheet::open(anchor, new StudentProfileSheet(student, classroom, className, level),
                               {.fullHeight = true, .accessibleName = QStringLiteral("Fiche élève")});
    return sheet->result().then([](const QVariant &) {});
}

} // namespace zoz::classes
