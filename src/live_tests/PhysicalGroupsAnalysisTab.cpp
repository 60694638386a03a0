/*
 * Draws a class's analysis as one scrolling column of cards: score distribution, radar, VMA, BMI,
 * mean qualities and a comparison with another class. The tab keeps no figures of its own: each
 * change in the notifier makes it drop the old column and build another from the current state.
 * The user's choices travel the other way, from a combo box or button to a notifier method, and
 * show up in the next rebuild. Since the widgets are replaced each time, the combo boxes must be
 * fetched again after a change, and filling them must not call the notifier.
 */
#include "live_tests/PhysicalGroupsAnalysisTab.h"

#include "app/theme/AppColors.h"
#include "app/widgets/CardDecoration.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/ScreenPages.h"
#include "domain/live_tests/GroupAnalysis.h"
#include "domain/physical_tests/DecimalText.h"
#include "live_tests/PhysicalGroupsNotifier.h"
#include "physical_tests/CompositeScoreDistributionChart.h"
#include "physical_tests/PhysicalProfilePanel.h"
#include "platform/text/DecimalFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::livetests {

using physicaltests::PhysicalProfile;
using physicaltests::shortestDecimalText;
using platform::formatFixed;

namespace {

// Plain text keeps a name containing "<" or "&" from being read as markup. An empty style sets no
// style sheet, so the label keeps what it inherits.
QLabel *text(const QString &value, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// The layout installed here is a QVBoxLayout, and the cards rely on that when they cast
// frame->layout() back to it.
QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    app::cardDecoration(frame);
    new QVBoxLayout(frame);
    return frame;
}

// Shows a fraction in thousandths, because QProgressBar takes whole numbers: 0.75 becomes 750 of
// 1000. Values outside 0 to 1 are clamped first, so the bar ends up empty or full. The corner
// radius is half the height, for example 4 px on an 8 px bar, which rounds the ends.
QProgressBar *bar(double fraction, const QColor &colour, int height, QWidget *parent)
{
    auto *b = new QProgressBar(parent);
    b->setRange(0, 1000);
    b->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    b->setTextVisible(false);
    b->setFixedHeight(height);
    b->setStyleSheet(QStringLiteral("QProgressBar { background:#F2F4F7; border:none; border-radius:%1px; } "
                                    "QProgressBar::chunk { background:%2; border-radius:%1px; }")
                         .arg(height / 2)
                         .arg(colour.name()));
    return b;
}

// Ends with a semicolon so that a caller can append another property, as the gender card does with
// its colour.
const QString kHeading = QStringLiteral("font-weight:bold; font-size:14px;");

} // namespace

PhysicalGroupsAnalysisTab::PhysicalGroupsAnalysisTab(PhysicalGroupsNotifier *notifier, QWidget *parent)
    : QWidget(parent)
    , m_notifier(notifier)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const app::ScrollPage page = app::scrollPage(900);
    m_column = page.layout;
    outer->addWidget(page.scroll);
    // Later changes redraw through the signal; the direct call that follows draws the state the
    // notifier already holds.
    connect(m_notifier, &PhysicalGroupsNotifier::changed, this, &PhysicalGroupsAnalysisTab::rebuild);
    rebuild();
}

// Replaces the whole column instead of updating single cards, so no card can keep a figure from an
// earlier state.
void PhysicalGroupsAnalysisTab::rebuild()
{
    // Deletion has to wait for the event loop: a rebuild often starts inside a signal of a combo
    // box or button that belongs to this very content, and deleting the sender at once would leave
    // it running on freed memory.
    if (m_content)
        m_content->deleteLater();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    layout->addWidget(
        new physicaltests::CompositeScoreDistributionChart(m_notifier->state().profiles, content));
    layout->addWidget(radarCard(content));
    layout->addWidget(vmaCards(content));
    layout->addWidget(bmiCard(content));
    layout->addWidget(qualitiesCard(content));
    layout->addWidget(comparisonCard(content));
    layout->addStretch();
    // Index 0 puts the new content ahead of what the page's layout already holds, including the
    // old content until it is really deleted.
    m_column->insertWidget(0, content);
    m_content = content;
}

// Offers the class's profiles in a box, then draws the observed one against the class means. The
// box stores student ids as item data, so two pupils with the same name and score remain distinct.
QFrame *PhysicalGroupsAnalysisTab::radarCard(QWidget *parent)
{
    const PhysicalGroupsState &s = m_notifier->state();
    QFrame *frame = card(parent);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    auto *head = new QHBoxLayout;
    head->addWidget(text(QStringLiteral("Profil Physiologique en Radar 🕸️"), kHeading, frame), 1);
    head->addWidget(text(QStringLiteral("Échelle 1.0 - 4.0"), QStringLiteral("color:#0057FF;"), frame));
    layout->addLayout(head);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Sélectionner un élève à observer"), frame);
    auto *box = new QComboBox(frame);
    for (const PhysicalProfile &p : s.profiles)
        box->addItem(p.student.name + QStringLiteral(" (") + p.student.gender +
                         QStringLiteral(") · Score: ") + shortestDecimalText(p.compositeScore),
                     p.student.id);
    // The profile found here, not the raw selected id, drives the box, the title and the scores,
    // so the three agree. If its id is not among the items, findData returns -1 and the box shows
    // no choice.
    const PhysicalProfile observed = observedProfile(s.profiles, s.selectedStudentId);
    box->setCurrentIndex(box->findData(observed.student.id));
    app::makeComboAccessible(box, label);
    // activated fires only on a user's choice. With currentIndexChanged, a selection made by code
    // would reach the notifier too.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        const QVariant id = box->itemData(index);
        if (id.isValid())
            m_notifier->selectStudent(id.toLongLong());
    });
    m_studentBox = box;
    auto *average = new QPushButton(QStringLiteral("Moyenne classe"), frame);
    average->setCheckable(true);
    // Must come before the connection below. Otherwise restoring a checked button would emit
    // toggled, call the notifier, trigger another rebuild and so repeat without end.
    average->setChecked(s.showClassAverage);
    connect(average, &QPushButton::toggled, this, [this](bool on) { m_notifier->setShowClassAverage(on); });
    layout->addWidget(label);
    row->addWidget(box, 1);
    row->addWidget(average);
    layout->addLayout(row);
    const physicaltests::OrderedMap<double> means = qualityMeans(s.profiles);
    physicaltests::ProfilePanelData panel;
    panel.title = QStringLiteral("Radar de ") + observed.student.name;
    // A profile without quality scores is drawn with the class means, so the radar still has
    // values to plot.
    panel.scores = observed.qualityScores.isEmpty() ? means : observed.qualityScores;
    panel.classMean = means;
    panel.studentName = observed.student.name;
    panel.showClassMean = s.showClassAverage;
    layout->addWidget(new physicaltests::PhysicalProfilePanel(panel, frame));
    return frame;
}

// Two cards of equal width, fed by a single computation of the figures: the class mean with its
// extremes, then the mean for boys and for girls. Means have fixed decimals, while the extremes
// keep the shortest form of their value.
QWidget *PhysicalGroupsAnalysisTab::vmaCards(QWidget *parent)
{
    const VmaFigures vma = vmaFigures(m_notifier->state().profiles);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QFrame *mean = card(row);
    mean->layout()->addWidget(text(QStringLiteral("🏃 VMA Moyenne"), kHeading, mean));
    mean->layout()->addWidget(text(formatFixed(vma.mean, 2) + QStringLiteral(" km/h"),
                                   QStringLiteral("color:#0057FF; font-size:22px; font-weight:bold;"), mean));
    mean->layout()->addWidget(text(QStringLiteral("Min: ") + shortestDecimalText(vma.min) +
                                       QStringLiteral(" · Max: ") + shortestDecimalText(vma.max),
                                   QStringLiteral("color:#33404D;"), mean));
    QFrame *gender = card(row);
    gender->layout()->addWidget(
        text(QStringLiteral("VMA par Genre"), kHeading + QStringLiteral("color:#FF5A00;"), gender));
    gender->layout()->addWidget(
        text(QStringLiteral("👦 G: ") + formatFixed(vma.boysMean, 1) + QStringLiteral(" km/h"), {}, gender));
    gender->layout()->addWidget(
        text(QStringLiteral("👧 F: ") + formatFixed(vma.girlsMean, 1) + QStringLiteral(" km/h"),
             QStringLiteral("color:#D81B60;"), gender));
    layout->addWidget(mean, 1);
    layout->addWidget(gender, 1);
    return row;
}

// Returns a row without a parent, so the caller must adopt it, as bmiCard does. The fixed label
// width lines up the bars of successive rows, and the minimum width of the figure does the same at
// their right end.
QWidget *PhysicalGroupsAnalysisTab::buildBmiBandRow(const QString &label, int count, int total,
                                                    const QColor &colour)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel *name = text(label, {}, row);
    name->setFixedWidth(140);
    layout->addWidget(name);
    layout->addWidget(bar(bmiBandFraction(count, total), colour, 8, row), 1);
    QLabel *figure = text(bmiBandCountText(count, total), {}, row);
    figure->setMinimumWidth(50);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(figure);
    // Gives assistive tools the label and the figure as one phrase, since the bar has its text
    // turned off.
    row->setAccessibleName(label + QStringLiteral(" : ") + bmiBandCountText(count, total));
    return row;
}

QFrame *PhysicalGroupsAnalysisTab::bmiCard(QWidget *parent)
{
    const BmiFigures bmi = bmiFigures(m_notifier->state().profiles);
    QFrame *frame = card(parent);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    auto *head = new QHBoxLayout;
    head->addWidget(text(QStringLiteral("Distribution de l'IMC (Moyenne : kg/m²)"), kHeading, frame), 1);
    head->addWidget(
        text(formatFixed(bmi.mean, 1) + QStringLiteral(" kg/m²"), QStringLiteral("color:#158A3D;"), frame));
    layout->addLayout(head);
    // The order is tied to bmi.bands: entry i here labels and colours count i there, so both must
    // change together.
    const struct
    {
        const char *label;
        QColor colour;
    } bands[4] = {{"Maigreur (< 18.5)", QColor(0x21, 0x96, 0xF3)},
                  {"Normal (18.5 - 24.9)", QColor(0x15, 0x8A, 0x3D)},
                  {"Surpoids (25.0 - 29.9)", QColor(0xFF, 0x5A, 0x00)},
                  {"Obésité (≥ 30.0)", QColor(0xD6, 0x29, 0x1B)}};
    for (int i = 0; i < 4; ++i) {
        // fromUtf8 is needed for the accents and the "≥" sign, which are several bytes each in
        // these char strings.
        QWidget *row =
            buildBmiBandRow(QString::fromUtf8(bands[i].label), bmi.bands[i], bmi.total, bands[i].colour);
        row->setParent(frame);
        layout->addWidget(row);
    }
    return frame;
}

// One line and one bar per quality, in the order the map yields its entries.
QFrame *PhysicalGroupsAnalysisTab::qualitiesCard(QWidget *parent)
{
    QFrame *frame = card(parent);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addWidget(
        text(QStringLiteral("Profil Moyen des Qualités Physiques (Échelle 1.0 à 4.0)"), kHeading, frame));
    const physicaltests::OrderedMap<double> means = qualityMeans(m_notifier->state().profiles);
    for (const auto &[quality, mean] : means.entries()) {
        auto *row = new QHBoxLayout;
        row->addWidget(text(quality, {}, frame), 1);
        row->addWidget(
            text(formatFixed(mean, 2) + QStringLiteral(" / 4.0"), QStringLiteral("color:#0057FF;"), frame));
        layout->addLayout(row);
        // The bar measures the mean against the top score of 4, not against the 1 to 4 span: a
        // mean of 3.0 fills 0.75 of it, and a mean of 1.0 still fills a quarter.
        layout->addWidget(bar(mean / 4, app::colors::accent, 6, frame));
    }
    return frame;
}

// Builds a grid of four rows by three columns: headings, then mean VMA, mean BMI and mean overall
// score. The result has no parent, so the caller takes it over.
QWidget *PhysicalGroupsAnalysisTab::buildIndicatorsTable(const QString &className,
                                                         const QString &comparisonName,
                                                         const QList<PhysicalProfile> &profiles,
                                                         const QList<PhysicalProfile> &comparison)
{
    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("indicators"));
    // The selector reaches only labels inside the frame named "indicators"; the cells are
    // therefore created as children of the table.
    table->setStyleSheet(QStringLiteral("#indicators QLabel { border:1px solid #111417; padding:6px; }"));
    auto *grid = new QGridLayout(table);
    grid->setSpacing(0);
    const auto cell = [table, grid](int r, int c, const QString &value, const QString &style = {}) {
        QLabel *label = text(value, style, table);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, r, c);
    };
    const QString head = QStringLiteral("background:#F2F4F7; font-weight:bold;");
    cell(0, 0, QStringLiteral("Indicateur"), head);
    cell(0, 1, className, head + QStringLiteral("color:#0057FF;"));
    cell(0, 2, comparisonName, head + QStringLiteral("color:#FF5A00;"));
    const QList<PhysicalProfile> sides[2] = {profiles, comparison};
    cell(1, 0, QStringLiteral("VMA Moyenne"));
    cell(2, 0, QStringLiteral("IMC Moyen"));
    cell(3, 0, QStringLiteral("Score Global (1-4)"));
    // Side 0 is the class and fills column 1, side 1 is the comparison class and fills column 2;
    // column 0 holds the indicator names. Both sides go through the same functions and decimals,
    // so their figures can be read across.
    for (int side = 0; side < 2; ++side) {
        cell(1, side + 1, formatFixed(vmaFigures(sides[side]).mean, 2) + QStringLiteral(" km/h"));
        cell(2, side + 1, formatFixed(bmiFigures(sides[side]).mean, 1) + QStringLiteral(" kg/m²"));
        cell(3, side + 1, formatFixed(meanCompositeScore(sides[side]), 2) + QStringLiteral(" / 4.0"));
    }
    return table;
}

// Picking a class only asks the notifier to load it. The table appears in a later rebuild, once
// the state holds comparison profiles, and stays absent for a comparison class that has none.
QFrame *PhysicalGroupsAnalysisTab::comparisonCard(QWidget *parent)
{
    const PhysicalGroupsState &s = m_notifier->state();
    QFrame *frame = card(parent);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addWidget(text(QStringLiteral("⇄ Comparaison Inter-Classes"), kHeading, frame));
    auto *label = new QLabel(QStringLiteral("Sélectionner une classe de comparaison"), frame);
    auto *box = new QComboBox(frame);
    for (const data::Classroom &c : s.classrooms) {
        // The current class is left out, so it cannot be compared with itself.
        if (c.id != m_notifier->classroomId())
            box->addItem(c.name + QStringLiteral(" (") + c.level + u')', c.id);
    }
    // Without a chosen class, index -1 leaves the box blank instead of suggesting that its first
    // item was picked.
    box->setCurrentIndex(s.comparisonClassId ? box->findData(*s.comparisonClassId) : -1);
    app::makeComboAccessible(box, label);
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        const QVariant id = box->itemData(index);
        if (id.isValid())
            m_notifier->loadComparisonClass(id.toLongLong());
    });
    m_comparisonBox = box;
    layout->addWidget(label);
    layout->addWidget(box);
    if (!s.comparisonProfiles.isEmpty()) {
        QWidget *table = buildIndicatorsTable(s.className, s.comparisonClassName.value_or(QString()),
                                              s.profiles, s.comparisonProfiles);
        table->setParent(frame);
        layout->addWidget(table);
    }
    return frame;
}

} // namespace zoz::livetests
