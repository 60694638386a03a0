/*
 * Shows one student's diagnostic result in a dialog with a title bar, an identity row, navigation,
 * a scrolling body and a footer. The constructor lays out this frame once and ends with refresh().
 * fillBody() writes what depends on the student returned by current(): the identity and the level
 * box in the frame, then the cards of the body. The performance and run cards appear only when the
 * inputs hold matching data, while the criteria and the advice are shown for every student.
 */
#include "interpretation/IndividualDiagnosticSheet.h"
#include "interpretation/InterpretationDialogParts.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/DiagnosticReadingRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

const QString kTeal = QStringLiteral("#0F766E");

// The rule is tied to the object name so that the fill and border stay on the frame; without the
// selector, the labels inside would take them too. A card nested in another has the same name, but
// its own style sheet wins over the outer one.
QFrame *card(const QString &fill, const QString &border, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("sheetCard"));
    f->setStyleSheet(
        QStringLiteral("#sheetCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(fill, border));
    return f;
}

// The colour stands for the component, not for the level reached. The level is not worked out from
// the mean here, so the caller must pass two values that belong together; level 3 gives the chip
// "N3".
QWidget *componentCard(const QString &label, quint32 colour, int level, double mean, QWidget *parent)
{
    QFrame *f = card(QStringLiteral("white"), tint(colour, 30), parent);
    auto *v = new QVBoxLayout(f);
    v->addWidget(sheetText(label, QStringLiteral("color: %1; font-weight: 700;").arg(colourName(colour)), f));
    auto *row = new QHBoxLayout;
    row->addWidget(sheetText(QStringLiteral("Moy: ") + platform::formatFixed(mean, 1) + QStringLiteral("/4"),
                             QStringLiteral("color: #343A40;"), f));
    row->addStretch(1);
    row->addWidget(sheetChip(QStringLiteral("N") + QString::number(level), QStringLiteral("white"),
                             colourName(colour), f));
    v->addLayout(row);
    return f;
}

} // namespace

// The inputs have been moved into the base class, so the code below must read m_in and not the
// parameter.
IndividualDiagnosticSheet::IndividualDiagnosticSheet(Inputs inputs, QWidget *parent)
    : DiagnosticSheet(std::move(inputs), parent)
{
    const QString title = QStringLiteral("Fiche Diagnostique Individuelle · ") + m_in.sportName;
    setWindowTitle(title);
    setAccessibleName(title);
    // The dialog opens at its full width of 580 and can only get narrower; its height can still
    // grow from 680 to 720.
    setMaximumSize(580, 720);
    resize(580, 680);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *bar = new QFrame(this);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(kTeal));
    auto *barLayout = new QHBoxLayout(bar);
    QLabel *titleLabel =
        sheetText(QStringLiteral("📊 ") + title, QStringLiteral("color: white; font-weight: 700;"), bar);
    titleLabel->setMinimumWidth(0);
    barLayout->addWidget(titleLabel, 1);
    auto *cross = new QPushButton(QStringLiteral("✕"), bar);
    cross->setAccessibleName(QStringLiteral("Fermer la fiche"));
    cross->setFlat(true);
    cross->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-weight: 700; border: none; background: transparent; }"));
    // The cross rejects and the footer button accepts. Both close the sheet, but a caller that
    // looks at the dialog's result sees two different values.
    connect(cross, &QPushButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(cross);
    layout->addWidget(bar);

    auto *student = new QHBoxLayout;
    student->setContentsMargins(12, 8, 12, 0);
    m_avatar->setFixedSize(40, 40);
    student->addWidget(m_avatar);
    auto *who = new QVBoxLayout;
    m_identity->setStyleSheet(QStringLiteral("font-weight: 700; color: #212529;"));
    m_details->setStyleSheet(QStringLiteral("color: #6C757D;"));
    who->addWidget(m_identity);
    who->addWidget(m_details);
    student->addLayout(who, 1);
    // The level box sits in the frame, outside the scrolling body, so it stays in view; its text
    // and colours come from fillBody().
    student->addWidget(m_levelBox);
    layout->addLayout(student);

    QHBoxLayout *nav = navigationRow(QStringLiteral("Précédent"), QStringLiteral("Suivant"),
                                     QStringLiteral("color: #495057; font-weight: 700;"));
    nav->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(nav);

    QScrollArea *scroll = bodyArea(this);
    m_bodyLayout->setContentsMargins(12, 4, 12, 4);
    // The scroll area has the only vertical stretch, so it takes the spare height while the title
    // bar, identity, navigation and footer keep theirs.
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 16px; "
                       "font-weight: 700; }")
            .arg(kTeal));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    footer->addSpacing(12);
    layout->addLayout(footer);
    // Comes last, once the frame is complete. The base class is fully built by now, so a virtual
    // call made from refresh() reaches this class's version.
    refresh();
}

// Adds its widgets at the end of body and removes none, so a body that is already filled has to be
// emptied before the next call. The identity and level box are overwritten in place instead.
void IndividualDiagnosticSheet::fillBody(QVBoxLayout *body)
{
    const StudentInterpretation &r = current();
    const data::StudentRecord &s = r.student;
    const int level = r.globalLevel;
    const quint32 colour = interpretationLevelColor(level);
    // Only the first letter counts, whatever its case: "f" and "Fille" both give true. A missing
    // gender becomes an empty text and gives false.
    showIdentity(s, s.gender.value_or(QString()).toUpper().startsWith(u'F'),
                 QStringLiteral(
                     "background: %1; color: white; border-radius: 8px; font-weight: 700; font-size: 16px;"));
    // The second line joins level and profile letter: level 3 with letter B reads "N3  B".
    m_levelBox->setText(QStringLiteral("BILAN DIAG\nN") + QString::number(level) + QStringLiteral("  ") +
                        r.profileLetter);
    // Text and border share the level's colour through the repeated %2, and the background is a
    // tint of it, so all three change together from one student to the next.
    m_levelBox->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2; color: %2; border-radius: 8px; "
                       "padding: 4px 8px; font-weight: 700;")
            .arg(tint(colour, 12), colourName(colour)));

    QFrame *levelCard = card(QStringLiteral("#F0FDF4"), QStringLiteral("#BBF7D0"), m_body);
    auto *levelLayout = new QVBoxLayout(levelCard);
    levelLayout->addWidget(sheetText(
        QStringLiteral("🏅 ") + diagnosticLevelLabel(level),
        QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(colourName(colour)), levelCard));
    auto *components = new QHBoxLayout;
    components->addWidget(componentCard(QStringLiteral("Habileté / Moteur"), 0xFF0D47A1, r.individualLevel,
                                        r.individualMean, levelCard));
    components->addWidget(componentCard(QStringLiteral("Rôles / Méthodo"), 0xFFE65100, r.collectiveLevel,
                                        r.collectiveMean, levelCard));
    levelLayout->addLayout(components);
    body->addWidget(levelCard);

    // Both conditions are needed: the performance is optional and is dereferenced below, so the
    // card exists only when it has a value.
    if (m_in.isAthletics && r.performance) {
        QFrame *perf = card(QStringLiteral("#EFF6FF"), QStringLiteral("#BFDBFE"), m_body);
        auto *row = new QHBoxLayout(perf);
        row->addWidget(sheetText(QStringLiteral("⏱ Performance Athlétique : ") +
                                     platform::formatFixed(*r.performance, 2),
                                 QStringLiteral("color: #1E3A8A; font-weight: 700;"), perf),
                       1);
        row->addWidget(sheetChip(QStringLiteral("Niv. Prod : N") + QString::number(r.performanceLevel),
                                 QStringLiteral("white"),
                                 colourName(interpretationLevelColor(r.performanceLevel)), perf));
        body->addWidget(perf);
    }
    // A student without an id is looked up under 0. When nothing is found, the iterator equals
    // cend() and must not be dereferenced, so that test has to stay in front of every use of run.
    const auto run = m_in.enduranceResults.constFind(s.id.value_or(0));
    if (assessment::isEnduranceActivity(m_in.sportName) && run != m_in.enduranceResults.cend()) {
        QFrame *runCard = card(QStringLiteral("#EFF6FF"), QStringLiteral("#BFDBFE"), m_body);
        auto *row = new QHBoxLayout(runCard);
        row->addWidget(sheetText(QStringLiteral("Temps: ") + endurance::formatRunTime(run->totalTimeSeconds),
                                 QStringLiteral("color: #1E3A8A; font-weight: 700;"), runCard));
        row->addStretch(1);
        // No stop at all shows in green, one or more in red.
        row->addWidget(
            sheetText(QStringLiteral("Arrêts: ") + QString::number(run->stopsCount),
                      QStringLiteral("font-weight: 700; color: %1;")
                          .arg(run->stopsCount == 0 ? QStringLiteral("#158A3D") : QStringLiteral("#D6291B")),
                      runCard));
        row->addStretch(1);
        // The number of laps is the number of recorded lap times: five entries read "Tours: 5".
        row->addWidget(sheetText(QStringLiteral("Tours: ") + QString::number(run->lapTimes.size()),
                                 QStringLiteral("color: #1E3A8A; font-weight: 700;"), runCard));
        body->addWidget(runCard);
    }

    body->addWidget(sheetText(QStringLiteral("Niveaux de Maîtrise par Critère"),
                              QStringLiteral("font-weight: 700; color: #212529; margin-top: 6px;"), m_body));
    // Every criterion gets a row, in list order, rated or not. One that is absent from
    // levelByCriterion reads as 0 and so is shown like one stored with 0: "Non Noté".
    for (const diagnostic::DiagnosticCriterion &c : m_in.criteria) {
        const int v = r.levelByCriterion.value(c.id, 0);
        QFrame *row = card(QStringLiteral("white"), QStringLiteral("#E9ECEF"), m_body);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 8, 4);
        // The case of the type does not matter: "Collective" counts as collective. Any other text,
        // an empty one included, gets the "Indiv" chip.
        h->addWidget(c.type.toLower() == u"collective"
                         ? sheetChip(QStringLiteral("Coll"), "#B45309", "#FEF3C7", row)
                         : sheetChip(QStringLiteral("Indiv"), "#0369A1", "#E0F2FE", row));
        QLabel *label = sheetText(c.label, QStringLiteral("color: #212529;"), row);
        // An explicit minimum lets a long label shrink to 40 pixels instead of claiming the width
        // of its text, which would push the chips out of the row. The tooltip keeps the full
        // wording within reach.
        label->setMinimumWidth(40);
        label->setToolTip(c.label);
        h->addWidget(label, 1);
        // Levels below 1 count as not rated. Otherwise arg() fills both %1 marks with the same
        // number, so level 3 reads "N3 · N3".
        h->addWidget(v < 1 ? sheetChip(QStringLiteral("Non Noté"), "#495057", "#E9ECEF", row)
                           : sheetChip(QStringLiteral("N%1 · N%1").arg(v), "white",
                                       colourName(interpretationLevelColor(v)), row));
        body->addWidget(row);
    }

    QFrame *advice = card(QStringLiteral("#FFFBEB"), QStringLiteral("#FDE68A"), m_body);
    auto *adviceLayout = new QVBoxLayout(advice);
    adviceLayout->addWidget(sheetText(QStringLiteral("💡 Orientations Pédagogiques du Cycle"),
                                      QStringLiteral("color: #92400E; font-weight: 700;"), advice));
    const QStringList strengths = strengthLabels(r, m_in.criteria);
    const QStringList priorities = priorityLabels(r, m_in.criteria);
    // Strengths and priorities each get a line only when there is something to list; two strengths
    // A and B read "• Points d'appui : A, B." The recommendation below depends on the global level
    // alone and is added even when both lists are empty.
    if (!strengths.isEmpty()) {
        QLabel *l =
            sheetText(QStringLiteral("• Points d'appui : ") + strengths.join(QStringLiteral(", ")) + u'.',
                      QStringLiteral("color: #166534;"), advice);
        l->setWordWrap(true);
        adviceLayout->addWidget(l);
    }
    if (!priorities.isEmpty()) {
        QLabel *l = sheetText(QStringLiteral("• Priorités d'apprentissage : ") +
                                  priorities.join(QStringLiteral(", ")) + u'.',
                              QStringLiteral("color: #991B1B;"), advice);
        l->setWordWrap(true);
        adviceLayout->addWidget(l);
    }
    QLabel *recommendation = sheetText(diagnosticRecommendation(level),
                                       QStringLiteral("color: #78350F; font-style: italic;"), advice);
    recommendation->setWordWrap(true);
    adviceLayout->addWidget(recommendation);
    body->addWidget(advice);
    body->addStretch(1);
}

} // namespace zoz::interpretation
