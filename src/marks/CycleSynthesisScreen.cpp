/*
 * Shows one class's marks out of 20 for a cycle and exports them as PDF or Excel. The constructor
 * builds the widgets once and then starts the load; from there each change signalled by the
 * notifier runs render(), which picks the loading, error or content page and refills the header,
 * chips and cards. layoutContent() then chooses between empty message, cards and table from the
 * rows, the model's layout and the screen's width, and runs again on a resize and when an export
 * starts or ends. Both exports read the same notifier state as the view.
 */
#include "marks/CycleSynthesisScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "classes/StudentAvatar.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportFileActions.h"
#include "export_kit/ExportResultDialog.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/MarksExports.h"
#include "marks/MarksHeaderView.h"
#include "marks/SynthesisComputation.h"
#include "marks/SynthesisExport.h"
#include "marks/SynthesisTableModel.h"
#include "platform/Log.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/Launcher.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace zoz::marks {

using namespace std::chrono_literals;

namespace {

const QColor kOrange(0xEA, 0x58, 0x0C);
const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kGreen(0x15, 0x8A, 0x3D);
const QColor kRed(0xD6, 0x29, 0x1B);
// Page indexes of m_views: they must match the order in which buildContent() adds the pages, since
// layoutContent() selects by them and contentKind() reads them back.
constexpr int kEmptyView = 0;
constexpr int kCardsView = 1;
constexpr int kTableView = 2;

// Text takes the full colour and the background the same colour at alpha 28 of 255, about 11 %.
// HexArgb puts the alpha first, so kBlue gives the background #1c1565c0.
QString chipStyle(const QColor &color)
{
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 4px 10px;"
                          " font-weight: 700; }")
        .arg(color.name(), QColor(color.red(), color.green(), color.blue(), 28).name(QColor::HexArgb));
}

// Forces plain text because a QLabel otherwise guesses the format: a student or class name
// containing markup would be rendered instead of shown as typed.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style = {})
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QWidget *studentCell(const data::StudentRecord &student, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(classes::StudentAvatar::fromStudent(student, 28, {}, cell));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = plainLabel(student.name, cell, QStringLiteral("font-weight: 800;"));
    // A long name wraps, but the height cap on the next line stops it from stretching the card,
    // whose height is fixed in placeCards().
    name->setWordWrap(true);
    name->setMaximumHeight(36);
    // Every name of the list starts at the column's left edge, an Arabic one too.
    name->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    texts->addWidget(name);
    // A missing or blank number falls back to the record id, and to 0 when there is no id either.
    // Only the exact value "F" selects "Fille"; other values, and none, give "Garçon".
    const QString numero = student.numero.value_or(QString()).trimmed();
    texts->addWidget(plainLabel(
        QStringLiteral("N° ") + (numero.isEmpty() ? QString::number(student.id.value_or(0)) : numero) +
            QStringLiteral(" · ") +
            (student.gender.value_or(QString()) == QLatin1String("F") ? QStringLiteral("Fille")
                                                                      : QStringLiteral("Garçon")),
        cell, QStringLiteral("color: #64748B; font-size: 11px;")));
    row->addLayout(texts, 1);
    return cell;
}

QWidget *markBox(const QString &label, double maximum, double value, const QColor &color, QWidget *parent)
{
    auto *box = new QFrame(parent);
    // QLabel derives from QFrame, so this selector also matches the two labels inside the box.
    // Their own "background: transparent" keeps them from painting a second rounded background.
    box->setStyleSheet(QStringLiteral("QFrame { background: #F1F5F9; border-radius: 6px; }"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    layout->addWidget(plainLabel(label + QStringLiteral(" (/") + maximumText(maximum) + QLatin1Char(')'), box,
                                 QStringLiteral("color: #64748B; font-size: 10px; background: transparent;")),
                      0, Qt::AlignHCenter);
    layout->addWidget(
        plainLabel(platform::formatFixed(value, 2), box,
                   QStringLiteral("color: %1; font-weight: 800; background: transparent;").arg(color.name())),
        0, Qt::AlignHCenter);
    // The caption and the value are separate labels, so the box joins them into one name for
    // assistive tools, without the maximum.
    box->setAccessibleName(label + QStringLiteral(" : ") + platform::formatFixed(value, 2));
    return box;
}

} // namespace

// The order of the steps matters: the notifier and model must exist before buildContent(), which
// hands the model to the table, and load() comes last because render() writes to widgets that the
// earlier steps create.
CycleSynthesisScreen::CycleSynthesisScreen(const app::ShellContext &context, qint64 classroomId,
                                           std::optional<qint64> cycleId, MarksServices services,
                                           data::RepositoryHub *hub, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Synthèse du Cycle"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_routeCycleId(cycleId)
    , m_services(std::move(services))
    , m_launcher(&platform::Launcher::instance())
{
    setAccessibleName(QStringLiteral("Synthèse du Cycle"));
    setSubtitle(QStringLiteral("Récapitulatif des notes sommatives & Note finale /20"));
    setBackAction([this] { goBack(); });

    m_massar = new QToolButton;
    m_massar->setText(QStringLiteral("Remplir Contrôle Massar"));
    m_massar->setAccessibleName(m_massar->text());
    // The button depends on an optional callback in the services; without one it is hidden, and
    // fillMassarMarks() tests the callback again before calling it.
    m_massar->setVisible(bool(m_services.fillMassarMarks));
    connect(m_massar, &QToolButton::clicked, this, &CycleSynthesisScreen::fillMassarMarks);
    addAction(m_massar);
    auto *refresh = new QToolButton;
    refresh->setText(QStringLiteral("Actualiser"));
    refresh->setToolTip(QStringLiteral("Actualiser les notes"));
    refresh->setAccessibleName(QStringLiteral("Actualiser les notes"));
    connect(refresh, &QToolButton::clicked, this, &CycleSynthesisScreen::load);
    addAction(refresh);
    // A desktop has no pull gesture: F5 reloads as the refresh button does.
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    // The default context would fire for the whole window; this one needs the focus to be on the
    // screen or one of its children.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, &CycleSynthesisScreen::load);

    m_notifier = new CycleSynthesisNotifier(this, hub);
    m_model = new SynthesisTableModel(m_notifier, this);
    connect(m_notifier, &CycleSynthesisNotifier::changed, this, &CycleSynthesisScreen::render);

    // render() relies on the positions in this stack: index 0 while loading and index 1 for the
    // content. The error view is added afterwards and selected by pointer, so its index does not
    // matter.
    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, &CycleSynthesisScreen::load);
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    load();
}

// Builds the header card and, below it, the stack of three views, and returns them in a wrapper
// that limits their width. The texts left empty here are filled by render(), while the visibility
// of the export controls is set by layoutContent().
QWidget *CycleSynthesisScreen::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 12, 12, 12);

    auto *header = new QFrame(content);
    header->setStyleSheet(
        QStringLiteral("QFrame#synthesisHeader { background: white; border-radius: 12px; }"));
    header->setObjectName(QStringLiteral("synthesisHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    auto *top = new QHBoxLayout;
    m_familyIcon = plainLabel(QString(), header, QStringLiteral("font-size: 22px;"));
    top->addWidget(m_familyIcon);
    auto *titles = new QVBoxLayout;
    m_sportTitle =
        plainLabel(QStringLiteral("Sport"), header, QStringLiteral("font-weight: 800; font-size: 16px;"));
    m_subtitle = plainLabel(QString(), header, QStringLiteral("color: #475569;"));
    titles->addWidget(m_sportTitle);
    titles->addWidget(m_subtitle);
    top->addLayout(titles, 1);
    m_excel = new QPushButton(QStringLiteral("Excel (.xlsx)"), header);
    m_excel->setAccessibleName(m_excel->text());
    connect(m_excel, &QPushButton::clicked, this, &CycleSynthesisScreen::exportExcel);
    m_pdf = new QPushButton(QStringLiteral("PDF"), header);
    m_pdf->setAccessibleName(QStringLiteral("PDF"));
    connect(m_pdf, &QPushButton::clicked, this, &CycleSynthesisScreen::exportPdf);
    // The menu offers the same two exports as the buttons. layoutContent() shows either the
    // buttons or the menu, never both.
    m_menu = new QToolButton(header);
    m_menu->setText(QStringLiteral("Export"));
    m_menu->setToolTip(QStringLiteral("Options d'export"));
    m_menu->setAccessibleName(QStringLiteral("Options d'export"));
    m_menu->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_menu);
    connect(menu->addAction(QStringLiteral("Excel (.xlsx)")), &QAction::triggered, this,
            &CycleSynthesisScreen::exportExcel);
    connect(menu->addAction(QStringLiteral("PDF (.pdf)")), &QAction::triggered, this,
            &CycleSynthesisScreen::exportPdf);
    m_menu->setMenu(menu);
    top->addWidget(m_excel);
    top->addWidget(m_pdf);
    top->addWidget(m_menu);
    headerLayout->addLayout(top);
    auto *chips = new QHBoxLayout;
    // The order of the colours fixes the meaning of each chip, as render() writes by index: mean
    // in blue, maximum in green, minimum in red, number of students muted.
    for (const QColor &color : {kBlue, kGreen, kRed, app::colors::inkMuted}) {
        QLabel *chip = plainLabel(QString(), header, chipStyle(color));
        m_chips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    headerLayout->addLayout(chips);
    layout->addWidget(header);

    // Pages are added as empty message, cards, table, which gives them the indexes 0, 1 and 2 of
    // the constants above.
    m_views = new QStackedWidget(content);
    m_emptyLabel = plainLabel(QStringLiteral("📊\nAucune évaluation enregistrée pour ce cycle."), m_views,
                              QStringLiteral("color: #64748B; font-size: 14px;"));
    m_emptyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_views->addWidget(m_emptyLabel);
    auto *scroll = new QScrollArea(m_views);
    // Lets the holder grow with the viewport, so that the column stretches set in placeCards()
    // have the full width to share.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The columns follow the screen's width, not the narrower width left inside the margins.
    auto *holder = new QWidget;
    m_cardLayout = new QGridLayout(holder);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(10);
    // Keeps a few cards together at the top instead of spreading their rows over the height of the
    // page.
    m_cardLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(holder);
    m_views->addWidget(scroll);
    m_table = new app::StudentGridView(m_views);
    MarksHeaderView::install(m_table);
    m_table->setModel(m_model);
    m_table->setAccessibleName(QStringLiteral("Notes du cycle"));
    m_table->horizontalScrollBar()->setVisible(true);
    m_table->verticalHeader()->setMinimumWidth(170);
    m_table->horizontalHeader()->setMinimumSectionSize(80);
    // Columns follow their contents but do not shrink below the minimum of 80 set just before.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_views->addWidget(m_table);
    layout->addWidget(m_views, 1);

    auto *outer = new QWidget;
    auto *outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    // On a very wide window the content stops growing at 1400 and the wrapper takes the surplus.
    // The breakpoints in layoutContent() use the width of the screen and are not affected by this
    // cap.
    content->setMaximumWidth(1400);
    outerLayout->addWidget(content, 1);
    return outer;
}

// Uses the ids given by the route each time, so a retry, F5 or the refresh button asks for the
// same class and cycle again. The outcome arrives through the notifier's changed signal, not from
// this call.
void CycleSynthesisScreen::load()
{
    m_notifier->load(m_classroomId, m_routeCycleId);
}

// Derived from the page now selected in m_views, not from the state. It therefore keeps naming the
// last chosen view while the outer stack shows loading or an error.
QString CycleSynthesisScreen::contentKind() const
{
    if (m_views->currentIndex() == kEmptyView)
        return QStringLiteral("empty");
    if (m_views->currentIndex() == kTableView)
        return m_model->layout() == SynthesisTableModel::Layout::compact ? QStringLiteral("compact")
                                                                         : QStringLiteral("gymnastics");
    return m_cardColumns == 3 ? QStringLiteral("cards3") : QStringLiteral("cards2");
}

QStringList CycleSynthesisScreen::chipTexts() const
{
    QStringList out;
    for (QLabel *chip : m_chips)
        out << chip->text();
    return out;
}

// Runs on each changed signal. Loading is tested before the error, so a state with both shows the
// loading page, and in both cases the content underneath keeps its former values until a loaded
// state arrives.
void CycleSynthesisScreen::render()
{
    const CycleSynthesisState &s = m_notifier->state();
    if (s.isLoading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        m_errorView->setMessage(*s.error);
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    m_stack->setCurrentIndex(1);
    // The state's own level wins, then the classroom's, and "TC" serves only when there is
    // neither. The result also decides between the 2007 and 2009 wording below.
    const QString level = s.level.value_or(s.classroom ? s.classroom->level : QStringLiteral("TC"));
    const QString className = s.classroom ? s.classroom->name : QStringLiteral("Classe");
    // Any layout other than compact is presented as gymnastics; the family is looked at only for
    // the compact layout, to tell athletics from team sports.
    const bool gym = m_model->layout() != SynthesisTableModel::Layout::compact;
    m_familyIcon->setText(gym                            ? QStringLiteral("🤸")
                          : s.family == kFamilyAthletics ? QStringLiteral("🏃")
                                                         : QStringLiteral("⚽"));
    m_sportTitle->setText(s.cycle ? s.cycle->sportName : QStringLiteral("Sport"));
    QString subtitle = QStringLiteral("Classe : ") + className + QStringLiteral(" · Niveau : ") + level;
    if (gym)
        subtitle += QStringLiteral(" · OP ") +
                    (isLyceeLevel(level) ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)"));
    else
        subtitle += s.family == kFamilyAthletics ? QStringLiteral(" · Sport Individuel")
                                                 : QStringLiteral(" · Sport Collectif");
    m_subtitle->setText(subtitle);

    QList<double> totals;
    for (const CycleSynthesisRow &r : s.rows)
        totals << r.total;
    double sum = 0;
    for (double t : totals)
        sum += t;
    // With no rows the three figures are 0, which avoids dividing by zero and dereferencing the
    // end iterator. Totals of 12.5, 14.25 and 9 add up to 35.75, so the mean is 11.9166… and
    // becomes 11.92, with 14.25 as maximum and 9 as minimum.
    const double mean = totals.isEmpty() ? 0 : platform::roundHalfAwayFromZero(sum / totals.size(), 2);
    const double best = totals.isEmpty() ? 0 : *std::max_element(totals.cbegin(), totals.cend());
    const double worst = totals.isEmpty() ? 0 : *std::min_element(totals.cbegin(), totals.cend());
    m_chips[0]->setText(QStringLiteral("Moyenne: ") + platform::formatFixed(mean, 2) +
                        QStringLiteral(" /20"));
    m_chips[1]->setText(QStringLiteral("Note Max: ") + platform::formatFixed(best, 2) +
                        QStringLiteral(" /20"));
    m_chips[2]->setText(QStringLiteral("Note Min: ") + platform::formatFixed(worst, 2) +
                        QStringLiteral(" /20"));
    m_chips[3]->setText(QStringLiteral("Évalués: ") + QString::number(s.rows.size()) +
                        QStringLiteral(" él."));
    // The cards are rebuilt from scratch at each render. Deleting a widget also takes it out of
    // its grid, so no old card remains in m_cardLayout.
    qDeleteAll(m_cards);
    m_cards = cards();
    // placeCards() returns early when the column count is unchanged. Zero matches neither 2 nor 3,
    // so the new cards are sure to be placed the next time the card view is chosen.
    m_cardColumns = 0;
    layoutContent();
}

// Creates one card per row, in row order, as children of the grid's holder but not yet in the
// grid; placeCards() does that. The list is empty for the gymnastics layout, which has only a
// table. Cards are made even when the screen is too narrow for them, so that widening it needs no
// new render.
QList<QWidget *> CycleSynthesisScreen::cards() const
{
    QList<QWidget *> out;
    const CycleSynthesisState &s = m_notifier->state();
    if (m_model->layout() != SynthesisTableModel::Layout::compact)
        return out;
    const bool athletics = s.family == kFamilyAthletics;
    for (int i = 0; i < s.rows.size(); ++i) {
        const CycleSynthesisRow &r = s.rows.at(i);
        auto *card = new QFrame(m_cardLayout->parentWidget());
        card->setObjectName(QStringLiteral("synthesisCard"));
        // The id selector keeps the border and background off the frames nested in the card. The
        // shade follows the list index: two columns give one white and one grey column, three give
        // a checkerboard.
        card->setStyleSheet(QStringLiteral("QFrame#synthesisCard { background: %1; border-radius: 10px;"
                                           " border: 1px solid #E2E8F0; }")
                                .arg(i % 2 == 0 ? QStringLiteral("white") : QStringLiteral("#F8FAFC")));
        card->setAccessibleName(r.student.name + QStringLiteral(" : ") + platform::formatFixed(r.total, 2) +
                                QStringLiteral(" /20"));
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(4);
        auto *top = new QHBoxLayout;
        top->addWidget(studentCell(r.student, card), 1);
        // The badge is green from exactly 10 upwards and red below, so 9.99 is red.
        top->addWidget(plainLabel(platform::formatFixed(r.total, 2) + QStringLiteral(" /20"), card,
                                  QStringLiteral("QLabel { color: white; background: %1; border-radius: 8px;"
                                                 " padding: 3px 8px; font-weight: 800; }")
                                      .arg((r.total >= 10 ? kGreen : kRed).name())));
        layout->addLayout(top);
        auto *boxes = new QHBoxLayout;
        boxes->setSpacing(6);
        // Green starts at 70 % of the row's own maximum: with a maximum of 4 the limit is 2.8, so
        // 3 is green and 2.75 red. The other boxes stay neutral.
        boxes->addWidget(markBox(QStringLiteral("N.COMP"), r.behaviourMax, r.behaviour,
                                 r.behaviour >= 0.7 * r.behaviourMax ? kGreen : kRed, card));
        // This maximum is fixed at 3, whereas the other three come from the row.
        boxes->addWidget(markBox(QStringLiteral("N.CONC"), 3, r.conceptual, app::colors::inkMuted, card));
        // The same two fields serve both families; athletics changes their captions, not the
        // values that are read.
        boxes->addWidget(markBox(athletics ? QStringLiteral("N.PROD") : QStringLiteral("N.INDIV"),
                                 r.individualMax, r.individual, app::colors::inkMuted, card));
        boxes->addWidget(markBox(athletics ? QStringLiteral("N.PERF") : QStringLiteral("N.COLL"),
                                 r.collectiveMax, r.collective, app::colors::inkMuted, card));
        layout->addLayout(boxes);
        card->show(); // shown with its page, whether or not the page is shown now
        out << card;
    }
    return out;
}

// Adapts the content to the current width, rows and export flag without rebuilding anything, so it
// can be called repeatedly. At 700 wide, a compact cycle shows the two export buttons above the
// table; at 1000 it shows cards in two columns.
void CycleSynthesisScreen::layoutContent()
{
    const bool wide = width() >= 600;
    m_excel->setVisible(wide);
    m_pdf->setVisible(wide);
    m_excel->setEnabled(!m_exporting);
    m_pdf->setEnabled(!m_exporting);
    m_menu->setVisible(!wide);
    m_menu->setEnabled(!m_exporting);
    if (m_notifier->state().rows.isEmpty()) {
        // Pushes the message down by a fifth of the screen's height, for example 160 when the
        // height is 800.
        m_emptyLabel->setContentsMargins(0, height() / 5, 0, 0);
        m_views->setCurrentIndex(kEmptyView);
    } else if (m_model->layout() != SynthesisTableModel::Layout::compact || width() < 800) {
        m_views->setCurrentIndex(kTableView);
        // Row heights are measured once per call and do not follow later changes, hence the
        // repetition on each render and resize.
        m_table->resizeRowsToContents();
    } else {
        // Cards need a width of at least 800: from 800 to 1199 there are two columns, from 1200
        // three.
        placeCards(width() >= 1200 ? 3 : 2);
        m_views->setCurrentIndex(kCardsView);
    }
}

// Fills the grid row by row. With three columns, card 5 goes to row 1, column 2; with two columns,
// to row 2, column 1. Resizing within the same range changes nothing and returns at once.
void CycleSynthesisScreen::placeCards(int columns)
{
    if (columns == m_cardColumns)
        return;
    m_cardColumns = columns;
    // Takes the cards out of their old cells before they get new ones. For cards fresh from
    // render(), which are in no cell yet, this has no effect.
    for (QWidget *card : std::as_const(m_cards))
        m_cardLayout->removeWidget(card);
    // The grid remembers the stretch of a column even when it is empty. Without the reset to 0,
    // going from three columns to two would leave a blank third of the width.
    for (int c = 0; c < 3; ++c)
        m_cardLayout->setColumnStretch(c, c < columns ? 1 : 0);
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards.at(i)->setFixedHeight(104);
        m_cardLayout->addWidget(m_cards.at(i), i / columns, i % columns);
    }
}

void CycleSynthesisScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    // A resize can arrive before buildContent() has run, when the widgets used by layoutContent()
    // are still null.
    if (m_views)
        layoutContent();
}

// Returns to the previous page when there is one. Otherwise, as when the screen was opened
// directly, it goes to the class page: class 12 with cycle 7 gives "/classes/12?cycleId=7&view=3",
// and without a cycle in the route just "/classes/12".
void CycleSynthesisScreen::goBack()
{
    if (!m_context.router)
        return;
    if (m_context.router->canPop()) {
        m_context.router->pop();
        return;
    }
    QString location = QStringLiteral("/classes/") + QString::number(m_classroomId);
    if (m_routeCycleId)
        location +=
            QStringLiteral("?cycleId=") + QString::number(*m_routeCycleId) + QStringLiteral("&view=3");
    m_context.router->go(location);
}

// Does nothing until a classroom is loaded. The callback receives the students in the order of the
// rows, without the marks of this screen.
void CycleSynthesisScreen::fillMassarMarks()
{
    const CycleSynthesisState &s = m_notifier->state();
    if (!s.classroom || !m_services.fillMassarMarks)
        return;
    QList<data::StudentRecord> students;
    for (const CycleSynthesisRow &r : s.rows)
        students << r.student;
    m_services.fillMassarMarks(this, *s.classroom, students);
}

// layoutContent() is the one place that enables or disables the export controls, so the flag takes
// effect by running it again.
void CycleSynthesisScreen::setExporting(bool exporting)
{
    m_exporting = exporting;
    layoutContent();
}

// Returns true when the export must not go ahead, after telling the user why. Both write methods
// call it first, so they can rely on a loaded cycle and at least one row.
bool CycleSynthesisScreen::refuseEmpty()
{
    const CycleSynthesisState &s = m_notifier->state();
    if (!s.cycleId || !s.cycle) {
        app::SnackBar::show(this,
                            QStringLiteral("⚠️ Aucun cycle n'est chargé : rien ne peut être exporté."),
                            {.duration = 4s, .background = kOrange});
        return true;
    }
    if (s.rows.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("⚠️ Aucun élève à exporter pour ce cycle."),
                            {.duration = 4s, .background = kOrange});
        return true;
    }
    return false;
}

exportkit::ExportResult CycleSynthesisScreen::writePdf()
{
    // The user has already been told by refuseEmpty(), so this failure is neither logged nor shown
    // a second time.
    if (refuseEmpty())
        return exportkit::ExportResult::failure(QStringLiteral("refusé"));
    const CycleSynthesisState &s = m_notifier->state();
    setExporting(true);
    // The braces fill SynthesisExportSource by position, so the values must stay in the order of
    // its fields. The source takes copies and does not refer back to the notifier's state.
    const exportkit::ExportResult written = writeSynthesisPdf(
        {s.rows, s.classroom, s.cycle, m_classroomId, s.header, data::currentSchoolYearLabel()},
        QDate::currentDate());
    // Reset before the result is examined, so that the controls come back after a failed export
    // too.
    setExporting(false);
    if (!written) {
        platform::Log::line(QStringLiteral("Error exporting synthesis PDF: ") + written.error);
        app::SnackBar::show(this, QStringLiteral("Erreur export PDF : ") + written.error,
                            {.duration = 4s, .background = app::colors::error});
    }
    return written;
}

// Follows the same steps as writePdf() with the workbook writer; only the messages differ.
exportkit::ExportResult CycleSynthesisScreen::writeExcel()
{
    if (refuseEmpty())
        return exportkit::ExportResult::failure(QStringLiteral("refusé"));
    const CycleSynthesisState &s = m_notifier->state();
    setExporting(true);
    const exportkit::ExportResult written = writeSynthesisWorkbook(
        {s.rows, s.classroom, s.cycle, m_classroomId, s.header, data::currentSchoolYearLabel()},
        QDate::currentDate());
    setExporting(false);
    if (!written) {
        platform::Log::line(QStringLiteral("Error exporting synthesis workbook: ") + written.error);
        app::SnackBar::show(this, QStringLiteral("Erreur export Excel : ") + written.error,
                            {.duration = 4s, .background = app::colors::error});
    }
    return written;
}

void CycleSynthesisScreen::exportPdf()
{
    const exportkit::ExportResult written = writePdf();
    // writePdf() has already reported the failure, so there is nothing left to say here.
    if (!written)
        return;
    const QString path = written.path;
    // The action captures the launcher and the path instead of the screen, so opening the file
    // does not depend on the screen still existing when the button is pressed.
    platform::Launcher *launcher = m_launcher;
    app::SnackBar::show(this, QStringLiteral("📄 Export PDF généré : ") + QFileInfo(path).fileName(),
                        {.duration = 5s,
                         .background = kBlue,
                         .actionLabel = QStringLiteral("Ouvrir"),
                         .action = [launcher, path] { exportkit::openExportedFile(*launcher, path); }});
}

void CycleSynthesisScreen::exportExcel()
{
    const exportkit::ExportResult written = writeExcel();
    if (!written)
        return;
    const CycleSynthesisState &s = m_notifier->state();
    // Uses the same fallback as SynthesisExportSource::className(), so the dialog names the class
    // as the file does: "Classe_12" for class 12 without a name.
    const QString className = s.classroom && !s.classroom->name.isEmpty()
                                  ? s.classroom->name
                                  : QStringLiteral("Classe_") + QString::number(m_classroomId);
    exportkit::ExportResultDialog::show(
        this, written.path,
        QStringLiteral(
            "Le récapitulatif des notes sommatives et note finale /20 a été exporté en Excel (.xlsx) pour ") +
            className + QLatin1Char('.'),
        QStringLiteral("Synthèse du Cycle Exportée"));
}

} // namespace zoz::marks
