/*
 * Builds the dialog that compares a class's diagnostic and bilan results in gymnastics, with its
 * summary cards, filtered student cards, and copy, preview and PDF actions. The notifier owns the
 * data and the state: widgets push filter values and export requests into it, and its changed
 * signal leads back to renderCards and renderExporting, which redraw from that state. The summary
 * cards are built once from the notifier's stats and are not redrawn. With no students a
 * placeholder replaces the body, so the pointers set by the body builders stay null and the render
 * methods have to allow for that. The body must therefore be built before the first render.
 */
#include "gymnastics/GymBilanComparisonScreen.h"

#include "app/widgets/ComboChoices.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"
#include "app/widgets/ScreenScaffold.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/WindowPlacement.h"
#include "export_kit/ExportResultDialog.h"
#include "gymnastics/GymBilanComparisonNotifier.h"
#include "gymnastics/GymBilanIcons.h"
#include "gymnastics/GymBilanStudentCard.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::gymnastics {

using platform::formatFixed;
using namespace std::chrono_literals;

namespace {

// The same teal is also written as #00796B inside several style sheets below, so a change of shade
// has to be made in both places. Green, orange and red stand for progression, stability and
// regression in progressionCard; orange and red serve again for medium faults and falls, and red
// for the failed export message.
const QColor kTeal(0x00, 0x79, 0x6B);
const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kOrange(0xF5, 0x7C, 0x00);
const QColor kRed(0xD3, 0x2F, 0x2F);

const QString kCardHeading = QStringLiteral("font-weight: 700; font-size: 14px; color: #263238;");

// Makes an icon-only button for the app bar. As it has no text, the tip doubles as the accessible
// name, which is what a screen reader can announce.
QToolButton *barButton(const QIcon &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

// Makes an empty white card. The heading is stored here just as the accessible name, which card()
// searches by; drawing it is left to the caller through headingRow. Callers cast the frame's
// layout to QVBoxLayout with static_cast, so the layout type created here must not change without
// changing them too.
QFrame *cardFrame(const QString &heading, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gymBilanCard"));
    frame->setAccessibleName(heading);
    // The style is bound to the object name so that it does not spread to child frames: a plain
    // QFrame rule would also draw a border around tiles, dividers and labels, since QLabel is a
    // QFrame.
    frame->setStyleSheet(QStringLiteral(
        "#gymBilanCard { background: white; border: 1px solid #E0E0E0; border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    return frame;
}

// Lays out the heading with stretch 1, which pushes the optional right-hand widget to the edge; a
// null one is left out. The row has no parent when returned and is owned once the caller adds it
// to a layout.
QHBoxLayout *headingRow(const QString &heading, QWidget *right, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(heading, kCardHeading, parent), 1);
    if (right)
        row->addWidget(right, 0, Qt::AlignVCenter);
    return row;
}

// The style passed in must end with a semicolon, because the radius and padding are appended
// straight after it. Wrapping is turned off so that a chip stays on one line when space is short.
QLabel *chipLabel(const QString &text, const QString &style, QWidget *parent)
{
    QLabel *label =
        app::plainLabel(text, style + QStringLiteral(" border-radius: 10px; padding: 3px 9px;"), parent);
    label->setWordWrap(false);
    return label;
}

// Stacks a small label, a large figure and an optional caption; an empty caption adds no third
// line, which executionCard uses for its fault counts. The ink colours the label and the figure,
// while the caption keeps its own grey.
QFrame *tile(const QString &label, const QString &value, const QString &caption, const QColor &ink,
             const QColor &fill, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gymBilanTile"));
    frame->setAccessibleName(label);
    frame->setStyleSheet(
        QStringLiteral("#gymBilanTile { background: %1; border-radius: 10px; }").arg(fill.name()));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(2);
    layout->addWidget(app::plainLabel(
        label, QStringLiteral("color: %1; font-size: 11px; font-weight: 600;").arg(ink.name()), frame));
    QLabel *v = app::plainLabel(
        value, QStringLiteral("color: %1; font-size: 20px; font-weight: 800;").arg(ink.name()), frame);
    // Gives the figure a name of its own, so that it can be found among the tile's otherwise
    // unnamed labels.
    v->setObjectName(QStringLiteral("value"));
    layout->addWidget(v);
    if (!caption.isEmpty())
        layout->addWidget(
            app::plainLabel(caption, QStringLiteral("color: #607D8B; font-size: 11px;"), frame));
    return frame;
}

// The icon in a rounded square tinted with its colour, then the bold title over the grey subtitle.
QWidget *sectionHeader(const QColor &color, GymBilanGlyph glyph, const QString &subtitle,
                       const QString &title, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 8, 2, 2);
    row->setSpacing(10);
    auto *icon = new QLabel(header);
    icon->setPixmap(gymBilanPixmap(glyph, color, 22));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(38, 38);
    // The tint is the icon's own colour at alpha 30 out of 255, about 12 percent. For kTeal the
    // style below becomes rgba(0, 121, 107, 30).
    QColor tint = color;
    tint.setAlpha(30);
    icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: 10px;")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alpha()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // The title is drawn first although it comes after the subtitle in the parameter list. Both
    // are strings, so swapped arguments would still compile and merely show the wrong text in
    // bold.
    texts->addWidget(
        app::plainLabel(title, QStringLiteral("font-weight: 800; font-size: 14px; color: #263238;"), header));
    texts->addWidget(app::plainLabel(subtitle, QStringLiteral("color: #757575; font-size: 12px;"), header));
    row->addLayout(texts, 1);
    return header;
}

// Shows a count over its share of the class. The rate is printed as it comes, with a percent sign
// added, so it must already be on a 0 to 100 scale: a count of 9 and a rate of 45.0 give
// "Progression : 9" over "45% de la classe".
QWidget *indicator(GymBilanGlyph glyph, const QColor &color, const QString &label, int count, double rate,
                   QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setAccessibleName(label);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    auto *icon = new QLabel(box);
    icon->setPixmap(gymBilanPixmap(glyph, color, 16));
    line->addWidget(icon);
    line->addWidget(
        app::plainLabel(label + QStringLiteral(" : ") + QString::number(count),
                        QStringLiteral("color: %1; font-weight: 700; font-size: 12px;").arg(color.name()),
                        box),
        1);
    layout->addLayout(line);
    layout->addWidget(app::plainLabel(formatFixed(rate, 0) + QStringLiteral("% de la classe"),
                                      QStringLiteral("color: #757575; font-size: 11px;"), box));
    return box;
}

// Makes the white, teal-edged button used for the secondary actions under the student cards, so
// that the filled export button stands out beside them.
QPushButton *outlinedButton(const QString &text, GymBilanGlyph glyph, QWidget *parent)
{
    auto *button = new QPushButton(gymBilanIcon(glyph, kTeal), text, parent);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #00796B; background: white; border: 1.5px solid "
                       "#00796B; border-radius: 10px; font-weight: 700; padding: 6px 12px; }"));
    return button;
}

} // namespace

// Builds the whole dialog in one pass: notifier first, since the title, body and cards read from
// it, then the scaffold, then the first render. The notifier is a child of the dialog and is
// destroyed with it.
GymBilanComparisonScreen::GymBilanComparisonScreen(GymBilanInputs inputs, QWidget *parent)
    : QDialog(parent)
    , m_notifier(new GymBilanComparisonNotifier(std::move(inputs), this))
{
    // The inputs parameter has been moved into the notifier by now, so the class name, level and
    // students must be read back through the comparison and not from the parameter.
    const GymBilanComparison &c = m_notifier->comparison();
    setWindowTitle(QStringLiteral("Interprétation Bilan · Gymnastique"));
    // The dialog is placed over the window of its parent; without a parent there is nothing to
    // cover, so it takes a fixed starting size.
    if (parent)
        app::coverWindowOf(this, parent);
    else
        resize(900, 760);

    auto *scaffold = new app::ScreenScaffold(QStringLiteral("Interprétation Bilan · Gymnastique"), this);
    scaffold->setSubtitle(QStringLiteral("Classe : ") + c.inputs().className +
                          QStringLiteral(" | Comparatif Test Diag ➔ Bilan (") + formatFixed(c.motorMax(), 0) +
                          QStringLiteral(" pts)"));
    scaffold->setBackAction([this] { reject(); });
    m_barCopy = barButton(gymBilanIcon(GymBilanGlyph::copy, Qt::white),
                          QStringLiteral("Copier la synthèse comparative"), scaffold);
    m_barPdf = barButton(app::appIcon(app::AppIcon::pdf, Qt::white),
                         QStringLiteral("Exporter le Rapport Bilan PDF"), scaffold);
    // The spinner is added right before the PDF button and starts hidden. renderExporting shows
    // one or the other, so during an export the spinner appears where the button was.
    m_barSpinner = new app::Spinner(Qt::white, 20, scaffold);
    m_barSpinner->hide();
    m_barPreview = barButton(gymBilanIcon(GymBilanGlyph::document, Qt::white),
                             QStringLiteral("Aperçu récapitulatif"), scaffold);
    scaffold->addAction(m_barCopy);
    scaffold->addAction(m_barSpinner);
    scaffold->addAction(m_barPdf);
    scaffold->addAction(m_barPreview);
    connect(m_barCopy, &QToolButton::clicked, this, &GymBilanComparisonScreen::copySummary);
    // The returned future is dropped on purpose here, as the outcome is reported to the user from
    // the continuation inside exportPdf.
    connect(m_barPdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    connect(m_barPreview, &QToolButton::clicked, this, [this] { showPreview(); });

    // The choice is made once, from the student count at construction. In the empty case buildBody
    // does not run, so m_cards, m_export, the filters and the section cards are not created, while
    // the app bar buttons exist either way.
    scaffold->setBody(c.inputs().students.isEmpty() ? buildEmptyState() : buildBody());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // One signal covers both filter and export changes, so each emission rebuilds the student
    // cards and refreshes the export controls. The direct calls after the connection draw the
    // initial state, which no signal has announced to this dialog.
    connect(m_notifier, &GymBilanComparisonNotifier::changed, this, [this] {
        renderCards();
        renderExporting();
    });
    renderCards();
    renderExporting();
}

// Nothing is released by hand: the notifier and the widgets belong to the dialog through Qt's
// parent chain.
GymBilanComparisonScreen::~GymBilanComparisonScreen() = default;

// Stands in for the body when the class has no students. The stretches of 1 above and 2 below
// leave a third of the spare height over the text, so the block sits a little above the middle.
QWidget *GymBilanComparisonScreen::buildEmptyState()
{
    m_empty = new QWidget(this);
    auto *layout = new QVBoxLayout(m_empty);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(app::iconPixmap(app::AppIcon::gymnastics, QColor(0xB0, 0xBE, 0xC5), 88));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel *title =
        app::plainLabel(QStringLiteral("Aucune donnée de bilan sommative"),
                        QStringLiteral("font-size: 18px; font-weight: 700; color: #455A64;"), m_empty);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel *hint = app::plainLabel(
        QStringLiteral(
            "Enregistrez les évaluations d'enchaînement gymnique dans l'écran d'évaluation du cycle."),
        QStringLiteral("color: #757575; font-size: 13px;"), m_empty);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch(2);
    return m_empty;
}

// Assembles the scrolling page from top to bottom: class figures, filters, student cards, then the
// actions. It also sets m_cards, but leaves that column empty for renderCards to fill.
QWidget *GymBilanComparisonScreen::buildBody()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 20);
    column->setSpacing(12);

    const GymBilanStats s = m_notifier->stats();
    column->addWidget(
        sectionHeader(kTeal, GymBilanGlyph::trendingUp,
                      QStringLiteral("Mesure des gains moteurs et évolution des compétences procédurales"),
                      QStringLiteral("A. BILAN COMPARATIF DES ACQUIS (DIAG ➔ BILAN)"), content));
    // The progression card is present even when nobody has been evaluated. The other two hold
    // means and shares over evaluated students, so they need at least one; otherwise card()
    // returns null for their headings.
    m_sectionCards << progressionCard();
    if (s.evaluatedCount >= 1)
        m_sectionCards << compositionCard() << executionCard();
    // as_const lets the loop read the implicitly shared list without detaching it, that is,
    // without risking a needless copy.
    for (QFrame *card : std::as_const(m_sectionCards))
        column->addWidget(card);
    column->addWidget(sectionHeader(
        kBlue, GymBilanGlyph::table,
        QStringLiteral("Détail des notes de difficulté, composition, exécution et delta par élève"),
        QStringLiteral("B. RÉSULTATS COMPARATIFS INDIVIDUELS"), content));
    column->addWidget(filterCard());
    // The student cards get a container of their own, so that renderCards can empty its layout
    // without touching the headers, filters or buttons around it.
    auto *cards = new QWidget(content);
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    column->addWidget(cards);
    column->addWidget(bottomActions());
    column->addStretch(1);
    // The content is handed over after its layout is in place, as QScrollArea requires; it then
    // owns the widget and, being resizable, fits it to the viewport width.
    scroll->setWidget(content);
    return scroll;
}

// Shows how many students were evaluated out of the class, the two means with their gain, and the
// split into progression, stable and regression. With 18 evaluated students in a class of 24, the
// chip reads "Évalués : 18 / 24".
QFrame *GymBilanComparisonScreen::progressionCard()
{
    const GymBilanComparison &c = m_notifier->comparison();
    const GymBilanStats s = m_notifier->stats();
    const QString max = formatFixed(c.motorMax(), 0);
    const QString heading = QStringLiteral("Dynamique de Progression Motrice");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(
        headingRow(heading,
                   chipLabel(QStringLiteral("Évalués : ") + QString::number(s.evaluatedCount) +
                                 QStringLiteral(" / ") + QString::number(c.inputs().students.size()),
                             QStringLiteral("background: #E0F2F1; color: #00796B; font-weight: 700;"), frame),
                   frame));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // A mean gain of exactly zero counts as up, so an unchanged class is shown in green; red needs
    // a gain below zero.
    const bool up = s.meanGain >= 0;
    tiles->addWidget(tile(QStringLiteral("Moyenne Diag (TD)"), formatFixed(s.meanDiagnostic, 2),
                          QStringLiteral("/ ") + max + QStringLiteral(" pts"), QColor(0x45, 0x5A, 0x64),
                          QColor(0xEC, 0xEF, 0xF1), frame));
    tiles->addWidget(tile(QStringLiteral("Moyenne Bilan (TB)"), formatFixed(s.meanBilan, 2),
                          QStringLiteral("/ ") + max + QStringLiteral(" pts"), QColor(0x30, 0x3F, 0x9F),
                          QColor(0xE8, 0xEA, 0xF6), frame));
    tiles->addWidget(tile(QStringLiteral("Gain Global Δ"), GymBilanComparison::signedFixed(s.meanGain, 2),
                          QStringLiteral("pts / ") + max, up ? kGreen : kRed,
                          up ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xFF, 0xEB, 0xEE), frame));
    layout->addLayout(tiles);
    auto *divider = new QFrame(frame);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #EEEEEE;"));
    layout->addWidget(divider);
    // The three indicators share the width equally through their stretch of 1, whatever the length
    // of their labels.
    auto *indicators = new QHBoxLayout;
    indicators->addWidget(indicator(GymBilanGlyph::arrowUp, kGreen, QStringLiteral("Progression"),
                                    s.progressionCount, s.progressionRate, frame),
                          1);
    indicators->addWidget(indicator(GymBilanGlyph::dash, kOrange, QStringLiteral("Maintien / Stable"),
                                    s.stableCount, s.stableRate, frame),
                          1);
    indicators->addWidget(indicator(GymBilanGlyph::arrowDown, kRed, QStringLiteral("Régression"),
                                    s.regressionCount, s.regressionRate, frame),
                          1);
    layout->addLayout(indicators);
    return frame;
}

// Shows the mean composition mark, the series bonus where the level calls for it, and one chip per
// movement family with its share of the evaluated students.
QFrame *GymBilanComparisonScreen::compositionCard()
{
    const GymBilanComparison &c = m_notifier->comparison();
    const GymBilanStats s = m_notifier->stats();
    const QString heading = QStringLiteral("Validation des Exigences de Composition (OP)");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(headingRow(
        heading,
        chipLabel(QStringLiteral("Moyenne : ") + formatFixed(s.meanComposition, 2) + QStringLiteral(" pts"),
                  QStringLiteral("color: #00796B; font-weight: 700;"), frame),
        frame));
    // The bonus band is shown for lycée levels alone; at other levels the card goes straight from
    // its heading to the family chips.
    if (GymBilanComparison::isLyceeLevel(c.inputs().level)) {
        auto *band = new QFrame(frame);
        band->setObjectName(QStringLiteral("seriesBonusBand"));
        band->setStyleSheet(QStringLiteral("#seriesBonusBand { background: #E3F2FD; border-radius: 10px; }"));
        auto *row = new QHBoxLayout(band);
        row->setContentsMargins(10, 6, 10, 6);
        auto *star = new QLabel(band);
        star->setPixmap(gymBilanPixmap(GymBilanGlyph::star, kBlue, 16));
        row->addWidget(star);
        // The "+0.4 pt" is fixed text and not read from the comparison, so it has to be edited by
        // hand if the bonus changes. shareOf must return a percentage, since the sign is appended
        // without scaling: 5 bonuses among 20 evaluated students should read "5 / 20 élèves
        // (25%)".
        row->addWidget(
            app::plainLabel(QStringLiteral("Bonus de Série Acrobatique (+0.4 pt) : ") +
                                QString::number(s.seriesBonusCount) + QStringLiteral(" / ") +
                                QString::number(s.evaluatedCount) + QStringLiteral(" élèves (") +
                                formatFixed(s.shareOf(s.seriesBonusCount), 0) + QStringLiteral("%)"),
                            QStringLiteral("color: #0D47A1; font-weight: 600; font-size: 12px;"), band),
            1);
        layout->addWidget(band);
    }
    layout->addWidget(app::plainLabel(QStringLiteral("Taux de présence des familles dans l'enchaînement :"),
                                      QStringLiteral("color: #546E7A; font-size: 12px;"), frame));
    auto *chips = new QWidget(frame);
    auto *flow = new app::FlowLayout(chips, 8);
    // This list sets both the order of the chips and their short names. A family added to
    // GymFamily gets no chip until it is listed here.
    const QList<std::pair<GymFamily, QString>> families{
        {GymFamily::roulements, QStringLiteral("Roul.")},
        {GymFamily::renversements, QStringLiteral("Renv.")},
        {GymFamily::rotations, QStringLiteral("Rot.")},
        {GymFamily::attitudes, QStringLiteral("Att.")},
        {GymFamily::autresGiratoires, QStringLiteral("Autres")},
    };
    for (const auto &[family, name] : families) {
        // A family with no recorded entry yields 0, so its chip still appears, with a count such
        // as "(0/20)", and the row keeps the same five chips for every class.
        const int count = s.familyCount.value(family);
        auto *chip = new QFrame(chips);
        chip->setObjectName(QStringLiteral("familyChip"));
        chip->setStyleSheet(QStringLiteral("#familyChip { background: #F1F8F7; border: 1px solid #B2DFDB; "
                                           "border-radius: 16px; }"));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(4, 4, 10, 4);
        row->setSpacing(6);
        QLabel *rate = chipLabel(formatFixed(s.shareOf(count), 0) + u'%',
                                 QStringLiteral("background: #00796B; color: white; font-weight: 700; "
                                                "font-size: 11px;"),
                                 chip);
        row->addWidget(rate);
        QLabel *label = app::plainLabel(name + QStringLiteral(" (") + QString::number(count) + u'/' +
                                            QString::number(s.evaluatedCount) + u')',
                                        QStringLiteral("color: #263238; font-size: 12px;"), chip);
        label->setWordWrap(false);
        row->addWidget(label);
        // The chip is announced by its name and count, for example "Roul. (12/20)"; the percentage
        // stays a separate label and is not part of the accessible name.
        chip->setAccessibleName(label->text());
        flow->addWidget(chip);
    }
    layout->addWidget(chips);
    return frame;
}

// Shows the mean execution mark and the class totals for each kind of fault. Its maximum comes
// from executionMaxShown, not from motorMax, which the progression card uses.
QFrame *GymBilanComparisonScreen::executionCard()
{
    const GymBilanComparison &c = m_notifier->comparison();
    const GymBilanStats s = m_notifier->stats();
    const QString heading = QStringLiteral("Typologie des Fautes d'Exécution");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(headingRow(heading,
                                 chipLabel(QStringLiteral("Note Moyenne : ") +
                                               formatFixed(s.meanExecution, 2) + QStringLiteral(" / ") +
                                               formatFixed(c.executionMaxShown(), 0) + QStringLiteral(" pts"),
                                           QStringLiteral("color: #00796B; font-weight: 700;"), frame),
                                 frame));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // The values in brackets on the four tiles are plain text. The counts come from the stats, but
    // a change in the deductions must be carried into these labels by hand.
    tiles->addWidget(tile(QStringLiteral("Légères (0.1)"), QString::number(s.smallFaults), {},
                          QColor(0x45, 0x5A, 0x64), QColor(0xEC, 0xEF, 0xF1), frame),
                     1);
    tiles->addWidget(tile(QStringLiteral("Moyennes (0.2)"), QString::number(s.mediumFaults), {}, kOrange,
                          QColor(0xFF, 0xF3, 0xE0), frame),
                     1);
    tiles->addWidget(tile(QStringLiteral("Grosses (0.3)"), QString::number(s.grossFaults), {},
                          QColor(0xE6, 0x4A, 0x19), QColor(0xFB, 0xE9, 0xE7), frame),
                     1);
    tiles->addWidget(tile(QStringLiteral("Chutes (0.5)"), QString::number(s.falls), {}, kRed,
                          QColor(0xFF, 0xEB, 0xEE), frame),
                     1);
    layout->addLayout(tiles);
    return frame;
}

// Builds the search field and the two combo boxes that narrow the student cards. "Filtres" serves
// as the accessible name and is not drawn, and as the card is not added to m_sectionCards, card()
// does not find it.
QFrame *GymBilanComparisonScreen::filterCard()
{
    QFrame *frame = cardFrame(QStringLiteral("Filtres"), this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    m_search = new QLineEdit(frame);
    m_search->setPlaceholderText(QStringLiteral("Rechercher un élève (nom ou N°)..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un élève (nom ou N°)..."));
    m_search->addAction(app::appIcon(app::AppIcon::search, QColor(0x75, 0x75, 0x75)),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(36);
    layout->addWidget(m_search);
    auto *row = new QHBoxLayout;
    m_gender = new QComboBox(frame);
    m_gender->setAccessibleName(QStringLiteral("Genre"));
    app::makeComboAccessible(m_gender);
    // The second argument is the code sent to the notifier, so the visible text can be reworded
    // freely while the codes must stay in step with what the notifier expects. The "ALL" entry
    // comes first in each box and is therefore what the box shows at the start.
    m_gender->addItem(QStringLiteral("Tous genres"), QStringLiteral("ALL"));
    m_gender->addItem(QStringLiteral("Garçons (G)"), QStringLiteral("M"));
    m_gender->addItem(QStringLiteral("Filles (F)"), QStringLiteral("F"));
    m_status = new QComboBox(frame);
    m_status->setAccessibleName(QStringLiteral("Statut"));
    app::makeComboAccessible(m_status);
    m_status->addItem(QStringLiteral("Tous statuts"), QStringLiteral("ALL"));
    m_status->addItem(QStringLiteral("🟢 Progression"), QStringLiteral("PROG"));
    m_status->addItem(QStringLiteral("🟡 Stable"), QStringLiteral("STABLE"));
    m_status->addItem(QStringLiteral("🔴 Régression"), QStringLiteral("REG"));
    row->addWidget(m_gender, 1);
    row->addWidget(m_status, 1);
    layout->addLayout(row);
    // textChanged also fires when code sets the text, so the search follows both typing and
    // setText. The combo boxes below use activated, which fires on a user's choice; calling
    // setCurrentIndex from code changes the display but not the filter.
    connect(m_search, &QLineEdit::textChanged, m_notifier, &GymBilanComparisonNotifier::setSearchText);
    connect(m_gender, &QComboBox::activated, this,
            [this](int index) { m_notifier->setGenderFilter(m_gender->itemData(index).toString()); });
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_notifier->setStatusFilter(m_status->itemData(index).toString()); });
    return frame;
}

// Builds the filled export button over the copy and preview buttons. They trigger the same methods
// as the app bar, so both sets behave alike.
QWidget *GymBilanComparisonScreen::bottomActions()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(8);
    m_export = new QPushButton(app::appIcon(app::AppIcon::pdf, Qt::white),
                               QStringLiteral("Exporter PDF (Rapport Bilan)"), box);
    m_export->setAccessibleName(QStringLiteral("Exporter PDF (Rapport Bilan)"));
    m_export->setCursor(Qt::PointingHandCursor);
    m_export->setMinimumHeight(46);
    m_export->setStyleSheet(QStringLiteral("QPushButton { background: #00796B; color: white; border: none; "
                                           "border-radius: 12px; font-weight: 700; font-size: 14px; }"
                                           "QPushButton:disabled { background: #80CBC4; }"));
    // A layout placed on the button itself holds the spinner at its left edge, while the button
    // goes on painting its own centred text. renderExporting can then show progress without
    // swapping widgets.
    auto *inside = new QHBoxLayout(m_export);
    inside->setContentsMargins(14, 0, 14, 0);
    m_exportSpinner = new app::Spinner(Qt::white, 18, m_export);
    m_exportSpinner->hide();
    inside->addWidget(m_exportSpinner);
    inside->addStretch(1);
    layout->addWidget(m_export);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_copy = outlinedButton(QStringLiteral("Copier le rapport"), GymBilanGlyph::copy, box);
    m_preview = outlinedButton(QStringLiteral("Aperçu Synthèse"), GymBilanGlyph::document, box);
    row->addWidget(m_copy, 1);
    row->addWidget(m_preview, 1);
    layout->addLayout(row);
    connect(m_export, &QPushButton::clicked, this, [this] { exportPdf(); });
    connect(m_copy, &QPushButton::clicked, this, &GymBilanComparisonScreen::copySummary);
    connect(m_preview, &QPushButton::clicked, this, [this] { showPreview(); });
    return box;
}

// Replaces the whole column with one new card per visible row. Since this happens on each change
// of state, card pointers obtained from studentCards() should not be kept across a filter or
// export change.
void GymBilanComparisonScreen::renderCards()
{
    if (!m_cards)
        return;
    app::clearLayout(m_cards);
    const double max = m_notifier->comparison().motorMax();
    // The maximum is passed to each card along with its row, and the new card is parented to the
    // container that holds m_cards.
    for (const GymBilanRow &row : m_notifier->visibleRows())
        m_cards->addWidget(new GymBilanStudentCard(row, max, m_cards->parentWidget()));
}

// Mirrors the notifier's exporting flag onto the controls. The export buttons are disabled while
// it is set, which stops a second export from being started by a click. The app bar button also
// gives way to its spinner, while the bottom one stays visible with a progress text.
void GymBilanComparisonScreen::renderExporting()
{
    const bool exporting = m_notifier->state().exporting;
    m_barPdf->setEnabled(!exporting);
    m_barPdf->setVisible(!exporting);
    m_barSpinner->setVisible(exporting);
    // The bottom button and its spinner are created together in bottomActions, so this single test
    // covers both; they are null when the class has no students.
    if (m_export) {
        m_export->setEnabled(!exporting);
        m_export->setText(exporting ? QStringLiteral("Génération PDF...")
                                    : QStringLiteral("Exporter PDF (Rapport Bilan)"));
        // The icon is removed during the export, leaving the spinner as the one symbol on the
        // button.
        m_export->setIcon(exporting ? QIcon() : app::appIcon(app::AppIcon::pdf, Qt::white));
        m_exportSpinner->setVisible(exporting);
    }
}

// Reads the cards back from the layout, so they come in the order of the visible rows. An item
// without a widget, or whose widget is not a QFrame, is skipped; without students the list is
// empty.
QList<QFrame *> GymBilanComparisonScreen::studentCards() const
{
    QList<QFrame *> out;
    if (!m_cards)
        return out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (auto *card = qobject_cast<QFrame *>(m_cards->itemAt(i)->widget()))
            out << card;
    return out;
}

// Compares the full heading with the accessible name set by cardFrame, so the text must match
// exactly, accents included. Rewording a heading in one of the card builders changes the key used
// here.
QFrame *GymBilanComparisonScreen::card(const QString &heading) const
{
    for (QFrame *c : m_sectionCards)
        if (c->accessibleName() == heading)
            return c;
    return nullptr;
}

// The text is taken from the comparison itself and not from visibleRows(), so it is not built from
// the cards currently on screen.
void GymBilanComparisonScreen::copySummary()
{
    QGuiApplication::clipboard()->setText(m_notifier->comparison().copySummaryText());
    app::SnackBar::show(this, QStringLiteral("Rapport comparatif copié dans le presse-papier !"),
                        {.duration = 2s});
}

// Opens the text summary, or returns the dialog already open so that repeated clicks do not stack
// copies. The dialog deletes itself on closing and m_previewDialog, being a QPointer, then becomes
// null, which allows a fresh one next time.
QDialog *GymBilanComparisonScreen::showPreview()
{
    if (m_previewDialog)
        return m_previewDialog;
    const QString text = m_notifier->comparison().previewText();
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Synthèse Bilan Sommative & Progression"));
    dialog->resize(620, 480);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(app::plainLabel(QStringLiteral("Synthèse Bilan Sommative & Progression"),
                                      QStringLiteral("font-weight: 700; font-size: 15px;"), dialog));
    auto *body = new QPlainTextEdit(dialog);
    body->setReadOnly(true);
    // This has to follow setReadOnly, which sets the interaction flags itself and would overwrite
    // these. The keyboard flag lets the text be selected without a mouse.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // One left-to-right column whatever a line starts with: an Arabic name keeps its line in order.
    QTextOption option = body->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    body->document()->setDefaultTextOption(option);
    body->setLayoutDirection(Qt::LeftToRight);
    body->setPlainText(text);
    // setPlainText replaces the document's blocks, so the direction of each block can be set only
    // after it. Starting from the block's current format keeps its other properties as they are.
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLayoutDirection(Qt::LeftToRight);
        cursor.setBlockFormat(format);
    }
    body->setAccessibleName(QStringLiteral("Synthèse"));
    layout->addWidget(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), dialog);
    auto *copy =
        new QPushButton(gymBilanIcon(GymBilanGlyph::copy, Qt::white), QStringLiteral("Copier"), dialog);
    buttons->addWidget(close);
    buttons->addWidget(copy);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The text is captured by value, so the clipboard receives exactly what the preview showed.
    // The preview is closed before the message appears, and the message belongs to this screen, so
    // it does not vanish with the preview.
    connect(copy, &QPushButton::clicked, this, [this, dialog, text] {
        QGuiApplication::clipboard()->setText(text);
        dialog->accept();
        app::SnackBar::show(this, QStringLiteral("Synthèse copiée !"), {.duration = 2s});
    });
    m_previewDialog = dialog;
    // open() makes the dialog modal to its window and returns at once, unlike exec(), so the
    // caller gets the pointer while the preview is still showing.
    dialog->open();
    return dialog;
}

// Starts the export through the notifier and reports its outcome. The busy display is not handled
// here: it follows the notifier's state through renderExporting. The returned future finishes
// after the outcome has been handled, so a caller can wait on it.
QFuture<void> GymBilanComparisonScreen::exportPdf()
{
    // Copied before the export starts, because the continuation runs later and needs a value of
    // its own for the success message.
    const QString className = m_notifier->comparison().inputs().className;
    // The continuation opens widgets, so it is attached with this dialog as its context instead of
    // running on whichever thread finishes the PDF.
    return platform::onContext(m_notifier->exportPdf(), this)
        .then([this, className](QFuture<std::optional<exportkit::ExportResult>> f) {
            const std::optional<exportkit::ExportResult> result = f.result();
            // There are three outcomes: no result at all ends silently, a result that is not ok
            // shows its error in red for four seconds, and a successful one opens the dialog with
            // the path of the file.
            if (!result)
                return;
            if (!result->ok()) {
                app::SnackBar::show(this,
                                    QStringLiteral("Erreur lors de la génération du PDF : ") + result->error,
                                    {.duration = 4s, .background = kRed});
                return;
            }
            exportkit::ExportResultDialog::show(
                this, result->path,
                QStringLiteral("Le rapport sommative et d'évolution des gains moteurs (.pdf) pour ") +
                    className + QStringLiteral(" avec support des noms arabes a été généré."),
                QStringLiteral("Rapport Bilan PDF Exporté"));
        });
}

} // namespace zoz::gymnastics
