/*
 * Lays out the record's six cards and ties their fields to the notifier's form. The constructor
 * builds the cards from the loaded state and then calls refresh(), which later runs on each
 * redraw. Edits go straight to the notifier's setters; choices, chips and the body map are then
 * drawn again from its state. Typed texts are different: the field already shows them, so the
 * notes that depend on them are updated from the field's own signal. The biometric card is read
 * from the student and cannot be edited here.
 */
#include "health/MedicalRecordSections.h"

#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"
#include "domain/health/MedicalClasses.h"
#include "domain/physical_tests/EntryText.h"
#include "health/MedicalForm.h"
#include "health/BodyMapEditor.h"
#include "health/MedicalRecordNotifier.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::health {

namespace {

const QString kCaption = QStringLiteral("font-size: 12px; color: #64748B;");

// Makes the frame and title shared by the cards. The returned frame goes into the caller's layout,
// while the layout passed back through content is where the caller adds its widgets. The style is
// tied to the object name so that inner frames do not inherit the border.
QFrame *card(const QString &icon, const QString &title, QWidget *parent, QVBoxLayout **content)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("medicalCard"));
    frame->setAccessibleName(title);
    frame->setStyleSheet(QStringLiteral("QFrame#medicalCard { background: white; border: 1px solid #E2E8F0;"
                                        " border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(
        app::plainLabel(icon + u' ' + title, QStringLiteral("font-size: 14px; font-weight: 800;"), frame));
    *content = layout;
    return frame;
}

// The pattern limits what can be typed, not what is complete: callers' patterns also match an
// empty field and unfinished numbers. The validator belongs to the field and dies with it.
QLineEdit *numberField(const QString &label, const QString &pattern, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    return field;
}

// Puts a caption above the field and takes the field over as a child. cardio() relies on the
// returned box having a layout, to which it adds a note under the VMA.
QWidget *labelled(const QString &label, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(app::plainLabel(label, kCaption, box));
    v->addWidget(field);
    return box;
}

// Shows one measure as caption, large value and small note. The labels are named after the
// caption, so "IMC" has its value in "IMC" and its note in "IMCNote"; captions therefore have to
// differ. The colour goes into a style sheet as given and must be valid there.
QFrame *tile(const QString &caption, const QString &value, const QString &note, const QString &color,
             QWidget *parent)
{
    auto *t = new QFrame(parent);
    t->setObjectName(QStringLiteral("bioTile"));
    // The whole tile is read as one phrase, such as "Taille : --, Non mesuré" for a student
    // without a height.
    t->setAccessibleName(caption + QStringLiteral(" : ") + value + QStringLiteral(", ") + note);
    t->setStyleSheet(QStringLiteral("QFrame#bioTile { background: #F8FAFC; border: 1px solid #E2E8F0;"
                                    " border-radius: 12px; }"));
    auto *v = new QVBoxLayout(t);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(2);
    v->addWidget(app::plainLabel(caption, kCaption, t));
    QLabel *valueLabel =
        app::plainLabel(value, QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(color), t);
    valueLabel->setObjectName(caption);
    v->addWidget(valueLabel);
    QLabel *noteLabel = app::plainLabel(note, QStringLiteral("font-size: 11px; color: #64748B;"), t);
    noteLabel->setWordWrap(false);
    noteLabel->setObjectName(caption + QStringLiteral("Note"));
    v->addWidget(noteLabel);
    return t;
}

// The accessible name set here is a default. laterality() replaces it with one that includes the
// question, since "Gauche" alone does not say hand or foot.
QPushButton *segment(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid #CBD5E1; padding: 6px 12px; min-width: 0px;"
                       " background: white; color: #0F172A; }"
                       " QPushButton:checked { background: #448AFF; color: white;"
                       " font-weight: 700; }"));
    return b;
}

// Base look shared by declared and suggested conditions. Both callers replace the accessible name,
// because their texts carry a cross or a plus sign.
QPushButton *conditionChip(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #CBD5E1; border-radius: 12px;"
                                    " padding: 3px 10px; background: #F8FAFC; color: #0F172A;"
                                    " font-size: 12px; }"));
    return b;
}

// One choice of a laterality question: the label is what the button shows, the value is what the
// form holds.
struct Segment
{
    QString label;
    QString value;
};

// The position in this list doubles as the button's id, both when a choice is made and when
// refresh() selects one. Changing the order moves the buttons and the ids together. The list is
// static, so the returned reference stays valid.
const QList<Segment> &hands()
{
    static const QList<Segment> list{{QStringLiteral("Droitier"), QStringLiteral("droite")},
                                     {QStringLiteral("Gaucher"), QStringLiteral("gauche")},
                                     {QStringLiteral("Ambi"), QStringLiteral("ambidextre")}};
    return list;
}

// The values are not those of the hands: the right foot is "droit", the right hand "droite".
// Mixing the two lists would leave a stored right side without a match.
const QList<Segment> &feet()
{
    static const QList<Segment> list{{QStringLiteral("Droit"), QStringLiteral("droit")},
                                     {QStringLiteral("Gauche"), QStringLiteral("gauche")},
                                     {QStringLiteral("Ambi"), QStringLiteral("ambidextre")}};
    return list;
}

// Compares the exact value, case included. In hands(), "gauche" gives 1, while "droit" or an empty
// value gives -1, which stands for no choice.
int indexOf(const QList<Segment> &segments, const QString &value)
{
    for (int i = 0; i < segments.size(); ++i) {
        if (segments.at(i).value == value)
            return i;
    }
    return -1;
}

} // namespace

// Expects a notifier whose record is loaded: the text fields are filled here, and FC, IRD, PAI
// text and notes are not written again by refresh().
MedicalRecordSections::MedicalRecordSections(MedicalRecordNotifier *notifier, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_notifier(notifier)
    , m_compact(compact)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(biometrics());
    layout->addWidget(cardio());
    layout->addWidget(laterality());
    layout->addWidget(pai());
    QVBoxLayout *mapContent = nullptr;
    layout->addWidget(card(QStringLiteral("🧍"), QStringLiteral("Schéma corporel interactif & Lésions"),
                           this, &mapContent));
    // The editor starts with the form's injuries and reports each edited list through the
    // callback, so the notifier's form remains the one that gets saved.
    m_bodyMap = new BodyMapEditor(
        m_notifier->state().form.injuries,
        [this](const QList<BodyInjury> &injuries) { m_notifier->setInjuries(injuries); },
        m_notifier->student().gender.value_or(QString()), this);
    mapContent->addWidget(m_bodyMap);
    layout->addWidget(observations());
    layout->addStretch(1);
    // Has to come last, since refresh() touches widgets from nearly all the cards, the body map
    // included.
    refresh();
}

// Shows age, height, weight and BMI from the student's own data. The values are computed once,
// when the card is built, and refresh() leaves them as they are.
QWidget *MedicalRecordSections::biometrics()
{
    QVBoxLayout *content = nullptr;
    QFrame *frame =
        card(QStringLiteral("📏"), QStringLiteral("Données biométriques & morphologiques"), this, &content);
    const data::StudentRecord &s = m_notifier->student();
    // A missing birth date is passed on as an empty text. When no age comes out, the tile shows
    // "--", and its note still shows the date as stored if there is one.
    const std::optional<int> age = computeAge(s.birthDate.value_or(QString()), platform::Clock::today());
    const std::optional<double> bmi = computeBmi(s.weightKg, s.heightCm);
    // The class is looked up even without a BMI, so the tile gets a label and a colour in that
    // case too.
    const MeasureClass bmiClass = recordBmiClass(bmiBandOf(bmi));
    const QString birth =
        s.birthDate && !s.birthDate->isEmpty() ? *s.birthDate : QStringLiteral("Non renseigné");
    // The height appears twice, in whole centimetres and in metres: 165 gives 165 cm, with 165 /
    // 100 to two decimals as the note. A missing measure shows "--".
    QList<QFrame *> tiles{
        tile(QStringLiteral("Âge"),
             age ? QString::number(*age) + QStringLiteral(" ans") : QStringLiteral("--"), birth,
             QStringLiteral("#536DFE"), frame),
        tile(QStringLiteral("Taille"),
             s.heightCm ? platform::formatFixed(*s.heightCm, 0) + QStringLiteral(" cm")
                        : QStringLiteral("--"),
             s.heightCm ? platform::formatFixed(*s.heightCm / 100.0, 2) + QStringLiteral(" m")
                        : QStringLiteral("Non mesuré"),
             QStringLiteral("#009688"), frame),
        tile(QStringLiteral("Poids"),
             s.weightKg ? platform::formatFixed(*s.weightKg, 1) + QStringLiteral(" kg")
                        : QStringLiteral("--"),
             QStringLiteral("Masse corporelle"), QStringLiteral("#2196F3"), frame),
        tile(QStringLiteral("IMC"), bmi ? platform::formatFixed(*bmi, 1) : QStringLiteral("--"),
             bmiClass.label, bmiClass.color, frame),
    };
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    for (int i = 0; i < tiles.size(); ++i) {
        // Compact makes two rows of two: tile 2 goes to row 2 / 2 = 1, column 2 % 2 = 0, and tile
        // 3 next to it. The wide layout puts the four side by side.
        if (m_compact)
            grid->addWidget(tiles.at(i), i / 2, i % 2);
        else
            grid->addWidget(tiles.at(i), 0, i);
    }
    content->addLayout(grid);
    return frame;
}

// Builds the three number fields, the note for a VMA taken from a run and the box that interprets
// the IRD. The fields keep the typed text; turning it into numbers is left to the code that reads
// the form.
QWidget *MedicalRecordSections::cardio()
{
    QVBoxLayout *content = nullptr;
    QFrame *frame =
        card(QStringLiteral("❤"), QStringLiteral("Cardio & Adaptation à l'effort"), this, &content);
    const MedicalForm &form = m_notifier->state().form;
    // Takes up to three digits, then a comma or a point with up to two more: "14,5" and the
    // unfinished "14," pass, "14,555" does not. The IRD pattern below also admits a leading minus
    // sign, and two digits before the separator.
    const QString decimal = QStringLiteral("^\\d{0,3}([.,]\\d{0,2})?$");
    m_fc = numberField(QStringLiteral("FC au repos (bpm)"), QStringLiteral("^\\d{0,3}$"), frame);
    m_vma = numberField(QStringLiteral("VMA (km/h)"), decimal, frame);
    m_ird = numberField(QStringLiteral("Indice Ruffier (IRD)"), QStringLiteral("^-?\\d{0,2}([.,]\\d{0,2})?$"),
                        frame);
    // Filled before the signals are connected, so loading the stored texts is not reported back as
    // typing.
    m_fc->setText(form.fcText);
    m_vma->setText(form.vmaText);
    m_ird->setText(form.irdText);
    connect(m_fc, &QLineEdit::textChanged, m_notifier, &MedicalRecordNotifier::setFcText);
    // Typing does not emit changed(), so refresh() will not run for it. The note beside the VMA
    // has to be updated here, and it disappears as soon as the field no longer needs the run's
    // value.
    connect(m_vma, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_notifier->setVmaText(text);
        refreshRunVma();
    });
    // The interpretation follows each keystroke for the same reason: no redraw comes from the
    // notifier for typed text.
    connect(m_ird, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_notifier->setIrdText(text);
        refreshIrd();
    });
    QWidget *fc = labelled(QStringLiteral("FC au repos (bpm)"), m_fc, frame);
    QWidget *vma = labelled(QStringLiteral("VMA (km/h)"), m_vma, frame);
    m_runVma = app::plainLabel({}, QStringLiteral("font-size: 11px; color: #64748B;"), vma);
    m_runVma->setObjectName(QStringLiteral("runVmaNote"));
    m_runVma->setWordWrap(true);
    // Added to the box made by labelled(), so the note stays under the VMA field in both grids.
    vma->layout()->addWidget(m_runVma);
    QWidget *ird = labelled(QStringLiteral("Indice Ruffier (IRD)"), m_ird, frame);
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    // Compact gives the FC a full row and puts VMA and IRD below it, where the wide layout has one
    // row of three.
    if (m_compact) {
        grid->addWidget(fc, 0, 0, 1, 2);
        grid->addWidget(vma, 1, 0);
        grid->addWidget(ird, 1, 1);
    } else {
        grid->addWidget(fc, 0, 0);
        grid->addWidget(vma, 0, 1);
        grid->addWidget(ird, 0, 2);
    }
    content->addLayout(grid);
    m_irdBox = app::plainLabel({}, {}, frame);
    m_irdBox->setObjectName(QStringLiteral("irdBox"));
    m_irdBox->setTextFormat(Qt::RichText);
    content->addWidget(m_irdBox);
    // Sets the note's first state. The IRD box gets its own from the refresh() at the end of the
    // constructor.
    refreshRunVma();
    return frame;
}

// A run's VMA is only shown beside an empty field: the field holds what the teacher stored.
void MedicalRecordSections::refreshRunVma()
{
    // The run is read through the optional only when shown is true, which includes the test that
    // there is one. The text also becomes the field's accessible description, and both are emptied
    // when the note is hidden, so no old value is read aloud.
    const std::optional<RunVma> &run = m_notifier->state().runVma;
    const bool shown = run && vmaNeedsShuttleValue(m_vma->text());
    m_runVma->setVisible(shown);
    m_runVma->setText(shown ? runVmaText(*run) : QString());
    m_vma->setAccessibleDescription(shown ? runVmaText(*run) : QString());
}

// Works from the field's text, not from the form. An empty or unreadable entry hides the box and
// returns early, leaving the old text in the hidden label.
void MedicalRecordSections::refreshIrd()
{
    const std::optional<double> ird = physicaltests::parseDecimalEntry(m_ird->text());
    m_irdBox->setVisible(ird.has_value());
    if (!ird)
        return;
    const MeasureClass c = irdClass(*ird);
    // The warning sign starts above 10: exactly 10 still gets the check mark, 10.1 gets the
    // warning. The label and the colour come from irdClass() instead.
    const QString icon = *ird > 10 ? QStringLiteral("⚠") : QStringLiteral("✔");
    // Only our own figures and labels reach the rich text.
    m_irdBox->setText(QStringLiteral("%1 <b>Interprétation IRD (%2) : </b><b style=\"color:%3\">%4</b>")
                          .arg(icon, platform::formatFixed(*ird, 1), c.color, c.label.toHtmlEscaped()));
    m_irdBox->setAccessibleName(QStringLiteral("Interprétation IRD (") + platform::formatFixed(*ird, 1) +
                                QStringLiteral(") : ") + c.label);
    // Splits the class colour into its channels so that the background can be the same colour at a
    // tenth of its strength. "#4CAF50" becomes rgba(76, 175, 80, 0.1), while the border keeps the
    // full colour.
    QColor tint(c.color);
    m_irdBox->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 0.1); border: 1px solid %4;"
                                           " border-radius: 10px; padding: 8px;")
                                .arg(tint.red())
                                .arg(tint.green())
                                .arg(tint.blue())
                                .arg(c.color));
}

// Asks for the dominant hand and the take-off foot with two groups built the same way. Neither is
// selected here; refresh() does that from the form.
QWidget *MedicalRecordSections::laterality()
{
    QVBoxLayout *content = nullptr;
    QFrame *frame = card(QStringLiteral("✋"), QStringLiteral("Latéralité motrice & Préférences motrices"),
                         this, &content);
    // Builds one question and passes its group back through out. Buttons are added in the order of
    // the list, which the handlers below count on when they use the id as an index.
    const auto group = [frame](const QString &caption, const QList<Segment> &segments,
                               app::ChoiceGroup **out) {
        auto *box = new QWidget(frame);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(app::plainLabel(caption, QStringLiteral("font-weight: 700;"), box));
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        *out = new app::ChoiceGroup(box);
        for (const Segment &s : segments) {
            QPushButton *b = segment(s.label, box);
            // The last two characters of the caption, a space and a colon, are cut off and put
            // back by the separator: "Main dominante :" and "Droitier" give "Main dominante :
            // Droitier". A caption with another ending would lose letters.
            b->setAccessibleName(caption.chopped(2) + QStringLiteral(" : ") + s.label);
            (*out)->addButton(b);
            row->addWidget(b);
        }
        row->addStretch(1);
        v->addLayout(row);
        return box;
    };
    QWidget *hand = group(QStringLiteral("Main dominante :"), hands(), &m_hand);
    QWidget *foot = group(QStringLiteral("Pied d'appel / d'attaque :"), feet(), &m_foot);
    // A negative id means that no button is chosen. It is skipped because it is not a valid index
    // in the list.
    connect(m_hand, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setLateraliteMain(hands().at(id).value);
    });
    connect(m_foot, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setLateralitePied(feet().at(id).value);
    });
    if (m_compact) {
        content->addWidget(hand);
        content->addWidget(foot);
        return frame;
    }
    // Side by side while the card is wide enough, the foot under the hand otherwise.
    auto *pair = new QWidget(frame);
    auto *flow = new app::FlowLayout(pair, 16);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(hand);
    flow->addWidget(foot);
    content->addWidget(pair);
    return frame;
}

// Builds the PAI switch with its emergency text, then the declared and suggested conditions. The
// switch, the status line and the chips are left blank here and filled by refresh().
QWidget *MedicalRecordSections::pai()
{
    QVBoxLayout *content = nullptr;
    QFrame *frame = card(QStringLiteral("🚑"), QStringLiteral("PAI & Affections déclarées"), this, &content);
    m_paiSwitch = new QCheckBox(QStringLiteral("Protocole d'Accueil Individualisé (PAI) actif"), frame);
    m_paiSwitch->setAccessibleName(m_paiSwitch->text());
    connect(m_paiSwitch, &QCheckBox::toggled, m_notifier, &MedicalRecordNotifier::setHasPai);
    content->addWidget(m_paiSwitch);
    m_paiStatus = app::plainLabel({}, kCaption, frame);
    content->addWidget(m_paiStatus);
    m_paiText = new QPlainTextEdit(frame);
    const QString paiLabel =
        QStringLiteral("Protocole de secours immédiat (ex: Trousse dans le sac, Ventoline...)");
    m_paiText->setPlaceholderText(paiLabel);
    m_paiText->setAccessibleName(paiLabel);
    // Room for two lines plus 18 pixels for frame and margins: a line spacing of 16 gives 50.
    m_paiText->setFixedHeight(m_paiText->fontMetrics().lineSpacing() * 2 + 18);
    // Set before textChanged is connected, so the stored text is not sent back to the notifier.
    m_paiText->setPlainText(m_notifier->state().form.paiText);
    connect(m_paiText, &QPlainTextEdit::textChanged, this,
            [this] { m_notifier->setPaiText(m_paiText->toPlainText()); });
    content->addWidget(m_paiText);

    m_conditionCount = app::plainLabel({}, QStringLiteral("font-weight: 700;"), frame);
    content->addWidget(m_conditionCount);
    // The declared chips have a box of their own so that it can be hidden when the list is empty,
    // without leaving a gap in the card.
    m_declaredBox = new QWidget(frame);
    m_declared = new app::FlowLayout(m_declaredBox, 6);
    m_declared->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_declaredBox);
    auto *suggestedBox = new QWidget(frame);
    m_suggested = new app::FlowLayout(suggestedBox, 6);
    m_suggested->setContentsMargins(0, 0, 0, 0);
    content->addWidget(suggestedBox);

    auto *row = new QHBoxLayout;
    m_conditionInput = new QLineEdit(frame);
    m_conditionInput->setPlaceholderText(QStringLiteral("Autre affection spécifique..."));
    m_conditionInput->setAccessibleName(QStringLiteral("Autre affection spécifique"));
    row->addWidget(m_conditionInput, 1);
    auto *add = new QPushButton(QStringLiteral("Ajouter"), frame);
    add->setAccessibleName(QStringLiteral("Ajouter"));
    // Keeps Enter in one of the dialog's line edits from pressing this button.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] {
        // The input is cleared after a real addition. An empty text or a condition already listed
        // returns false, and what was typed stays there to be corrected.
        if (m_notifier->addCondition(m_conditionInput->text()))
            m_conditionInput->clear();
    });
    row->addWidget(add);
    content->addLayout(row);
    return frame;
}

// The notes go one way after the first fill: each edit is sent to the notifier, and refresh()
// never writes to this field, so the cursor does not jump while typing.
QWidget *MedicalRecordSections::observations()
{
    QVBoxLayout *content = nullptr;
    QFrame *frame =
        card(QStringLiteral("📝"), QStringLiteral("Observations médicales & psychologiques"), this, &content);
    m_notes = new QPlainTextEdit(frame);
    m_notes->setPlaceholderText(QStringLiteral(
        "Notes de suivi enseignant : appréhensions, vertiges, traumatismes récents, motivation, adaptations "
        "pédagogiques recommandées..."));
    m_notes->setAccessibleName(QStringLiteral("Observations médicales & psychologiques"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 18);
    m_notes->setPlainText(m_notifier->state().form.notesText);
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_notifier->setNotesText(m_notes->toPlainText()); });
    content->addWidget(m_notes);
    return frame;
}

// Throws away both rows of chips and builds them again from the form, so the count, the declared
// list and the suggestions agree. A click on a chip changes nothing here by itself; it asks the
// notifier, and the chips follow at the next refresh().
void MedicalRecordSections::refreshConditions()
{
    const QStringList &conditions = m_notifier->state().form.conditions;
    m_conditionCount->setText(QStringLiteral("Affections signalées (") + QString::number(conditions.size()) +
                              QStringLiteral(") :"));
    app::clearLayout(m_declared);
    m_declaredBox->setVisible(!conditions.isEmpty());
    for (const QString &c : conditions) {
        QPushButton *chip = conditionChip(c + QStringLiteral("  ✕"), m_declaredBox);
        chip->setAccessibleName(QStringLiteral("Retirer ") + c);
        // The added rule comes after the base one with the same selector, so its red colours win
        // while padding and font size are kept.
        chip->setStyleSheet(chip->styleSheet() + QStringLiteral(" QPushButton { background: #FFEBEE;"
                                                                " border-color: #EF9A9A; }"));
        // The condition is captured by value, because the chip outlives this loop and the list it
        // was read from can change before the click.
        connect(chip, &QPushButton::clicked, this, [this, c] { m_notifier->removeCondition(c); });
        m_declared->addWidget(chip);
    }
    app::clearLayout(m_suggested);
    for (const QString &s : suggestedConditions()) {
        // A suggestion already declared is left out, and comes back once it is removed. The
        // comparison is exact, so a condition typed in another case does not hide its suggestion.
        if (conditions.contains(s))
            continue;
        QPushButton *chip = conditionChip(QStringLiteral("+ ") + s, m_suggested->parentWidget());
        chip->setAccessibleName(QStringLiteral("Ajouter ") + s);
        connect(chip, &QPushButton::clicked, this, [this, s] { m_notifier->addCondition(s); });
        m_suggested->addWidget(chip);
    }
}

// Brings the widgets in line with the form after a change in the notifier. It can run while a
// field is being edited, so it avoids writing to widgets that already show the right content.
void MedicalRecordSections::refresh()
{
    const MedicalForm &form = m_notifier->state().form;
    m_hand->setCurrent(indexOf(hands(), form.lateraliteMain));
    m_foot->setCurrent(indexOf(feet(), form.lateralitePied));
    {
        // setChecked() would emit toggled and call setHasPai() from inside a redraw. The blocker
        // lasts until the end of this small block, so the user's own clicks are still reported.
        const QSignalBlocker block(m_paiSwitch);
        m_paiSwitch->setChecked(form.hasPai);
    }
    m_paiStatus->setText(form.hasPai ? QStringLiteral("Protocole d'urgence médical établi pour cet élève")
                                     : QStringLiteral("Aucun PAI actif signalé"));
    // Switching the PAI off hides the emergency text without clearing it, so it is there again
    // when the switch goes back on.
    m_paiText->setVisible(form.hasPai);
    // Typing has already put the same text in the form, so this writes when the form's VMA was
    // changed elsewhere. Setting an equal text each time would move the cursor to the end.
    if (m_vma->text() != form.vmaText)
        m_vma->setText(form.vmaText);
    refreshRunVma();
    refreshIrd();
    refreshConditions();
    // Edits made in the body map come back with the same list and are skipped here; a list that
    // differs replaces the one in the editor.
    if (m_bodyMap->injuries() != form.injuries)
        m_bodyMap->setInjuries(form.injuries);
}

} // namespace zoz::health
