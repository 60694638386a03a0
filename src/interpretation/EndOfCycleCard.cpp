/*
 * Builds the end-of-cycle card of one student at a time: a frame of header, student band and
 * footer around a body made of panels. The constructor lays out the frame and ends with refresh;
 * fillBody reads the current progression, updates the band and adds the panels. These show the
 * levels against the diagnostic ones, a performance or a run where it applies, a row per
 * criterion, and a closing text gathered while those rows are added. A diagnostic level below 1
 * counts as absent in levelBox and criterionRow, which then show no difference.
 */
#include "interpretation/EndOfCycleCard.h"
#include "interpretation/InterpretationDialogParts.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

constexpr quint32 kDeltaUp = 0xFF16A34A;
constexpr quint32 kDeltaEven = 0xFFD97706;
constexpr quint32 kDeltaDown = 0xFFDC2626;

// Only the sign counts: a gain of 1 and a gain of 3 get the same colour, and zero has its own.
quint32 deltaColor(int delta)
{
    return delta >= 1 ? kDeltaUp : delta == 0 ? kDeltaEven : kDeltaDown;
}

// The difference is the end level minus the diagnostic one: tb 3 and td 1 give 2, a gain. Nothing
// is tested here, so callers must leave the chip out when td is below 1.
QLabel *differenceChip(int tb, int td, QWidget *parent)
{
    const int diff = tb - td;
    const quint32 c = deltaColor(diff);
    return sheetChip(signedLevelText(diff), colourName(c), tint(c, 15), parent);
}

QWidget *levelBox(const QString &caption, int tb, int td, quint32 colour, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("levelBox"));
    // The rule names the box because a style sheet also reaches child widgets: a bare border rule
    // would frame each label inside it too.
    box->setStyleSheet(
        QStringLiteral("#levelBox { background: white; border: 1px solid %1; border-radius: 8px; }")
            .arg(tint(colour, 30)));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(
        sheetText(caption, QStringLiteral("color: %1; font-weight: 700;").arg(colourName(colour)), box));
    auto *row = new QHBoxLayout;
    // With td 2 and tb 3 the box reads "N2 ➔ N3" and gets a difference chip; with td 0 it reads
    // "N3" alone.
    const QString levels =
        td < 1 ? QStringLiteral("N") + QString::number(tb) : QStringLiteral("N%1 ➔ N%2").arg(td).arg(tb);
    row->addWidget(
        sheetText(levels, QStringLiteral("font-size: 15px; font-weight: 700; color: #1E293B;"), box));
    if (td >= 1)
        row->addWidget(differenceChip(tb, td, box));
    // The stretch takes the rest of the row, so the levels and the chip stay together on the left.
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

// Pairs the two levels of one criterion, looked up by its id in two separate maps of the
// progression. The row reads from left to right: type, label, diagnostic level, end level,
// difference.
QWidget *criterionRow(const data::AssessmentCriterion &c, const StudentProgression &p, QWidget *parent)
{
    const int tb = p.levelByCriterion.value(c.id, 0);
    const auto tdIt = p.tdLevelByCriterion.constFind(c.id);
    // A criterion absent from the map gives no value, and hasTd below treats a stored level under
    // 1 the same way: both read "Diag -".
    const std::optional<int> td = tdIt == p.tdLevelByCriterion.cend() ? std::nullopt : std::optional(*tdIt);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("criterionRow"));
    row->setStyleSheet(QStringLiteral(
        "#criterionRow { background: white; border: 1px solid #E2E8F0; border-radius: 8px; }"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    // Case does not matter in the type, and any value other than "collective", an empty one
    // included, gets the "Indiv" chip.
    const bool collective = c.type.toLower() == u"collective";
    layout->addWidget(
        collective
            ? sheetChip(QStringLiteral("Coll"), colourName(0xFFB45309), QStringLiteral("#FEF3C7"), row)
            : sheetChip(QStringLiteral("Indiv"), colourName(0xFF0369A1), QStringLiteral("#E0F2FE"), row));
    QLabel *name = sheetText(c.label, QStringLiteral("color: #1E293B;"), row);
    // A label without word wrap asks for the full width of its text; this minimum lets a long one
    // be narrowed instead of widening the row, and the tooltip keeps the whole text.
    name->setMinimumWidth(40);
    name->setToolTip(c.label);
    layout->addWidget(name, 1);
    const bool hasTd = td && *td >= 1;
    layout->addWidget(
        sheetChip(hasTd ? QStringLiteral("Diag N") + QString::number(*td) : QStringLiteral("Diag -"),
                  colourName(0xFF475569), QStringLiteral("#F1F5F9"), row));
    layout->addWidget(sheetText(QStringLiteral("›"), QStringLiteral("color: #94A3B8;"), row));
    layout->addWidget(
        tb >= 1 ? sheetChip(QStringLiteral("N") + QString::number(tb), colourName(0xFFFFFFFF),
                            colourName(interpretationLevelColor(tb)), row)
                : sheetChip(QStringLiteral("-"), colourName(0xFF424242), QStringLiteral("#EEEEEE"), row));
    if (hasTd)
        layout->addWidget(differenceChip(tb, *td, row));
    return row;
}

} // namespace

// The inputs are moved into the base, so the body must read m_in: the parameter may no longer hold
// its values.
EndOfCycleCard::EndOfCycleCard(Inputs inputs, QWidget *parent)
    : EndOfCycleSheet(std::move(inputs), parent)
{
    const QString title = QStringLiteral("Bilan de Fin de Cycle · ") + m_in.sportName;
    setWindowTitle(title);
    setAccessibleName(title);
    // The maximum equals the opening size, so the card can be made smaller but not larger.
    setMaximumSize(580, 720);
    resize(580, 720);
    setStyleSheet(QStringLiteral("EndOfCycleCard { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("cardHeader"));
    header->setStyleSheet(QStringLiteral("#cardHeader { background: #158A3D; }"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(
        sheetText(title, QStringLiteral("color: white; font-size: 15px; font-weight: 700;"), header), 1);
    auto *close = new QPushButton(QStringLiteral("✕"), header);
    close->setAccessibleName(QStringLiteral("Fermer la fiche"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: white; font-size: 16px; border: none;"));
    // The cross ends the dialog with reject and the "Fermer" button with accept: both close it,
    // but exec() and the finished signal report different results.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    layout->addWidget(header);

    auto *student = new QFrame(this);
    student->setObjectName(QStringLiteral("studentBand"));
    student->setStyleSheet(QStringLiteral("#studentBand { background: #F8FAFC; }"));
    auto *studentLayout = new QVBoxLayout(student);
    auto *top = new QHBoxLayout;
    // The avatar, the two identity labels and the level box already exist when this body runs;
    // they are only sized, styled and placed here, and fillBody gives them the student's data.
    m_avatar->setFixedSize(44, 44);
    top->addWidget(m_avatar);
    auto *identity = new QVBoxLayout;
    m_identity->setStyleSheet(QStringLiteral("font-weight: 700; color: #1E293B;"));
    m_details->setStyleSheet(QStringLiteral("color: #475569;"));
    identity->addWidget(m_identity);
    identity->addWidget(m_details);
    top->addLayout(identity, 1);
    m_levelBox->setAlignment(Qt::AlignCenter);
    top->addWidget(m_levelBox);
    studentLayout->addLayout(top);
    studentLayout->addLayout(navigationRow(QStringLiteral("← Précédent"), QStringLiteral("Suivant →"),
                                           QStringLiteral("color: #475569; font-weight: 700;")));
    // The accessible names leave out the arrows that the visible labels carry.
    previousButton()->setAccessibleName(QStringLiteral("Précédent"));
    nextButton()->setAccessibleName(QStringLiteral("Suivant"));
    previousButton()->setCursor(Qt::PointingHandCursor);
    nextButton()->setCursor(Qt::PointingHandCursor);
    layout->addWidget(student);
    // The stretch of 1 gives the body the height left by the header, the band and the footer, so
    // these keep their own height.
    layout->addWidget(bodyArea(this), 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 12);
    footer->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Fermer"), this);
    done->setCursor(Qt::PointingHandCursor);
    done->setStyleSheet(
        QStringLiteral("QPushButton { background: #158A3D; color: white; border: none; padding: 8px 18px; "
                       "border-radius: 8px; font-weight: 700; }"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    layout->addLayout(footer);
    // Comes last because filling the card writes into the widgets arranged above.
    refresh();
}

// Works in two ways: the identity and the level box in the band are updated in place, while the
// panels are new widgets, children of m_body, added to the layout in reading order.
void EndOfCycleCard::fillBody(QVBoxLayout *body)
{
    const StudentProgression &p = current();
    const data::StudentRecord &s = p.student;
    // A missing gender is passed to isGirl as an empty string.
    showIdentity(s, data::isGirl(s.gender.value_or(QString())),
                 QStringLiteral("background: %1; color: white; font-size: 18px; font-weight: 700; "
                                "border-radius: 8px;"));
    const quint32 levelColour = interpretationLevelColor(p.globalLevel);
    const int delta = p.deltaLevels;
    m_levelBox->setText(
        QStringLiteral("BILAN SOMMATIF\nN%1   %2   Δ %3")
            .arg(p.globalLevel)
            .arg(p.profileLetter, p.isMeasured() ? signedLevelText(delta) : QStringLiteral("-")));
    // %2 occurs twice, so the border and the text take the same full colour over a light tint of
    // it.
    m_levelBox->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 6px; "
                       "color: %2; font-weight: 700;")
            .arg(tint(levelColour, 12), colourName(levelColour)));

    auto *levelPanel = new QFrame(m_body);
    levelPanel->setObjectName(QStringLiteral("levelPanel"));
    levelPanel->setStyleSheet(QStringLiteral(
        "#levelPanel { background: #F0FDF4; border: 1px solid #86EFAC; border-radius: 10px; }"));
    auto *panel = new QVBoxLayout(levelPanel);
    panel->addWidget(sheetText(
        endOfCycleLevelLabel(p.globalLevel),
        QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(colourName(levelColour)),
        levelPanel));
    panel->addWidget(sheetText(endOfCycleChangeLine(p),
                               QStringLiteral("color: %1;").arg(colourName(deltaColor(delta))), levelPanel));
    auto *boxes = new QHBoxLayout;
    // Both boxes have a stretch of 1 and so share the width equally. Each compares its own end
    // level with its own diagnostic level, independently of the global one.
    boxes->addWidget(levelBox(QStringLiteral("Habileté / Moteur"), p.individualLevel, p.tdIndividualLevel,
                              0xFF0D47A1, levelPanel),
                     1);
    boxes->addWidget(levelBox(QStringLiteral("Rôles / Méthodo"), p.collectiveLevel, p.tdCollectiveLevel,
                              0xFFE65100, levelPanel),
                     1);
    panel->addLayout(boxes);
    body->addWidget(levelPanel);

    // Needs both an athletics cycle and a stored performance; the second test also protects the
    // dereference below.
    if (m_in.isAthletics && p.performance) {
        auto *perf = new QFrame(m_body);
        perf->setObjectName(QStringLiteral("performancePanel"));
        perf->setStyleSheet(
            QStringLiteral("#performancePanel { background: #E7F5FF; border-radius: 10px; }"));
        auto *row = new QHBoxLayout(perf);
        row->addWidget(
            sheetText(QStringLiteral("Performance Finale : ") + platform::formatFixed(*p.performance, 2),
                      QStringLiteral("color: #1971C2; font-weight: 700;"), perf),
            1);
        row->addWidget(sheetChip(QStringLiteral("Niv. Prod : N") + QString::number(p.performanceLevel),
                                 colourName(0xFFFFFFFF),
                                 colourName(interpretationLevelColor(p.performanceLevel)), perf));
        body->addWidget(perf);
    }
    // A student without an id is looked up under 0. The iterator is compared with cend() before
    // the panel reads it, so a student without a result simply gets no panel.
    const auto run = m_in.enduranceResults.constFind(s.id.value_or(0));
    if (assessment::isEnduranceActivity(m_in.sportName) && run != m_in.enduranceResults.cend()) {
        auto *endurancePanel = new QFrame(m_body);
        endurancePanel->setObjectName(QStringLiteral("endurancePanel"));
        endurancePanel->setStyleSheet(
            QStringLiteral("#endurancePanel { background: #E7F5FF; border-radius: 10px; }"));
        auto *row = new QHBoxLayout(endurancePanel);
        row->addWidget(
            sheetText(QStringLiteral("Temps: ") + endurance::formatRunTime(run->totalTimeSeconds, true),
                      QStringLiteral("color: #1E293B; font-weight: 700;"), endurancePanel));
        row->addStretch(1);
        row->addWidget(
            sheetText(QStringLiteral("Arrêts: ") + QString::number(run->stopsCount),
                      QStringLiteral("font-weight: 700; color: %1;")
                          .arg(run->stopsCount == 0 ? QStringLiteral("#158A3D") : QStringLiteral("#D6291B")),
                      endurancePanel));
        row->addStretch(1);
        // The number of laps is the number of stored lap times, not the number the cycle asks for.
        row->addWidget(sheetText(QStringLiteral("Tours: ") + QString::number(run->lapTimes.size()),
                                 QStringLiteral("color: #1E293B; font-weight: 700;"), endurancePanel));
        body->addWidget(endurancePanel);
    }

    body->addWidget(sheetText(QStringLiteral("Progression Détaillée par Critère"),
                              QStringLiteral("font-weight: 700; color: #1E293B; margin-top: 6px;"), m_body));
    QStringList stabilised, toDeepen;
    // One pass adds the rows and sorts the labels for the closing text. Level 3 or more goes to
    // stabilised, 1 or 2 to toDeepen, and 0 or no level to neither: with levels 4, 2 and 0, the
    // third criterion appears only as a row.
    for (const data::AssessmentCriterion &c : m_in.criteria) {
        body->addWidget(criterionRow(c, p, m_body));
        const int level = p.levelByCriterion.value(c.id, 0);
        if (level >= 3)
            stabilised.append(c.label);
        else if (level >= 1)
            toDeepen.append(c.label);
    }

    auto *closing = new QFrame(m_body);
    closing->setObjectName(QStringLiteral("closingPanel"));
    closing->setStyleSheet(QStringLiteral(
        "#closingPanel { background: #F8FAFC; border: 1px solid #CBD5E1; border-radius: 10px; }"));
    auto *closingLayout = new QVBoxLayout(closing);
    closingLayout->addWidget(sheetText(QStringLiteral("Bilan Pédagogique de Clôture de Cycle"),
                                       QStringLiteral("color: rgb(22, 101, 52); font-weight: 700;"),
                                       closing));
    // The joined labels can be long; without word wrap each sentence would stay on one line and
    // ask for its full width.
    const auto wrapped = [closing](const QString &t, const QString &style) {
        QLabel *l = sheetText(t, style, closing);
        l->setWordWrap(true);
        return l;
    };
    // An empty list drops its whole sentence, so the closing text never shows a heading with
    // nothing after it.
    if (!stabilised.isEmpty())
        closingLayout->addWidget(wrapped(QStringLiteral("• Compétences stabilisées : ") +
                                             stabilised.join(QStringLiteral(", ")) + u'.',
                                         QStringLiteral("color: rgb(22, 101, 52);")));
    if (!toDeepen.isEmpty())
        closingLayout->addWidget(wrapped(QStringLiteral("• Compétences nécessitant un approfondissement : ") +
                                             toDeepen.join(QStringLiteral(", ")) + u'.',
                                         QStringLiteral("color: #991B1B;")));
    // The conclusion is optional, and without one the panel ends after the lists.
    if (const std::optional<QString> conclusion = endOfCycleConclusion(p))
        closingLayout->addWidget(wrapped(*conclusion, QStringLiteral("font-style: italic; color: #334155;")));
    body->addWidget(closing);
    // The stretch must come last: it takes the spare height, so that the panels stay together at
    // the top of the body.
    body->addStretch(1);
}

} // namespace zoz::interpretation
