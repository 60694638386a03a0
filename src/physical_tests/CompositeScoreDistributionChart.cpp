/*
 * Draws the score distribution of a list of physical profiles and opens a sheet with the students
 * behind one bar. The constructor and setProfiles store the profiles, then rebuild clears the
 * frame's layout and fills it again from the computed distribution: title, quartile badges,
 * histogram and legend. A tapped bar comes back through openSlice, which computes the distribution
 * again from the stored profiles and lists that slice. The histogram and badge pointers refer to
 * widgets that the next rebuild deletes, so callers must not hold on to them across setProfiles.
 */
#include "physical_tests/CompositeScoreDistributionChart.h"

#include "app/widgets/BottomSheet.h"
#include "app/widgets/FlowLayout.h"
#include "domain/physical_tests/DecimalText.h"
#include "domain/physical_tests/ScoreBand.h"
#include "domain/physical_tests/ScoreDistribution.h"
#include "physical_tests/ScoreHistogram.h"
#include "platform/text/DecimalFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::physicaltests {

namespace {

// Plain text format keeps characters such as < or & in a student's name literal instead of letting
// Qt read them as markup. The fixed vertical policy holds the label at its hinted height when its
// layout has room to spare.
QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// The colour laid lightly over white, for a background under text of that colour.
QColor lightTint(const QColor &colour)
{
    // Each channel keeps 14% of its distance from white, cut down to a whole number: #FB8C00 (251,
    // 140, 0) becomes (254, 238, 219), and a channel at 255 stays 255.
    const auto mix = [](int c) { return int(255 - (255 - c) * 0.14); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Empties a layout at any depth. Widgets are deleted at once rather than with deleteLater, so no
// pointer to them may be used afterwards. A nested layout is emptied first because its widgets
// belong to the parent widget and would outlive the layout.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // For a nested layout the item is the layout object itself, so this also frees it; for a
        // widget it frees only the wrapper that takeAt handed over.
        delete item;
    }
}

// Expects a colour name that QColor can parse, such as "#1E88E5". It serves as both text and
// border colour, over its own light tint.
QString badgeStyle(const QString &colour)
{
    return QStringLiteral("background: %2; color: %1; border: 1px solid %1; border-radius: 8px; "
                          "padding: 3px 8px; font-size: 11px; font-weight: 700;")
        .arg(colour, lightTint(QColor(colour)).name());
}

} // namespace

CompositeScoreDistributionChart::CompositeScoreDistributionChart(const QList<PhysicalProfile> &profiles,
                                                                 QWidget *parent)
    : QFrame(parent)
    , m_profiles(profiles)
{
    setObjectName(QStringLiteral("scoreDistributionChart"));
    setStyleSheet(QStringLiteral("#scoreDistributionChart { background: white; border: 1px solid #E2E8F0; "
                                 "border-radius: 12px; }"));
    // Passing this installs the layout on the frame. It stays for the chart's lifetime; rebuild
    // replaces only its contents, and its static_cast relies on the type chosen here.
    new QVBoxLayout(this);
    layout()->setContentsMargins(14, 12, 14, 12);
    rebuild();
}

void CompositeScoreDistributionChart::setProfiles(const QList<PhysicalProfile> &profiles)
{
    m_profiles = profiles;
    rebuild();
}

void CompositeScoreDistributionChart::rebuild()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    clearLayout(layout);
    // The widgets behind these members were just deleted. Resetting both before the early return
    // below makes histogram() give null and quartileTexts() an empty list when there are no
    // profiles.
    m_histogram = nullptr;
    m_quartiles.clear();
    if (m_profiles.isEmpty()) {
        QLabel *empty = label(QStringLiteral("Aucun profil physique disponible pour l'histogramme."),
                              QStringLiteral("color: #64748B; font-size: 13px;"), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setFixedHeight(200);
        layout->addWidget(empty);
        return;
    }
    const ScoreDistribution distribution = scoreDistribution(m_profiles);

    auto *title = new QHBoxLayout;
    title->addWidget(label(QStringLiteral("Distribution des Scores Composites"),
                           QStringLiteral("font-size: 15px; font-weight: 700; color: #0F172A;"), this),
                     1);
    title->addWidget(label(QStringLiteral("Échelle 1.0 à 4.0"), badgeStyle(QStringLiteral("#FB8C00")), this),
                     0, Qt::AlignVCenter);
    layout->addLayout(title);

    auto *badges = new QWidget(this);
    auto *flow = new app::FlowLayout(badges, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const std::array<std::pair<QString, double>, 3> quartiles{
        std::pair{QStringLiteral("Q1 (25%)"), distribution.quartiles.q1},
        std::pair{QStringLiteral("Q2 Médiane (50%)"), distribution.quartiles.q2},
        std::pair{QStringLiteral("Q3 (75%)"), distribution.quartiles.q3}};
    // Matched to the quartiles by position, so the two lists must keep the same length and order;
    // at() asserts in a debug build when the index runs past the end.
    const QStringList colours{QStringLiteral("#E53935"), QStringLiteral("#FB8C00"),
                              QStringLiteral("#1E88E5")};
    for (size_t i = 0; i < quartiles.size(); ++i) {
        QLabel *badge =
            label(quartiles[i].first + QStringLiteral(" : ") + platform::formatFixed(quartiles[i].second, 2),
                  badgeStyle(colours.at(qsizetype(i))), badges);
        flow->addWidget(badge);
        m_quartiles << badge;
    }
    layout->addWidget(badges);

    m_histogram = new ScoreHistogram(this);
    // One count per slice in slice order, so the bar number that barTapped reports can serve
    // directly as the slice index in openSlice.
    QList<int> counts;
    for (const auto &slice : distribution.slices)
        counts << int(slice.size());
    m_histogram->setCounts(counts);
    // The connection ends with the histogram, so rebuilding does not pile up handlers. The sheet
    // that openSlice returns is not needed here.
    connect(m_histogram, &ScoreHistogram::barTapped, this, [this](int bar) { openSlice(bar); });
    layout->addWidget(m_histogram);

    auto *legend = new QHBoxLayout;
    const std::pair<QString, QString> bands[] = {
        {QStringLiteral("Faible (1.0-1.9)"), QStringLiteral("#E53935")},
        {QStringLiteral("Moyen (2.0-2.9)"), QStringLiteral("#FB8C00")},
        {QStringLiteral("Bon (3.0-3.4)"), QStringLiteral("#1E88E5")},
        {QStringLiteral("Confirmé (3.5-4.0)"), QStringLiteral("#43A047")}};
    // A stretch before each entry and one after the last spread the four entries evenly. The dot
    // is a label of its own, so that only it takes the band's colour.
    for (const auto &[text, colour] : bands) {
        legend->addStretch(1);
        legend->addWidget(
            label(QStringLiteral("●"), QStringLiteral("color: %1; font-size: 12px;").arg(colour), this));
        legend->addWidget(label(text, QStringLiteral("font-size: 11px; color: #334155;"), this));
    }
    legend->addStretch(1);
    layout->addLayout(legend);
}

// Read from the badges themselves, in the order Q1, Q2, Q3.
QStringList CompositeScoreDistributionChart::quartileTexts() const
{
    QStringList out;
    for (const QLabel *l : m_quartiles)
        out << l->text();
    return out;
}

// A missing VMA or IMC shows as "-", and the km/h unit is added only when there is a VMA to go
// with it.
QString CompositeScoreDistributionChart::sliceRowDetails(const PhysicalProfile &profile)
{
    return QStringLiteral("Genre : ") + profile.student.gender + QStringLiteral(" · VMA : ") +
           (profile.vma ? shortestDecimalText(*profile.vma) + QStringLiteral(" km/h") : QStringLiteral("-")) +
           QStringLiteral(" · IMC : ") +
           (profile.bmi ? shortestDecimalText(*profile.bmi) : QStringLiteral("-"));
}

app::BottomSheet *CompositeScoreDistributionChart::openSlice(int slice)
{
    // Checked before the cast to size_t below, where a negative slice would turn into a huge
    // index. Callers must expect null for a slice out of range.
    if (slice < 0 || slice >= kScoreSliceCount)
        return nullptr;
    // The sheet keeps the slice as it is now.
    const QList<PhysicalProfile> members = scoreDistribution(m_profiles).slices[size_t(slice)];
    // Created without a parent because it is handed to BottomSheet::open at the end.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    const QString title = QStringLiteral("Élèves de la tranche : ") + scoreSliceRangeText(slice) +
                          QStringLiteral(" (") + QString::number(members.size()) + u')';
    layout->addWidget(
        label(title, QStringLiteral("font-size: 15px; font-weight: 700; color: #0F172A;"), content));
    if (members.isEmpty()) {
        layout->addWidget(label(QStringLiteral("Aucun élève dans cette tranche de score."),
                                QStringLiteral("color: #64748B; font-size: 13px; padding: 12px 0;"),
                                content));
    } else {
        auto *scroll = new QScrollArea(content);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // A short list takes only the height it needs; a longer one stops at 250 pixels and
        // scrolls inside the sheet.
        scroll->setMaximumHeight(250);
        auto *list = new QWidget(scroll);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        for (int k = 0; k < members.size(); ++k) {
            const PhysicalProfile &p = members.at(k);
            // Dividers go between rows only, so three students get two.
            if (k > 0) {
                auto *divider = new QFrame(list);
                divider->setFrameShape(QFrame::HLine);
                divider->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
                rows->addWidget(divider);
            }
            auto *row = new QHBoxLayout;
            row->addWidget(label(QString::number(k + 1) + u'.',
                                 QStringLiteral("font-weight: 700; color: #475569;"), list));
            auto *texts = new QVBoxLayout;
            texts->addWidget(
                label(p.student.name, QStringLiteral("font-size: 13px; font-weight: 600;"), list));
            texts->addWidget(
                label(sliceRowDetails(p), QStringLiteral("font-size: 11px; color: #64748B;"), list));
            row->addLayout(texts, 1);
            // The badge takes the colour of the student's own score band. badgeStyle works on
            // colour names, hence the conversion from the number to a "#rrggbb" string.
            row->addWidget(
                label(QStringLiteral("Score: ") + shortestDecimalText(p.compositeScore),
                      badgeStyle(QColor::fromRgb(physicalScoreBand(p.compositeScore).colour).name()), list));
            rows->addLayout(row);
        }
        // Set once the list has its layout and rows; QScrollArea does not show a widget whose
        // layout is added after this call.
        scroll->setWidget(list);
        layout->addWidget(scroll);
    }
    return app::BottomSheet::open(this, content, {.accessibleName = title});
}

} // namespace zoz::physicaltests
