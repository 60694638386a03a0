/*
 * Builds the scrolling profile of one student in a bottom sheet and reports what the user wants
 * done with his team membership. open() constructs the sheet and hands it to BottomSheet; the
 * constructor then lays everything out once from the values it is given, and nothing refreshes it
 * later. The grab handle and the action buttons sit in the outer layout, so they stay in view
 * while the body scrolls. The sheet writes no data itself: each button handler closes it and emits
 * a signal carrying a copied student or member.
 */
#include "association/StudentDetailsSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "association/AssWidgets.h"
#include "association/InfoLine.h"
#include "classes/StudentAvatar.h"
#include "classes/StudentAvatarRules.h"
#include "domain/association/AgeRules.h"
#include "domain/association/ExportRules.h"
#include "domain/association/StudentFilters.h"
#include "platform/text/DecimalFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// The shortest decimal form with at least one decimal: 165 -> "165.0", 52.25 -> "52.25".
QString measure(double v)
{
    // Twelve significant digits hide binary rounding noise, and the 'g' format drops trailing
    // zeros, so 165.0 arrives here as "165".
    QString text = QString::number(v, 'g', 12);
    // Text with an exponent is left alone, since ".0" after it would not be a number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// Blank text counts as missing, but a value that passes is returned as stored, with its outer
// spaces.
QString orNa(const std::optional<QString> &v)
{
    return v && !v->trimmed().isEmpty() ? *v : QStringLiteral("N/A");
}

// A coloured, rounded label; the arguments are text colour first, then background, while the style
// string uses them the other way round.
QLabel *chip(const QString &text, const QString &fg, const QString &bg, QWidget *parent)
{
    return plainLabel(text, parent,
                      QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                     " font-weight: 700;")
                          .arg(bg, fg));
}

} // namespace

// Height and weight fall back to "N/A" separately, so one can be shown without the other.
QString StudentDetailsSheet::biometryText(const data::StudentRecord &s)
{
    // The index divides by the height, so a zero or negative height never reaches exportBmi: a
    // height of 0 prints "0.0 cm" but "IMC: N/A". With 165 cm and 52.5 kg, 52.5 / 1.65² is about
    // 19.28 and prints as 19.3.
    const std::optional<double> bmi =
        s.heightCm && *s.heightCm > 0 ? exportBmi(s.heightCm, s.weightKg) : std::nullopt;
    return (s.heightCm ? measure(*s.heightCm) + QStringLiteral(" cm") : QStringLiteral("N/A")) +
           QStringLiteral(" · ") +
           (s.weightKg ? measure(*s.weightKg) + QStringLiteral(" kg") : QStringLiteral("N/A")) +
           QStringLiteral(" (IMC: ") + (bmi ? platform::formatFixed(*bmi, 1) : QStringLiteral("N/A")) + u')';
}

// The constructor is private, so a sheet can only be made here. The returned pointer lets the
// caller connect the three request signals.
StudentDetailsSheet *StudentDetailsSheet::open(QWidget *anchor, const data::StudentRecord &student,
                                               const QMap<qint64, QString> &classNames,
                                               const std::optional<AssTeamMember> &membership,
                                               const std::optional<AssTeam> &team)
{
    auto *sheet = new StudentDetailsSheet(student, classNames, membership, team);
    app::BottomSheetOptions options;
    options.accessibleName = QStringLiteral("Fiche de ") + student.name;
    app::BottomSheet::open(anchor, sheet, options);
    return sheet;
}

StudentDetailsSheet::StudentDetailsSheet(const data::StudentRecord &student,
                                         const QMap<qint64, QString> &classNames,
                                         const std::optional<AssTeamMember> &membership,
                                         const std::optional<AssTeam> &team)
{
    setStyleSheet(QStringLiteral("background: white;"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *layout = new QVBoxLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Picks the emoji and its background below; a student with a displayable photo shows neither.
    const bool girl = isGirlStudent(student);
    auto *header = new QHBoxLayout;
    if (classes::avatar::hasDisplayablePhoto(student.photoPath)) {
        classes::StudentAvatar::FromStudent look;
        look.circular = true;
        header->addWidget(classes::StudentAvatar::fromStudent(student, 56, look, body));
    } else {
        // The 28 px radius is half of the fixed 56 px side, which makes the background a full
        // circle, the same size as the photo avatar.
        QLabel *avatar = plainLabel(girl ? QStringLiteral("👧") : QStringLiteral("👦"), body,
                                    QStringLiteral("background: %1; border-radius: 28px; font-size: 28px;")
                                        .arg(girl ? QStringLiteral("#FCE7F3") : QStringLiteral("#DBEAFE")));
        avatar->setFixedSize(56, 56);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setWordWrap(false);
        header->addWidget(avatar);
    }
    auto *identity = new QVBoxLayout;
    identity->addWidget(plainLabel(student.name, body, QStringLiteral("font-size: 18px; font-weight: 800;")));
    auto *chips = new QHBoxLayout;
    // Both conditions are needed: a student may have no class id, or an id that the map doesn't
    // name. Either case gives the "ASS Direct" chip instead of an empty one.
    const bool known = student.classroomId && classNames.contains(*student.classroomId);
    chips->addWidget(known ? chip(classNames.value(*student.classroomId), QStringLiteral("#1D4ED8"),
                                  QStringLiteral("#DBEAFE"), body)
                           : chip(QStringLiteral("ASS Direct"), QStringLiteral("#C2410C"),
                                  QStringLiteral("#FFEDD5"), body));
    chips->addWidget(chip(QStringLiteral("Catégorie ") + assAgeCategory(student.birthDate),
                          QStringLiteral("#334155"), QStringLiteral("#F1F5F9"), body));
    chips->addStretch(1);
    identity->addLayout(chips);
    header->addLayout(identity, 1);
    layout->addLayout(header);

    const QColor ink = app::colors::inkMuted;
    layout->addWidget(buildInfoLine(app::appIcon(app::AppIcon::school, ink), QStringLiteral("Code Massar"),
                                    orNa(student.massarCode), body));
    layout->addWidget(buildInfoLine(app::appIcon(app::AppIcon::person, ink), QStringLiteral("N° / Rang"),
                                    orNa(student.numero), body));
    layout->addWidget(buildInfoLine(app::appIcon(app::AppIcon::calendar, ink),
                                    QStringLiteral("Date de naissance & Âge"),
                                    formatBirthDateWithAge(student.birthDate), body));
    layout->addWidget(buildInfoLine(app::appIcon(app::AppIcon::group, ink),
                                    QStringLiteral("Téléphone parent"), orNa(student.parentPhone), body));
    // Unlike the parent's number, which shows "N/A" when missing, the student's own number gets no
    // line at all when it is absent or blank.
    if (student.phone && !student.phone->trimmed().isEmpty())
        layout->addWidget(buildInfoLine(app::appIcon(app::AppIcon::person, ink),
                                        QStringLiteral("Téléphone élève"), *student.phone, body));
    layout->addWidget(buildInfoLine(app::appIcon(app::AppIcon::fitnessCenter, ink),
                                    QStringLiteral("Biométrie & IMC"), biometryText(student), body));

    layout->addWidget(plainLabel(QStringLiteral("STATUT SPORTIF (ASS)"), body,
                                 QStringLiteral("font-weight: 800; color: #475569; margin-top: 8px;")));
    QString status;
    // The status text needs both the membership and its team, because the name and sport come from
    // the team. A full example: "🏆 Seniors A (Football)", then on the next line "Poste : Gardien
    // de but · N°1  ⭐ CAPITAINE". Without a position the text says "Joueur", and without a jersey
    // number that part is left out.
    if (membership && team) {
        status = QStringLiteral("🏆 ") + team->name + QStringLiteral(" (") + team->sport +
                 QStringLiteral(")\nPoste : ") + membership->position.value_or(QStringLiteral("Joueur"));
        if (membership->jerseyNumber)
            status += QStringLiteral(" · N°") + QString::number(*membership->jerseyNumber);
        if (membership->isCaptain)
            status += QStringLiteral("  ⭐ CAPITAINE");
    } else {
        status = QStringLiteral("ℹ️ Cet élève n'est affecté à aucune équipe sportive.");
    }
    QLabel *box =
        plainLabel(status, body,
                   QStringLiteral("background: #F8FAFC; border: 1px solid #E2E8F0; border-radius: 10px;"
                                  " padding: 10px;"));
    box->setAccessibleName(status);
    layout->addWidget(box);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    // The buttons depend on the membership alone, unlike the status text above: without one the
    // student can be assigned, with one the player can be edited or removed.
    if (!membership) {
        QPushButton *assign = action(QStringLiteral("Affecter à une équipe ASS"), false);
        // The student is captured by value because the constructor's reference may no longer be
        // valid when the button is clicked.
        connect(assign, &QPushButton::clicked, this, [this, student] {
            closeSheet();
            Q_EMIT assignRequested(student);
        });
        buttons->addWidget(assign);
    } else {
        // Taken out of the optional once, so that both handlers below capture a plain member of
        // their own.
        const AssTeamMember m = *membership;
        QPushButton *edit = action(QStringLiteral("Modifier joueur"), false);
        connect(edit, &QPushButton::clicked, this, [this, m] {
            closeSheet();
            Q_EMIT editRequested(m);
        });
        QPushButton *remove = action(QStringLiteral("Retirer de l'équipe"), true);
        connect(remove, &QPushButton::clicked, this, [this, m] {
            closeSheet();
            Q_EMIT removeRequested(m);
        });
        buttons->addWidget(edit);
        buttons->addWidget(remove);
    }
    // Added to the outer layout rather than the body's, which keeps the buttons below the scroll
    // area.
    outer->addLayout(buttons);
}

// Creates a button and records it in m_actions, in creation order: either the assign button alone,
// or edit followed by remove. The caller still has to add it to a layout and connect it.
QPushButton *StudentDetailsSheet::action(const QString &text, bool destructive)
{
    auto *button = new QPushButton(text, this);
    button->setAccessibleName(text);
    if (destructive)
        button->setStyleSheet(QStringLiteral("QPushButton { background: #D6291B; color: white; }"));
    m_actions.append(button);
    return button;
}

// Looks up the enclosing BottomSheet at the moment of the call and does nothing when there is
// none.
void StudentDetailsSheet::closeSheet()
{
    if (app::BottomSheet *sheet = app::BottomSheet::of(this))
        sheet->close();
}

} // namespace zoz::association
