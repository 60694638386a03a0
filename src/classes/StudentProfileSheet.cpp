/*
 * Shows a student's file in a bottom sheet: identity, body measures and the attendance of each
 * cycle. The constructor draws the fixed parts from the record, and for a student with a class it
 * creates a notifier and starts the load. From then on each changed() signal makes
 * renderAttendance rebuild the attendance section from the notifier's state: waiting text, empty
 * message or cards. showStudentProfileSheet wraps the widget in a sheet and returns a future tied
 * to that sheet's result.
 */
#include "classes/StudentProfileSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardDecoration.h"
#include "app/widgets/OpenLater.h"
#include "classes/StudentAvatar.h"
#include "classes/StudentProfileNotifier.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/classes/StudentProfileRules.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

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

// PlainText makes Qt show a name containing something like "<b>" literally instead of reading it
// as markup. Wrapping is on by default, so a label that must stay on one line has to turn it off.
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

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    return label(
        text,
        QStringLiteral("font-size: 15px; font-weight: 800; color: %1;").arg(app::colors::primary.name()),
        parent);
}

// Matches the exact category texts; anything else, including a text not foreseen here, takes the
// error colour.
QColor bmiColor(const QString &category)
{
    if (category == u"Sous-poids")
        return app::colors::primary;
    if (category == u"Poids normal")
        return app::colors::success;
    if (category == u"Surpoids")
        return QColor(0xF5, 0x9E, 0x0B);
    return app::colors::error;
}

// Writes the colour in the form a style sheet reads, with alpha as a fraction from 0 to 1: the
// green 0x10, 0xB9, 0x81 at 0.1 gives "rgba(16, 185, 129, 0.1)".
QString tint(const QColor &c, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The seven codes of a roll call, in the order the summary shows them.
struct StateChip
{
    const char *code;
    QColor color;
    // A pointer to the summary field rather than a value, so one fixed table can be applied to
    // every cycle's summary.
    qint64 data::CycleAttendanceSummary::*count;
};

// Built on the first call and shared afterwards. The codes and colours repeat those of the student
// panel's cycle cards, so a change to one should be made in the other too.
const QList<StateChip> &stateChips()
{
    static const QList<StateChip> chips{
        {"P", QColor(0x10, 0xB9, 0x81), &data::CycleAttendanceSummary::present},
        {"A", QColor(0xD6, 0x29, 0x1B), &data::CycleAttendanceSummary::absent},
        {"R", QColor(0xF5, 0x9E, 0x0B), &data::CycleAttendanceSummary::late},
        {"M", QColor(0x8B, 0x5C, 0xF6), &data::CycleAttendanceSummary::sick},
        {"ST", QColor(0x00, 0x57, 0xFF), &data::CycleAttendanceSummary::noKit},
        {"SD", QColor(0xEA, 0xB3, 0x08), &data::CycleAttendanceSummary::noBib},
        {"AV", QColor(0xDC, 0x26, 0x26), &data::CycleAttendanceSummary::warning},
    };
    return chips;
}

// Blank-only text counts as missing, but a text that is kept is returned untrimmed.
QString orNa(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty() ? *value : QStringLiteral("N/A");
}

} // namespace

// A className or level passed explicitly wins over the classroom's own; with neither, the member
// stays empty. The hub may be null, in which case the notifier picks the shared one. An empty
// openMedicalRecord means that no medical record button is made.
StudentProfileSheet::StudentProfileSheet(const data::StudentRecord &student,
                                         const std::optional<data::Classroom> &classroom,
                                         const std::optional<QString> &className,
                                         const std::optional<QString> &level, QWidget *parent,
                                         data::RepositoryHub *hub, MedicalRecordOpener openMedicalRecord)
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
    // The direction follows the name itself, not the interface language, so an Arabic name is laid
    // out from right to left within the French sheet.
    name->setLayoutDirection(app::isArabicText(student.name) ? Qt::RightToLeft : Qt::LeftToRight);
    layout->addWidget(name);

    auto *chips = new QHBoxLayout;
    chips->addStretch(1);
    // Unlike the rows below, a missing number gets no "N/A": its chip is left out.
    const QString numero = student.numero.value_or(QString());
    if (!numero.isEmpty())
        chips->addWidget(chip(QStringLiteral("N° : ") + numero, app::colors::primary.name(),
                              QStringLiteral("rgba(0, 87, 255, 0.1)"), body));
    if (openMedicalRecord) {
        auto *medical = new QPushButton(QStringLiteral("🩺 Carnet Médical"), body);
        medical->setObjectName(QStringLiteral("medicalRecord"));
        medical->setAccessibleName(QStringLiteral("Carnet Médical"));
        medical->setStyleSheet(
            QStringLiteral("QPushButton { color: #009688; background: rgba(0, 150, 136, 0.1);"
                           " border: none; border-radius: 10px; font-size: 12px;"
                           " font-weight: 800; padding: 4px 10px; }"));
        // The opener is captured by value because the click comes long after the constructor's
        // parameter is gone.
        connect(medical, &QPushButton::clicked, this, [this, openMedicalRecord] {
            // The window is looked up before the sheet closes, since it must serve as context for
            // the next screen once this widget is on its way out. Without a parent the context is
            // null.
            QWidget *context = parentWidget() ? parentWidget()->window() : nullptr;
            if (app::BottomSheet *sheet = app::BottomSheet::of(this))
                sheet->close();
            // Opening is deferred so that this sheet can finish closing first. The lambda takes
            // copies of the level, class name and student and does not capture this, because the
            // sheet may be destroyed by the time it runs.
            app::openLater(context, [context, openMedicalRecord, level = m_level, name = m_className,
                                     pupil = m_student] { openMedicalRecord(context, level, name, pupil); });
        });
        chips->addWidget(medical);
    }
    if (student.isExempted)
        chips->addWidget(
            chip(QStringLiteral("DISPENSÉ EPS"), QStringLiteral("white"), app::colors::error.name(), body));
    chips->addStretch(1);
    layout->addLayout(chips);

    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::lineLight.name()));
    layout->addWidget(divider);

    layout->addWidget(sectionTitle(QStringLiteral("Informations Générales"), body));
    // The level is added in brackets only when it is not empty: class "3A" with level "3e" gives
    // "3A (3e)". A level without a class name gives "Non assignée (3e)".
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
        // The caption doubles as the object name of its value, so rewording a caption also changes
        // the name by which findChild can reach that label.
        v->setObjectName(key);
        grid->addWidget(v, r, 1);
        ++r;
    }
    // Spare width goes to the values, which keeps the captions in a narrow column.
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);

    layout->addWidget(sectionTitle(QStringLiteral("Biométrie & IMC"), body));
    auto *bio = new QFrame(body);
    app::cardDecoration(bio);
    auto *bioLayout = new QGridLayout(bio);
    bioLayout->setContentsMargins(14, 12, 14, 12);
    // Missing measures become 0, so the single test below treats absent, zero and negative values
    // alike. One unusable measure is enough to replace the whole block with the hint.
    const double height = student.heightCm.value_or(0);
    const double weight = student.weightKg.value_or(0);
    if (height > 0 && weight > 0) {
        // Weight comes before height in this call, the reverse of the order in which the rows are
        // shown.
        const double bmi = physicaltests::PhysicalProfileCalculator::computeBmi(weight, height);
        const QString category = physicaltests::bmiCategory(bmi);
        const QColor tone = bmiColor(category);
        const QString muted = QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name());
        const QString strong = QStringLiteral("font-size: 14px; font-weight: 700;");
        bioLayout->addWidget(label(QStringLiteral("Taille"), muted, bio), 0, 0);
        QLabel *h = label(platform::formatFixed(height, 0) + QStringLiteral(" cm"), strong, bio);
        h->setObjectName(QStringLiteral("Taille"));
        bioLayout->addWidget(h, 0, 1);
        bioLayout->addWidget(label(QStringLiteral("Poids"), muted, bio), 1, 0);
        QLabel *w = label(platform::formatFixed(weight, 1) + QStringLiteral(" kg"), strong, bio);
        w->setObjectName(QStringLiteral("Poids"));
        bioLayout->addWidget(w, 1, 1);
        bioLayout->addWidget(label(QStringLiteral("IMC & Statut"), muted, bio), 2, 0);
        auto *bmiRow = new QHBoxLayout;
        QLabel *b = label(platform::formatFixed(bmi, 1) + QStringLiteral(" kg/m²"), strong, bio);
        b->setObjectName(QStringLiteral("IMC"));
        bmiRow->addWidget(b);
        QLabel *c = chip(category, tone.name(), tint(tone, 0.15), bio);
        c->setObjectName(QStringLiteral("bmiCategory"));
        bmiRow->addWidget(c);
        bmiRow->addStretch(1);
        bioLayout->addLayout(bmiRow, 2, 1);
        bioLayout->setColumnStretch(1, 1);
    } else {
        QLabel *none =
            label(QStringLiteral("Biométrie non renseignée (saisissable dans \"Modifier\" ou lors des "
                                 "Tests Physiques)"),
                  QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name()), bio);
        none->setObjectName(QStringLiteral("bmiMissing"));
        bioLayout->addWidget(none, 0, 0);
    }
    layout->addWidget(bio);

    // A student without a class has no cycles to show, so the section, its layout and its notifier
    // are not created. renderAttendance relies on both and is reached only through the connection
    // made in this block.
    if (student.classroomId) {
        layout->addWidget(sectionTitle(QStringLiteral("Assiduité & Comportement par Cycle"), body));
        m_attendance = new QVBoxLayout;
        m_attendance->setSpacing(8);
        layout->addLayout(m_attendance);
        m_notifier = new StudentProfileNotifier(this, hub);
        // Connected before the load because loadAttendance emits changed() before it returns; that
        // first signal puts the waiting text in place during construction. The notifier is a child
        // of the sheet and is destroyed with it.
        connect(m_notifier, &StudentProfileNotifier::changed, this, &StudentProfileSheet::renderAttendance);
        // The returned future is not needed, since the signal drives the drawing. A student
        // without an id is queried as 0.
        m_notifier->loadAttendance(*student.classroomId, student.id.value_or(0));
    }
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
    // Placed outside the scroll area, so the close button stays reachable however long the file
    // is.
    outer->addWidget(close);
    setMinimumHeight(520);
}

// Redraws the section from scratch on each signal, so it does not matter what was there before.
// One load normally passes here twice: first with the waiting text, then with the outcome.
void StudentProfileSheet::renderAttendance()
{
    // Taking an item out of a layout does not delete its widget, hence the two deletes. Each entry
    // is one top-level widget, so deleting a card also removes the labels and layouts inside it.
    while (QLayoutItem *item = m_attendance->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const StudentProfileState &s = m_notifier->state();
    if (s.isLoading) {
        // Created without a parent: m_attendance already sits inside the body's layout, so
        // addWidget makes the body the owner.
        auto *wait = label(QStringLiteral("Chargement…"), QStringLiteral("font-size: 13px;"), nullptr);
        wait->setAlignment(Qt::AlignCenter);
        m_attendance->addWidget(wait);
        return;
    }
    // The notifier also leaves the list empty when the query failed, so this message covers both
    // cases. The loading test has to come first, or the message would flash up while the first
    // answer is pending.
    if (s.attendance.isEmpty()) {
        QLabel *none = label(QStringLiteral("Aucun cycle configuré pour cette classe."),
                             QStringLiteral("font-size: 13px; color: %1; background: %2; border-radius: 10px;"
                                            " padding: 12px;")
                                 .arg(app::colors::inkMuted.name(), app::colors::page.name()),
                             nullptr);
        none->setObjectName(QStringLiteral("noCycle"));
        m_attendance->addWidget(none);
        return;
    }
    const QColor pink{0xEC, 0x48, 0x99};
    for (const data::CycleAttendanceSummary &summary : s.attendance) {
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("cycleAttendance"));
        app::cardDecoration(card);
        auto *box = new QVBoxLayout(card);
        box->setContentsMargins(12, 10, 12, 10);
        auto *head = new QHBoxLayout;
        head->addWidget(chip(QStringLiteral("Cycle ") + QString::number(summary.cycleNumber),
                             QStringLiteral("white"), pink.name(), card));
        head->addWidget(label(summary.sportName.isEmpty() ? QStringLiteral("Sport") : summary.sportName,
                              QStringLiteral("font-size: 14px; font-weight: 800;"), card),
                        1);
        head->addWidget(label(QString::number(summary.total) + QStringLiteral(" séance(s)"),
                              QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()),
                              card));
        box->addLayout(head);
        auto *chips = new QHBoxLayout;
        QStringList spoken;
        for (const StateChip &state : stateChips()) {
            // The member access binds tighter than ".*", so this reads the field of summary that
            // state.count points to. For the first table entry and 7 presences the text is "P 7".
            const QString text =
                QString::fromLatin1(state.code) + u' ' + QString::number(summary.*state.count);
            spoken.append(text);
            QLabel *c =
                label(text,
                      QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                                     " font-size: 11px; font-weight: 800; padding: 2px 8px;")
                          .arg(state.color.name(), tint(state.color, 0.1), tint(state.color, 0.3)),
                      card);
            // label() turns wrapping on, and a narrow card could then break a chip at the space
            // between its code and its count.
            c->setWordWrap(false);
            chips->addWidget(c);
        }
        chips->addStretch(1);
        box->addLayout(chips);
        // Gives the card's content as one phrase for assistive tools. Cycle 2 with 8 sessions, 7
        // present and 1 absent gives "Cycle 2, 8 séance(s) : P 7, A 1, R 0, M 0, ST 0, SD 0, AV
        // 0"; zero counts are included, as they are in the chips.
        card->setAccessibleName(
            QStringLiteral("Cycle %1, %2 séance(s) : ").arg(summary.cycleNumber).arg(summary.total) +
            spoken.join(QStringLiteral(", ")));
        m_attendance->addWidget(card);
    }
}

// An empty openMedicalRecord opens the file without its medical record button. The sheet widget is
// created without a parent and handed to BottomSheet::open, and its null hub selects the shared
// one.
QFuture<void> showStudentProfileSheet(QWidget *anchor, const std::optional<data::Classroom> &classroom,
                                      const data::StudentRecord &student,
                                      const std::optional<QString> &className,
                                      const std::optional<QString> &level,
                                      MedicalRecordOpener openMedicalRecord)
{
    auto *sheet =
        app::BottomSheet::open(anchor,
                               new StudentProfileSheet(student, classroom, className, level, nullptr, nullptr,
                                                       std::move(openMedicalRecord)),
                               {.fullHeight = true, .accessibleName = QStringLiteral("Fiche élève")});
    // The sheet's result value is dropped: callers learn only that the sheet has finished, not
    // how.
    return sheet->result().then([](const QVariant &) {});
}

} // namespace zoz::classes
