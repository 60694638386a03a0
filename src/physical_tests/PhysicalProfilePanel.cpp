/*
 * Shows one student's quality scores beside the class mean, either as a radar of all qualities or
 * as a focus page on one of them. New data and a changed view both end in redraw, which works out
 * the qualities, settles which view is valid, rebuilds the chips and then only the page to be
 * shown. A chip click returns through selectView on a later turn of the event loop. The hidden
 * page keeps its last widgets until it is next built, so accessors for the global page check
 * m_view first.
 */
#include "physical_tests/PhysicalProfilePanel.h"

#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "domain/physical_tests/ProfilePanelRules.h"
#include "domain/physical_tests/ScoreBand.h"
#include "physical_tests/ProfileRadar.h"
#include "platform/text/DecimalFormat.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace zoz::physicaltests {

namespace {

// The orange marks the class mean in the radar legend and on the focus page's meter; the blue
// marks the student in the legend.
const QString kClassOrange = QStringLiteral("#FF5A00");
const QString kStudentBlue = QStringLiteral("#0057FF");

// Gives the "#rrggbb" form that style sheets take: 0xE53935 becomes "#e53935". Any alpha bits are
// ignored.
QString hex(quint32 rgb)
{
    return QColor::fromRgb(rgb).name();
}

// Plain text format matters because student and quality names come from the data and must not be
// read as markup.
QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

// The colour laid lightly over white, for a background under text of that colour.
QColor lightTint(const QColor &colour)
{
    // Each channel keeps 14% of its distance from white, cut down to a whole number: #1E3A8A (30,
    // 58, 138) becomes (223, 227, 238).
    const auto mix = [](int c) { return int(255 - (255 - c) * 0.14); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Deletes the contents at once, nested layouts included, and leaves the outer layout in place for
// refilling. Members that point at the deleted widgets must be reset or reassigned by the caller.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

// The coloured square is a QLabel too and is created before the text; buildGlobal finds the text
// as the last label, so this order must stay.
QWidget *legendEntry(const QString &colour, const QString &text, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *square = new QLabel(entry);
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour));
    row->addWidget(square);
    row->addWidget(label(text, QStringLiteral("font-size: 12px; color: #334155;"), entry));
    return entry;
}

// The bar starts at 0, not at the scale's lower end of 1.0, so a score of 1.0 fills a quarter (250
// of 1000) and 2.5 fills 625. QProgressBar ignores a value outside its range, so the score has to
// lie within 0 to 4. Half the height as radius gives rounded ends.
QProgressBar *meter(double value, const QString &colour, int height, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(value / 4.0 * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(height);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: #E2E8F0; border: none; border-radius: %2px; }"
                       "QProgressBar::chunk { background: %1; border-radius: %2px; }")
            .arg(colour)
            .arg(height / 2));
    return bar;
}

} // namespace

PhysicalProfilePanel::PhysicalProfilePanel(const ProfilePanelData &data, QWidget *parent)
    : QFrame(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("physicalProfilePanel"));
    setStyleSheet(QStringLiteral("#physicalProfilePanel { background: white; border: 1px solid #E2E8F0; "
                                 "border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    m_title = label(QString(), QStringLiteral("font-size: 15px; font-weight: 700; color: #0F172A;"), this);
    m_title->setWordWrap(true);
    // Limits the wrapped title to two line spacings plus 12 pixels, so that a long one cannot push
    // the rest of the panel far down.
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2 + 12);
    header->addWidget(m_title, 1);
    header->addWidget(label(QStringLiteral("Échelle fixe 1.0 - 4.0"),
                            QStringLiteral("background: #EFF6FF; color: #1D4ED8; border-radius: 8px; "
                                           "padding: 3px 8px; font-size: 11px; font-weight: 600;"),
                            this),
                      0, Qt::AlignTop);
    layout->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Room for the scroll bar is reserved from the start, so the chips are not squeezed and the
    // panel does not jump when the bar appears.
    scroll->setFixedHeight(40 + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_chipRow = new QWidget(scroll);
    m_chipLayout = new QHBoxLayout(m_chipRow);
    m_chipLayout->setContentsMargins(0, 2, 0, 2);
    m_chipLayout->setSpacing(6);
    scroll->setWidget(m_chipRow);
    layout->addWidget(scroll);

    m_views = new QStackedWidget(this);
    m_global = new QWidget(m_views);
    m_focus = new QWidget(m_views);
    // Each page gets its layout once; buildGlobal and buildFocus cast it back to QVBoxLayout and
    // change only its contents.
    new QVBoxLayout(m_global);
    new QVBoxLayout(m_focus);
    m_global->layout()->setContentsMargins(0, 0, 0, 0);
    m_focus->layout()->setContentsMargins(0, 0, 0, 0);
    m_views->addWidget(m_global);
    m_views->addWidget(m_focus);
    layout->addWidget(m_views);
    // Must come last, since it fills the title, chip row and pages created above.
    redraw();
}

// The selected view is kept, so a focus page stays open on its quality if the new data still has
// it.
void PhysicalProfilePanel::setData(const ProfilePanelData &data)
{
    m_data = data;
    redraw();
}

// Choosing the current view again does nothing, which spares a full rebuild. A name that is not
// among the qualities ends up on the global view through redraw.
void PhysicalProfilePanel::selectView(const QString &view)
{
    if (view == m_view)
        return;
    m_view = view;
    redraw();
}

void PhysicalProfilePanel::redraw()
{
    // The order counts here: the qualities decide whether the selected view still exists, and
    // buildChips needs a settled view to mark the right chip.
    m_qualities = panelQualities(m_data.scores, m_data.classMean);
    if (m_view != kGlobal && !m_qualities.contains(m_view))
        m_view = kGlobal;
    m_title->setText(m_data.title);
    buildChips();
    if (m_view == kGlobal) {
        buildGlobal();
        m_views->setCurrentWidget(m_global);
    } else {
        buildFocus();
        m_views->setCurrentWidget(m_focus);
    }
}

// The chips are deleted with the layout's contents, then their group, whose connection goes with
// it. This runs on every redraw because both the qualities and their colours may have changed.
void PhysicalProfilePanel::buildChips()
{
    clearLayout(m_chipLayout);
    delete m_chips;
    m_chips = new app::ChoiceGroup(this);
    // The position in this list is also the chip's id: 0 is the global view and the qualities
    // follow from 1. Chips must therefore join the group in this order.
    QStringList views{kGlobal};
    views << m_qualities;
    for (const QString &view : views) {
        const bool global = view == kGlobal;
        // A quality without a score takes the band colour of 1.0 here, whereas its card on the
        // global page is grey.
        const QString colour = global
                                   ? QStringLiteral("#1E3A8A")
                                   : hex(physicalScoreBand(m_data.scores.value(view).value_or(1.0)).colour);
        auto *chip = new QPushButton(global ? QStringLiteral("🌐 Profil Global (Radar)") : view, m_chipRow);
        // Leaves the globe symbol out of the name given to screen readers.
        chip->setAccessibleName(global ? QStringLiteral("Profil Global (Radar)") : view);
        const QColor tint = lightTint(QColor(colour));
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid #CBD5E1; border-radius: 14px; "
                           "padding: 5px 12px; background: white; color: #334155; font-weight: 700; }"
                           "QPushButton:checked { background: %2; color: %1; border-color: %1; }")
                .arg(colour, tint.name()));
        if (!global) {
            // The dot keeps the quality's colour whatever the chip's state.
            chip->setIcon([&] {
                QPixmap dot(10, 10);
                // A new QPixmap holds undefined pixels, so it has to be cleared before the dot is
                // drawn.
                dot.fill(Qt::transparent);
                QPainter p(&dot);
                p.setRenderHint(QPainter::Antialiasing);
                p.setBrush(QColor(colour));
                p.setPen(Qt::NoPen);
                p.drawEllipse(0, 0, 10, 10);
                return QIcon(dot);
            }());
        }
        m_chips->addButton(chip);
        m_chipLayout->addWidget(chip);
    }
    m_chipLayout->addStretch(1);
    // redraw has made sure that m_view is in the list, so indexOf finds it. The signal is
    // connected only afterwards, so marking the chip cannot trigger a selection.
    m_chips->setCurrent(int(views.indexOf(m_view)));
    connect(m_chips, &app::ChoiceGroup::chosen, this, [this, views](int id) {
        if (id >= 0 && id < views.size())
            QMetaObject::invokeMethod(
                this, [this, view = views.at(id)] { selectView(view); }, Qt::QueuedConnection);
    });
}

void PhysicalProfilePanel::buildGlobal()
{
    auto *layout = static_cast<QVBoxLayout *>(m_global->layout());
    clearLayout(layout);
    // These labels were just deleted with the page's contents; the loop below collects the new
    // ones.
    m_cardLabels.clear();

    auto *legend = new QHBoxLayout;
    legend->setSpacing(16);
    legend->addWidget(legendEntry(kStudentBlue, m_data.studentName, m_global));
    m_classLegend = nullptr;
    if (m_data.showClassMean) {
        QWidget *entry = legendEntry(kClassOrange, QStringLiteral("Moyenne Classe"), m_global);
        // Takes the text label, not the coloured square that comes before it.
        m_classLegend = entry->findChildren<QLabel *>().last();
        legend->addWidget(entry);
    }
    legend->addStretch(1);
    layout->addLayout(legend);

    m_radar = new ProfileRadar(m_global);
    m_radar->setFixedHeight(240);
    // Both lists follow the order of m_qualities, so the same index means the same quality in the
    // names and in both shapes.
    QList<double> student, mean;
    for (const QString &q : m_qualities) {
        student << limitedScore(m_data.scores, q);
        mean << limitedScore(m_data.classMean, q);
    }
    // The radar gets class values only when they are wanted and exist; with the flag set but no
    // means it receives nullopt.
    m_radar->setShapes(m_qualities, student,
                       m_data.showClassMean && !m_data.classMean.isEmpty() ? std::optional(mean)
                                                                           : std::nullopt);
    layout->addWidget(m_radar);

    m_cards = new QWidget(m_global);
    auto *flow = new app::FlowLayout(m_cards, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &q : m_qualities) {
        const std::optional<double> score = m_data.scores.value(q);
        // The colour follows the score as stored, not the limited value drawn on the radar. Grey
        // marks a quality that has no score.
        const QString colour = score ? hex(physicalScoreBand(*score).colour) : QStringLiteral("#9E9E9E");
        const QColor tint = lightTint(QColor(colour));
        QLabel *card =
            label(q + QStringLiteral(": ") + qualityCardText(m_data.scores, q),
                  QStringLiteral("background: %2; color: %1; border: 1px solid %1; border-radius: 8px; "
                                 "padding: 4px 8px; font-size: 12px; font-weight: 600;")
                      .arg(colour, tint.name()),
                  m_cards);
        flow->addWidget(card);
        m_cardLabels << card;
    }
    layout->addWidget(m_cards);
}

void PhysicalProfilePanel::buildFocus()
{
    auto *layout = static_cast<QVBoxLayout *>(m_focus->layout());
    clearLayout(layout);
    // The old label went with the page's contents, so the pointer is cleared until the new one
    // exists.
    m_focusSentence = nullptr;
    // A reference to the member, so nothing in this method may change m_view.
    const QString &q = m_view;
    const double s = limitedScore(m_data.scores, q);
    const double m = limitedScore(m_data.classMean, q);
    // The band comes from the limited score, so the badge, the heading and the student's meter
    // agree with the number shown.
    const ScoreBand band = physicalScoreBand(s);
    const QString colour = hex(band.colour);

    auto *heading = new QHBoxLayout;
    heading->addWidget(label(QStringLiteral("💪"),
                             QStringLiteral("background: %1; border-radius: 16px; min-width: 32px; "
                                            "min-height: 32px; qproperty-alignment: AlignCenter;")
                                 .arg(colour),
                             m_focus));
    heading->addWidget(label(QStringLiteral("Focus Qualité : ") + q,
                             QStringLiteral("font-size: 14px; font-weight: 700; color: #0F172A;"), m_focus),
                       1);
    heading->addWidget(
        label(band.label,
              QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 3px 8px; "
                             "font-size: 11px; font-weight: 700;")
                  .arg(colour),
              m_focus));
    layout->addLayout(heading);

    // Adds a name with its value and a meter below. A value of 2.5 reads as two decimals out of
    // 4.0 and fills 625 of the meter's 1000 steps. Both calls use the same scale, so the bar
    // lengths compare directly; the student's bar is the thicker one.
    const auto line = [&](const QString &who, double value, const QString &tone, int barHeight) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(who, QStringLiteral("font-size: 13px; color: #334155;"), m_focus), 1);
        row->addWidget(label(platform::formatFixed(value, 2) + QStringLiteral(" / 4.0"),
                             QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(tone),
                             m_focus));
        layout->addLayout(row);
        layout->addWidget(meter(value, tone, barHeight, m_focus));
    };
    line(QStringLiteral("👤 ") + m_data.studentName, s, colour, 10);
    line(QStringLiteral("👥 Moyenne de la classe"), m, kClassOrange, 6);

    const FocusComparison comparison = focusComparison(m_data.studentName, s, m);
    auto *box = new QFrame(m_focus);
    // The one upward flag picks the border colour, the icon and its tone, so the three agree.
    const QString tone = comparison.upward ? QStringLiteral("#43A047") : QStringLiteral("#E53935");
    // QLabel inherits QFrame, so the first rule would also draw a border around the icon and the
    // sentence. The second rule takes it off again and has to come after the first.
    box->setStyleSheet(
        QStringLiteral("QFrame { border: 1px solid %1; border-radius: 8px; background: #F8FAFC; }"
                       "QLabel { border: none; background: transparent; }")
            .arg(tone));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->addWidget(label(comparison.upward ? QStringLiteral("📈") : QStringLiteral("📉"),
                            QStringLiteral("font-size: 18px; color: %1;").arg(tone), box));
    m_focusSentence = label(comparison.sentence, QStringLiteral("font-size: 12px; color: #0F172A;"), box);
    m_focusSentence->setWordWrap(true);
    boxRow->addWidget(m_focusSentence, 1);
    layout->addWidget(box);
    // Takes up the spare height when the stack is taller than this page, which keeps the content
    // at the top.
    layout->addStretch(1);
}

// The card labels outlive a switch to a focus page, so the view is checked to report only cards on
// show.
QStringList PhysicalProfilePanel::cardTexts() const
{
    QStringList out;
    if (m_view != kGlobal)
        return out;
    for (const QLabel *l : m_cardLabels)
        out << l->text();
    return out;
}

// The pointer keeps its value from the last global page built, so it counts only while that page
// is shown.
bool PhysicalProfilePanel::legendShowsClassMean() const
{
    return m_view == kGlobal && m_classLegend != nullptr;
}

QString PhysicalProfilePanel::focusSentence() const
{
    return m_focusSentence ? m_focusSentence->text() : QString();
}

} // namespace zoz::physicaltests
