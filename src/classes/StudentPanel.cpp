/*
 * Builds a one-time view of a student and then fills in its attendance part. The constructor lays
 * out the whole panel from a copy of the record, leaving a spinner where the cycle cards will go,
 * and then asks the notifier for those cards. Success, failure and having nothing to ask for all
 * end in showCycles, which swaps the spinner for cards or for a single message. The action buttons
 * don't change any data: they close the surrounding sheet and emit a signal carrying the copied
 * record.
 */
#include "classes/StudentPanel.h"

#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/Spinner.h"
#include "classes/ClassManageNotifier.h"
#include "classes/ManageStyle.h"
#include "classes/StudentAvatar.h"
#include "domain/classes/StudentProfileRules.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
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

// An absent, empty or blank-only text becomes "N/A". The trimming is only for the test: " 0612 "
// comes back with its spaces.
QString orNa(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("N/A");
}

// A default-constructed QColor is invalid, and that is how callers ask for the normal ink colour.
// The accessible name joins label and value so that the row can be announced as one phrase.
QWidget *infoRow(const QString &label, const QString &value, QWidget *parent, const QColor &valueColor = {})
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(
        plainLabel(label + QStringLiteral(" : "),
                   QStringLiteral("color: %1; font-size: 13px;").arg(app::colors::inkMuted.name()), row));
    layout->addStretch(1);
    QLabel *v = plainLabel(value,
                           QStringLiteral("color: %1; font-size: 13px; font-weight: 700;")
                               .arg((valueColor.isValid() ? valueColor : app::colors::ink).name()),
                           row);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(v);
    row->setAccessibleName(label + QStringLiteral(" : ") + value);
    return row;
}

// Compares with the exact French texts given by physicaltests::bmiCategory. A category worded
// otherwise falls through to the error colour, so a change of wording there has to be repeated
// here.
QColor bmiColor(const QString &category)
{
    if (category == u"Sous-poids")
        return app::colors::primary;
    if (category == u"Poids normal")
        return app::colors::success;
    if (category == u"Surpoids")
        return app::colors::warning;
    return app::colors::error;
}

// A count of zero gives a neutral grey chip, so the states that did occur stand out in their own
// colour.
QLabel *stateChip(const QString &code, qint64 count, const QColor &color, QWidget *parent)
{
    const QString text = QStringLiteral("● ") + code + QStringLiteral(" : ") + QString::number(count);
    if (count <= 0)
        return plainLabel(text,
                          QStringLiteral("color: #6B7280; background: #F3F4F6; border: 1px solid #D1D5DB;"
                                         " border-radius: 8px; padding: 2px 6px; font-size: 11px;"),
                          parent);
    QColor bg = color;
    bg.setAlphaF(0.12);
    QColor border = color;
    border.setAlphaF(0.5);
    // HexArgb keeps the alpha set above; a plain name() would drop it and paint the background as
    // solid as the text, hiding it.
    return plainLabel(text,
                      QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                                     " padding: 2px 6px; font-size: 11px; font-weight: 800;")
                          .arg(color.name(), bg.name(QColor::HexArgb), border.name(QColor::HexArgb)),
                      parent);
}

// One colour serves text, background and border, told apart by alpha alone. Emphasis raises both
// alphas (0.08 to 0.15 and 0.4 to 1.0) and makes the border, font size and weight heavier.
QLabel *markChip(const QString &text, const QColor &color, bool emphasised, QWidget *parent)
{
    QColor bg = color;
    bg.setAlphaF(emphasised ? 0.15 : 0.08);
    QColor border = color;
    border.setAlphaF(emphasised ? 1.0 : 0.4);
    return plainLabel(text,
                      QStringLiteral("color: %1; background: %2; border: %3px solid %4; border-radius: 6px;"
                                     " padding: 2px 6px; font-size: %5px; font-weight: %6;")
                          .arg(color.name(), bg.name(QColor::HexArgb),
                               emphasised ? QStringLiteral("1.5") : QStringLiteral("1"),
                               border.name(QColor::HexArgb),
                               emphasised ? QStringLiteral("11.5") : QStringLiteral("11"),
                               emphasised ? QStringLiteral("900") : QStringLiteral("700")),
                      parent);
}

} // namespace

// The record is copied into m_student because the buttons use it long after the caller's reference
// may have gone. The widgets are filled here once, so a later change to the student does not show
// in an open panel. The notifier may be null.
StudentPanel::StudentPanel(const data::StudentRecord &student, ClassManageNotifier *notifier, QWidget *parent,
                           bool withMedicalRecord)
    : QWidget(parent)
    , m_student(student)
{
    setAccessibleName(QStringLiteral("Profil de ") + student.name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The handle and, at the end, the buttons go into the outer layout rather than the scrolled
    // body, so they stay in view whatever the number of cycles.
    outer->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 4, 16, 8);
    layout->setSpacing(6);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    const QColor color = genderColor(student.gender);
    layout->addWidget(
        StudentAvatar::fromStudent(student, 88, {.color = color, .circular = true, .showNumber = true}, body),
        0, Qt::AlignHCenter);
    // A missing gender counts as "M". A value that is present but differs from "M" gives the girl
    // badge.
    const bool boy = student.gender.value_or(QStringLiteral("M")) == u"M";
    layout->addWidget(tintBadge(boy ? QStringLiteral("♂ Garçon") : QStringLiteral("♀ Fille"), color, body), 0,
                      Qt::AlignHCenter);
    QLabel *name = plainLabel(
        student.name,
        QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(app::colors::ink.name()), body);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto *chips = new QHBoxLayout;
    chips->addStretch(1);
    chips->addWidget(
        tintBadge(QStringLiteral("N° / rang : ") + orNa(student.numero), app::colors::primary, body));
    if (student.isExempted)
        chips->addWidget(tintBadge(QStringLiteral("DISPENSÉ EPS"), app::colors::error, body));
    chips->addStretch(1);
    layout->addLayout(chips);

    auto *line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    layout->addWidget(sectionTitle(QStringLiteral("Informations Générales"), body));
    layout->addWidget(infoRow(QStringLiteral("Code Massar"), orNa(student.massarCode), body));
    layout->addWidget(infoRow(QStringLiteral("Date de naissance & Âge"),
                              birthDateWithAge(student.birthDate, platform::Clock::today()), body));
    layout->addWidget(infoRow(QStringLiteral("Téléphone élève"), orNa(student.phone), body));
    layout->addWidget(infoRow(QStringLiteral("Téléphone parent"), orNa(student.parentPhone), body));

    layout->addWidget(sectionTitle(QStringLiteral("Biométrie & IMC"), body));
    // Both measures must be present and above zero, and the presence tests come first because the
    // optionals are dereferenced after them. With a height of 160 and no weight, even the known
    // height is left out and the hint is shown instead.
    const bool bodyData =
        student.heightCm && student.weightKg && *student.heightCm > 0 && *student.weightKg > 0;
    if (bodyData) {
        // The weight goes first here, although the rows below show the height first; both are
        // plain numbers, so swapped arguments would still compile.
        const double bmi =
            physicaltests::PhysicalProfileCalculator::computeBmi(student.weightKg, student.heightCm);
        const QString category = physicaltests::bmiCategory(bmi);
        layout->addWidget(infoRow(QStringLiteral("Taille"),
                                  platform::formatFixed(*student.heightCm, 0) + QStringLiteral(" cm"), body));
        layout->addWidget(infoRow(QStringLiteral("Poids"),
                                  platform::formatFixed(*student.weightKg, 1) + QStringLiteral(" kg"), body));
        auto *bmiRow = new QHBoxLayout;
        bmiRow->addWidget(infoRow(QStringLiteral("IMC & Statut"),
                                  platform::formatFixed(bmi, 1) + QStringLiteral(" kg/m²"), body,
                                  bmiColor(category)),
                          1);
        bmiRow->addWidget(tintBadge(category, bmiColor(category), body));
        layout->addLayout(bmiRow);
    } else {
        layout->addWidget(
            plainLabel(QStringLiteral("Biométrie non renseignée (saisissable dans \"Modifier\" ou "
                                      "lors des Tests Physiques)"),
                       QStringLiteral("color: %1; font-size: 12px; font-style: italic;")
                           .arg(app::colors::inkMuted.name()),
                       body));
    }

    layout->addWidget(sectionTitle(QStringLiteral("Assiduité & Comportement par Cycle"), body));
    // The cycle section gets a widget and a layout of its own, so showCycles can empty it without
    // touching the rest of the body. The spinner is just its first content and leaves through the
    // same clearing.
    auto *cycles = new QWidget(body);
    m_cycles = new QVBoxLayout(cycles);
    m_cycles->setContentsMargins(0, 0, 0, 0);
    m_cycles->addWidget(new app::Spinner(app::colors::primary, 22, cycles), 0, Qt::AlignHCenter);
    layout->addWidget(cycles);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 4);
    // The signal is passed as a pointer to member, so one helper wires all the buttons. A null
    // kind leaves the button's style property unset. The outer lambda captures by reference and
    // runs only inside the constructor; the click handler outlives it and therefore copies the
    // signal pointer.
    const auto button = [&](const QString &text, const char *kind, auto signal) {
        auto *b = new QPushButton(text, this);
        b->setAccessibleName(text);
        if (kind)
            b->setProperty("kind", QString::fromLatin1(kind));
        connect(b, &QPushButton::clicked, this, [this, signal] {
            // Taken before the sheet closes, so that receivers get a record that does not depend
            // on the member. The signal is still emitted through this panel, so close() must not
            // destroy it on the spot.
            const data::StudentRecord s = m_student;
            // Closing comes first so that whatever the receiver opens does not land on top of this
            // sheet. A panel placed outside a sheet simply emits.
            if (app::BottomSheet *sheet = app::BottomSheet::of(this))
                sheet->close();
            Q_EMIT(this->*signal)(s);
        });
        buttons->addWidget(b, 1);
    };
    if (withMedicalRecord)
        button(QStringLiteral("🩺 Carnet Médical"), "outlined", &StudentPanel::medicalRecordRequested);
    button(QStringLiteral("Modifier"), "outlined", &StudentPanel::editRequested);
    button(QStringLiteral("Transférer"), "outlined", &StudentPanel::transferRequested);
    button(QStringLiteral("Supprimer"), "danger", &StudentPanel::deleteRequested);
    outer->addLayout(buttons);

    // Without a notifier or a saved id there is nothing to query, and the early call removes the
    // spinner, which would otherwise turn forever.
    if (!notifier || !student.id) {
        showCycles({});
        return;
    }
    // The constructor returns while the cards are still loading. A failure is logged and then
    // drawn as an empty list, so the user reads the same message as for a class without cycles;
    // only the log tells the two apart.
    platform::whenDone(
        notifier->studentCycles(*student.id), this,
        [this](QList<StudentCycleCard> cards) { showCycles(cards); },
        [this](const std::exception_ptr &) {
            platform::Log::line(QStringLiteral("Error loading student cycles"));
            showCycles({});
        });
}

// Replaces the whole content of the section, whether that is the spinner or earlier cards.
void StudentPanel::showCycles(const QList<StudentCycleCard> &cards)
{
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    // This clears everything only as long as m_cycles holds widgets directly: the widgets of a
    // nested layout would stay on screen.
    while (QLayoutItem *item = m_cycles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (cards.isEmpty()) {
        // No parent is passed because addWidget gives the label to the widget that carries
        // m_cycles. The same goes for the cards below.
        m_cycles->addWidget(
            plainLabel(QStringLiteral("Aucun cycle configuré pour cette classe."),
                       QStringLiteral("background: #F2F4F7; border: 1px solid %1; border-radius: 8px;"
                                      " padding: 10px; font-size: 12px;")
                           .arg(app::colors::lineStrong.name())));
        return;
    }
    for (const StudentCycleCard &card : cards)
        m_cycles->addWidget(cycleSummaryCard(card));
}

// Being static, it reads nothing but the card and can be used without a panel. With a null parent
// the returned frame belongs to the caller until a layout or widget adopts it.
QWidget *StudentPanel::cycleSummaryCard(const StudentCycleCard &card, QWidget *parent)
{
    const data::CycleAttendanceSummary &a = card.attendance;
    auto *frame = new QFrame(parent);
    // The style sheet selects by this name. A bare QFrame rule would also match the separator line
    // and every QLabel inside, since QLabel derives from QFrame, and would box each of them.
    frame->setObjectName(QStringLiteral("cycleCard"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#cycleCard { background: white; border: 1px solid %1; border-radius: 8px; }")
            .arg(app::colors::lineStrong.name()));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *header = new QHBoxLayout;
    header->addWidget(tintBadge(QStringLiteral("Cycle ") + QString::number(a.cycleNumber),
                                QColor(0xBE, 0x18, 0x5D), frame));
    header->addWidget(plainLabel(a.sportName.trimmed().isEmpty() ? QStringLiteral("Sport") : a.sportName,
                                 QStringLiteral("font-weight: 800; font-size: 13px;"), frame),
                      1);
    header->addWidget(
        plainLabel(QString::number(a.total) + QStringLiteral(" séance(s)"),
                   QStringLiteral("color: %1; font-size: 12px;").arg(app::colors::inkMuted.name()), frame));
    layout->addLayout(header);

    auto *states = new QHBoxLayout;
    // The array order is the display order. Each entry ties a code to its count and colour, so a
    // new state needs only one more entry here.
    const std::pair<const char *, std::pair<qint64, QColor>> codes[] = {
        {"P", {a.present, QColor(0x10, 0xB9, 0x81)}}, {"A", {a.absent, QColor(0xD6, 0x29, 0x1B)}},
        {"R", {a.late, QColor(0xF5, 0x9E, 0x0B)}},    {"M", {a.sick, QColor(0x8B, 0x5C, 0xF6)}},
        {"ST", {a.noKit, QColor(0x00, 0x57, 0xFF)}},  {"SD", {a.noBib, QColor(0xEA, 0xB3, 0x08)}},
        {"AV", {a.warning, QColor(0xDC, 0x26, 0x26)}}};
    for (const auto &[code, value] : codes)
        states->addWidget(stateChip(QString::fromLatin1(code), value.first, value.second, frame));
    states->addStretch(1);
    layout->addLayout(states);

    // The marks are optional: a cycle without a grade ends after its attendance chips, with no
    // separator line.
    if (card.grade) {
        const marks::StudentCycleGrade &g = *card.grade;
        auto *line = new QFrame(frame);
        line->setFrameShape(QFrame::HLine);
        layout->addWidget(line);
        auto *row = new QHBoxLayout;
        const QColor blue(0x00, 0x57, 0xFF);
        const auto mark = [](double v) { return platform::formatFixed(v, 1); };
        // Athletics changes the captions, not the numbers: g.indiv reads "N.pro" instead of
        // "N.ind", and g.coll reads "N.per" instead of "N.coll".
        row->addWidget(markChip((g.isAthletics ? QStringLiteral("N.pro") : QStringLiteral("N.ind")) +
                                    QStringLiteral(" : ") + mark(g.indiv),
                                blue, false, frame));
        row->addWidget(markChip((g.isAthletics ? QStringLiteral("N.per") : QStringLiteral("N.coll")) +
                                    QStringLiteral(" : ") + mark(g.coll),
                                blue, false, frame));
        row->addWidget(
            markChip(QStringLiteral("N.con : ") + mark(g.con), QColor(0x63, 0x66, 0xF1), false, frame));
        row->addWidget(
            markChip(QStringLiteral("N.com : ") + mark(g.com), QColor(0x10, 0xB9, 0x81), false, frame));
        // The final mark is the only emphasised chip and the only one that shows its scale.
        row->addWidget(markChip(QStringLiteral("N.finale : ") + mark(g.final) + QStringLiteral("/20"),
                                QColor(0xFF, 0x5A, 0x00), true, frame));
        row->addStretch(1);
        layout->addLayout(row);
    }
    frame->setAccessibleName(QStringLiteral("Cycle ") + QString::number(a.cycleNumber));
    return frame;
}

} // namespace zoz::classes
