/*
 * Shows and edits the conceptual marks of a class, as a table in a narrow window and as a grid of
 * cards in a wide one. The notifier holds the marks: a typed mark goes to it, its changed() signal
 * calls render, and render picks the page and refreshes the cards from the state. Cards are
 * rebuilt after a load or a save and otherwise updated in place, so the field being typed in
 * survives. Saving and both exports read the same state, so an export holds the marks as they
 * stand on screen, saved or not.
 */
#include "marks/ConceptualMarksScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "classes/StudentAvatar.h"
#include "domain/marks/ConceptualRules.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResultDialog.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/ConceptualTableModel.h"
#include "marks/MarksExports.h"
#include "marks/MarksHeaderView.h"
#include "platform/async/Async.h"
#include "platform/Log.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::marks {

using namespace std::chrono_literals;

namespace {

// Background for an export that is refused before it starts; failures of the export itself use the
// error colour.
const QColor kOrange(0xEA, 0x58, 0x0C);
// Positions in m_stack, fixed by the order in which the constructor adds the pages; position 0 is
// the loading page. The two view constants below are positions in m_views in the same way.
constexpr int kContentPage = 1;
constexpr int kEmptyPage = 2;
constexpr int kErrorPage = 3;
constexpr int kListView = 0;
constexpr int kCardsView = 1;
// Fixed height of a card, into which the two-line limit on names and the height of the mark fields
// have to fit.
constexpr int kCardHeight = 88;
constexpr int kFieldHeight = 38;

// The first text of a mark field: a whole mark without decimals, any other in its shortest form,
// nothing for 0 or no mark.
QString fieldText(std::optional<double> value)
{
    if (!value || *value <= 0)
        return {};
    // Twelve significant digits hide binary rounding: 2.0 gives "2", 1.25 gives "1.25", and a sum
    // held as 0.30000000000000004 gives "0.3".
    return QString::number(*value, 'g', 12);
}

QString totalStyle(bool valid)
{
    return valid ? QStringLiteral("QLabel { color: #6D28D9; background: #EDE9FE; border-radius: 8px;"
                                  " font-weight: 800; }")
                 : QStringLiteral("QLabel { color: #DC2626; background: #FEE2E2; border-radius: 8px;"
                                  " font-weight: 800; }");
}

// The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would draw
// the border around the labels inside the card too.
QString cardStyle(bool valid)
{
    return valid ? QStringLiteral("QFrame#conceptualCard { background: white; border-radius: 12px;"
                                  " border: 1px solid #E2E8F0; }")
                 : QStringLiteral("QFrame#conceptualCard { background: white; border-radius: 12px;"
                                  " border: 2px solid #DC2626; }");
}

} // namespace

// The order matters: the notifier exists before buildContent, whose table model takes it, and
// load() comes last because it raises changed() at once and render then needs the stack with all
// its pages.
ConceptualMarksScreen::ConceptualMarksScreen(const app::ShellContext &context, qint64 classroomId,
                                             std::optional<qint64> cycleId, MarksServices services,
                                             data::RepositoryHub *hub, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("C. Conceptuelles · Activité EPS (C1)"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_routeCycleId(cycleId)
    , m_services(std::move(services))
{
    setAccessibleName(QStringLiteral("Notes conceptuelles"));
    setBackAction([this] { goBack(); });
    m_export = new QToolButton;
    m_export->setIcon(app::appIcon(app::AppIcon::upload, Qt::white));
    m_export->setToolTip(QStringLiteral("Exporter (Excel / PDF)"));
    m_export->setAccessibleName(QStringLiteral("Exporter (Excel / PDF)"));
    connect(m_export, &QToolButton::clicked, this, &ConceptualMarksScreen::showExportOptions);
    addAction(m_export);

    m_notifier = new ConceptualEvalNotifier(this, hub, m_services.mutations);
    connect(m_notifier, &ConceptualEvalNotifier::changed, this, &ConceptualMarksScreen::render);

    m_content = buildContent();
    // The loading page and the content come from loadingStack; the empty and error pages must
    // follow in this order to match kEmptyPage and kErrorPage.
    m_stack = app::loadingStack(m_content);
    m_empty = buildEmptyView();
    m_stack->addWidget(m_empty);
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, &ConceptualMarksScreen::load);
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    load();
}

// Builds the banner, the two views and the save button once; the cards themselves come later from
// buildCards. The returned outer widget fills the page while the content inside it stops at 1400
// pixels.
QWidget *ConceptualMarksScreen::buildContent()
{
    auto *content = new QWidget;
    content->setMaximumWidth(1400);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 12, 12, 12);
    m_banner = new QLabel(content);
    m_banner->setWordWrap(true);
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setStyleSheet(
        QStringLiteral("QLabel { background: #EDE9FE; color: #4C1D95; border-radius: 10px;"
                       " padding: 10px; font-weight: 600; }"));
    layout->addWidget(m_banner);

    m_model = new ConceptualTableModel(m_notifier, this);
    // The grid is added first and the card area second, which gives them the positions kListView
    // and kCardsView.
    m_views = new QStackedWidget(content);
    m_grid = new app::StudentGridView(m_views);
    MarksHeaderView::install(m_grid);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(QStringLiteral("Notes conceptuelles des élèves"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_views->addWidget(m_grid);
    auto *scroll = new QScrollArea(m_views);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget;
    m_cardLayout = new QGridLayout(holder);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(10);
    // Keeps a few cards together at the top instead of spreading their rows over the height of the
    // area.
    m_cardLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(holder);
    scroll->setAccessibleName(QStringLiteral("Notes conceptuelles des élèves"));
    m_views->addWidget(scroll);
    layout->addWidget(m_views, 1);

    // Sits below the views and outside the scroll area, so it stays in sight however long the
    // class is.
    m_save = new QPushButton(QStringLiteral("Enregistrer les notes conceptuelles"), content);
    m_save->setAccessibleName(m_save->text());
    m_save->setMinimumHeight(48);
    m_save->setMaximumWidth(600);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: #6D28D9; color: white; font-weight: 700;"
                                         " border-radius: 12px; padding: 0 18px; }"));
    connect(m_save, &QPushButton::clicked, this, &ConceptualMarksScreen::save);
    layout->addWidget(m_save, 0, Qt::AlignHCenter);

    auto *outer = new QWidget;
    auto *outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(content, 1);
    updateBanner();
    return outer;
}

QWidget *ConceptualMarksScreen::buildEmptyView()
{
    auto *empty = new QWidget;
    auto *layout = new QVBoxLayout(empty);
    layout->addStretch(1);
    auto *title = new QLabel(QStringLiteral("Aucun élève trouvé pour cette classe."), empty);
    title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto *text =
        new QLabel(QStringLiteral("Veuillez ajouter ou importer les élèves de la classe d'abord."), empty);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    return empty;
}

// Serves the first load and the retry button. The returned future is not needed, as the outcome
// arrives through changed() and render.
void ConceptualMarksScreen::load()
{
    m_notifier->load(m_classroomId, m_routeCycleId);
}

// Does nothing until buildContent has made the label; the short text is for widths below 360.
void ConceptualMarksScreen::updateBanner()
{
    if (!m_banner)
        return;
    m_banner->setText(width() < 360
                          ? QStringLiteral("Note Cahier + Oral/Écrit = Note C. (Max: 3.00 pts).")
                          : QStringLiteral("Saisissez la Note Cahier et la Note Orale/Écrite. La Note "
                                           "Conceptuelle = Somme des deux (Max: 3.00 pts par élève)."));
}

// Width decides the banner text, the field sizes and the choice between table and cards, so all of
// them are worked out again on every resize.
void ConceptualMarksScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    updateBanner();
    layoutContent();
}

// Three steps: 359 gives 46, 360 to 599 give 52, and 600 or more give 54.
int ConceptualMarksScreen::markFieldWidth(int width)
{
    return width < 360 ? 46 : width >= 600 ? 54 : 52;
}

// Names the layout now chosen, from the current view and the column count that placeCards last
// set.
QString ConceptualMarksScreen::contentKind() const
{
    if (m_views->currentIndex() == kListView)
        return QStringLiteral("list");
    return m_cardColumns == 3 ? QStringLiteral("cards3") : QStringLiteral("cards2");
}

// Fits the content to the current width: the table below 800, two columns of cards from 800 and
// three from 1200. render calls it after building cards, since buildCards creates them without
// placing them.
void ConceptualMarksScreen::layoutContent()
{
    if (!m_views)
        return;
    const int w = width();
    // Set before the header texts are read below, so the columns are measured with the texts the
    // model gives at this width.
    m_model->setNarrow(w < 360);
    const int field = markFieldWidth(w);
    // The mark columns are at least a mark field wide, and wide enough for their header.
    QHeaderView *header = m_grid->horizontalHeader();
    for (int c : {ConceptualTableModel::kNotebookColumn, ConceptualTableModel::kOralColumn,
                  ConceptualTableModel::kTotalColumn}) {
        const QString text = m_model->headerData(c, Qt::Horizontal).toString();
        // The larger of the two wins: with a field of 52 the column is at least 64 wide, and a
        // header text 70 wide raises it to 94.
        header->resizeSection(c, qMax(field + 12, header->fontMetrics().horizontalAdvance(text) + 24));
    }
    if (w >= 800) {
        placeCards(w >= 1200 ? 3 : 2);
        m_views->setCurrentIndex(kCardsView);
    } else {
        m_views->setCurrentIndex(kListView);
    }
    // Done in the table view as well, so the cards have the right field sizes when the window
    // grows.
    for (const Card &card : std::as_const(m_cards)) {
        card.notebook->setFixedWidth(field);
        card.oral->setFixedWidth(field);
        card.total->setFixedWidth(field);
    }
}

// Puts every card into the grid row by row, in the order of m_cards.
void ConceptualMarksScreen::placeCards(int columns)
{
    // Resizes and keystrokes both lead here, so nothing is moved while the column count is the
    // same and every card is already in the layout. buildCards sets the count to 0 to get past
    // this check.
    if (columns == m_cardColumns && m_cardLayout->count() == m_cards.size())
        return;
    m_cardColumns = columns;
    for (const Card &card : std::as_const(m_cards))
        m_cardLayout->removeWidget(card.frame);
    // All three columns are set each time: going from three to two, the last one must lose its
    // stretch or it would keep an empty share of the width.
    for (int c = 0; c < 3; ++c)
        m_cardLayout->setColumnStretch(c, c < columns ? 1 : 0);
    // Card 4, the fifth, goes to row 1, column 1 with three columns, and to row 2, column 0 with
    // two.
    for (int i = 0; i < m_cards.size(); ++i)
        m_cardLayout->addWidget(m_cards.at(i).frame, i / columns, i % columns);
}

// Makes one of a card's two entry fields; notebook tells which part of the student's mark it
// edits.
QLineEdit *ConceptualMarksScreen::markField(qint64 studentId, std::optional<double> value, bool notebook,
                                            QWidget *parent)
{
    auto *field = new QLineEdit(fieldText(value), parent);
    field->setFixedSize(markFieldWidth(width()), kFieldHeight);
    field->setAlignment(Qt::AlignCenter);
    field->setPlaceholderText(QStringLiteral("0.0"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Digits with one decimal point, "." or ",".
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*[.,]?\\d*$")), field));
    field->setStyleSheet(QStringLiteral("QLineEdit { font-weight: 700; border: 1px solid #CBD5E1;"
                                        " border-radius: 8px; background: #F8FAFC; }"));
    // textEdited reports typing and not setText, so the texts that updateCards writes into fields
    // do not come back as edits. Each keystroke updates the notifier, whose signal then refreshes
    // the card's total through render.
    connect(field, &QLineEdit::textEdited, this, [this, studentId, notebook](const QString &text) {
        const double mark = parseConceptualScore(text);
        if (notebook)
            m_notifier->setNotebookScore(studentId, mark);
        else
            m_notifier->setOralScore(studentId, mark);
    });
    // Enter moves on to the next widget in the focus order, so marks can be entered one after the
    // other from the keyboard.
    connect(field, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    return field;
}

// Replaces all cards by new ones made from the state's students. Pointers to the old fields and
// totals are invalid afterwards.
void ConceptualMarksScreen::buildCards()
{
    // Deleting a frame deletes its child widgets and takes it out of the layout; the list is
    // cleared right after, so no dangling pointer stays in it.
    for (const Card &card : std::as_const(m_cards))
        delete card.frame;
    m_cards.clear();
    // Makes the next placeCards place the new cards even if the number of columns has not changed.
    m_cardColumns = 0;
    const ConceptualEvalState &s = m_notifier->state();
    QWidget *holder = m_cardLayout->parentWidget();
    for (int i = 0; i < s.students.size(); ++i) {
        const data::StudentRecord &student = s.students.at(i);
        // Marks are held by student id, so a student without one gets no card.
        if (!student.id)
            continue;
        const qint64 id = *student.id;
        // Null for an exempted student, and for a new student in the first of the two signals of a
        // load. His fields then start empty, and what is typed for a student without a record is
        // ignored by the notifier.
        const data::ConceptualEval *record = s.record(id);
        Card card;
        card.studentId = id;
        card.frame = new QFrame(holder);
        card.frame->setObjectName(QStringLiteral("conceptualCard"));
        card.frame->setFixedHeight(kCardHeight);
        card.frame->setAccessibleName(student.name);
        auto *layout = new QVBoxLayout(card.frame);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(4);
        auto *identity = new QHBoxLayout;
        identity->setSpacing(6);
        const QString numero = student.numero.value_or(QString()).trimmed();
        // A blank number is replaced by the position in the whole list, so the third student shows
        // "3" even if one before him got no card.
        auto *number = new QLabel(numero.isEmpty() ? QString::number(i + 1) : numero, card.frame);
        number->setStyleSheet(QStringLiteral("color: #6D28D9; font-weight: 800;"));
        identity->addWidget(number);
        identity->addWidget(classes::StudentAvatar::fromStudent(student, 24, {}, card.frame));
        auto *name = new QLabel(student.name, card.frame);
        // The name is shown as written, even if it contains characters that would pass for markup.
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(true);
        // A long name wraps to two lines at most, as the card's height is fixed.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2);
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        identity->addWidget(name, 1);
        // The state has no absences when reading them failed, so a missing badge does not prove
        // that the student was present.
        if (s.absentStudentIds.contains(id)) {
            auto *badge = new QLabel(QStringLiteral("A"), card.frame);
            badge->setAccessibleName(QStringLiteral("Absent"));
            badge->setStyleSheet(
                QStringLiteral("QLabel { color: white; background: #DC2626; border-radius: 6px;"
                               " padding: 0 5px; font-weight: 800; font-size: 11px; }"));
            badge->setFixedHeight(18);
            identity->addWidget(badge, 0, Qt::AlignVCenter);
        }
        layout->addLayout(identity);
        auto *marks = new QHBoxLayout;
        marks->setSpacing(6);
        const auto caption = [&](const QString &text) {
            auto *label = new QLabel(text, card.frame);
            label->setStyleSheet(QStringLiteral("color: #64748B; font-weight: 600;"));
            marks->addWidget(label);
        };
        caption(QStringLiteral("Cahier"));
        card.notebook = markField(id, record ? record->notebookScore : std::nullopt, true, card.frame);
        card.notebook->setAccessibleName(student.name + QStringLiteral(", Note Cahier"));
        marks->addWidget(card.notebook);
        marks->addSpacing(6);
        caption(QStringLiteral("Oral"));
        card.oral = markField(id, record ? record->question1Score : std::nullopt, false, card.frame);
        card.oral->setAccessibleName(student.name + QStringLiteral(", Note Orale"));
        marks->addWidget(card.oral);
        marks->addStretch(1);
        caption(QStringLiteral("Total"));
        card.total = new QLabel(card.frame);
        card.total->setAlignment(Qt::AlignCenter);
        card.total->setFixedSize(markFieldWidth(width()), kFieldHeight);
        marks->addWidget(card.total);
        layout->addLayout(marks);
        card.frame->show(); // shown with its page, whether or not the page is shown now
        m_cards << card;
    }
    // The totals and the frame colours are still unset here; this fills them in.
    updateCards();
}

// Brings totals, colours and fields in line with the state without making any widget anew. It runs
// on every changed() that leaves the content page up, so a load's second signal fills in the marks
// that were not there when the cards were built.
void ConceptualMarksScreen::updateCards()
{
    const ConceptualEvalState &s = m_notifier->state();
    for (const Card &card : std::as_const(m_cards)) {
        const data::ConceptualEval *record = s.record(card.studentId);
        const std::optional<double> notebook = record ? record->notebookScore : std::nullopt;
        const std::optional<double> oral = record ? record->question1Score : std::nullopt;
        // A missing part counts as 0, the same rule as in allTotalsValid, so a red card and a
        // refused save go together.
        const double total = conceptualTotal(notebook.value_or(0.0), oral.value_or(0.0));
        const bool valid = isConceptualTotalValid(total);
        // Parts of 2 and 1.5 give "3.50" with the warning sign, as the cap is 3.00; 1.5 and 1 give
        // "2.50" alone.
        card.total->setText(platform::formatFixed(total, 2) + (valid ? QString() : QStringLiteral("⚠️")));
        card.total->setAccessibleName(QStringLiteral("Total : ") + card.total->text());
        card.total->setStyleSheet(totalStyle(valid));
        card.frame->setStyleSheet(cardStyle(valid));
        // A mark entered in the list shows in the card; the field being typed in keeps its text.
        for (auto [field, held] : {std::pair{card.notebook, notebook}, std::pair{card.oral, oral}}) {
            // Compares numbers and not texts, so another spelling of the same mark, such as "1.50"
            // for 1.5, is left as typed.
            if (!field->hasFocus() && parseConceptualScore(field->text()) != held.value_or(0.0))
                field->setText(fieldText(held));
        }
    }
}

// Slot of changed(): sets the title, then picks one page. The order of the tests decides: waiting
// hides everything else, and a load error comes before students kept from an earlier load.
void ConceptualMarksScreen::render()
{
    const ConceptualEvalState &s = m_notifier->state();
    // A blank sport name counts as none. Without a cycle the title falls back to "Activité EPS"
    // and number 1, the same text the constructor starts with.
    QString sport = s.cycle && !s.cycle->sportName.trimmed().isEmpty() ? s.cycle->sportName
                                                                       : QStringLiteral("Activité EPS");
    setTitle(QStringLiteral("C. Conceptuelles · ") + sport + QStringLiteral(" (C") +
             QString::number(s.cycle ? s.cycle->cycleNumber : 1) + QLatin1Char(')'));
    if (s.isLoading || s.isSaving) {
        // The students come back with fields holding the stored marks.
        m_cardsStale = true;
        // Hiding the content during a save also keeps its fields from being edited while the marks
        // are written.
        m_stack->setCurrentIndex(0);
        return;
    }
    if (s.loadError) {
        m_errorView->setMessage(*s.loadError);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    if (s.students.isEmpty()) {
        m_stack->setCurrentIndex(kEmptyPage);
        return;
    }
    m_stack->setCurrentIndex(kContentPage);
    // Rebuilding on each change would destroy the field being typed in, so it is kept for the
    // first change after a load or a save. The marks come from memory, so those of a failed save
    // are shown again.
    if (m_cardsStale) {
        buildCards();
        m_cardsStale = false;
    } else {
        updateCards();
    }
    // Comes last because new cards are not in the grid until placeCards runs.
    layoutContent();
}

// Both pointers are null when the student has no card, and they hold until the next buildCards.
// The cards exist in the table view too.
std::pair<QLineEdit *, QLineEdit *> ConceptualMarksScreen::cardFields(qint64 studentId) const
{
    for (const Card &card : m_cards) {
        if (card.studentId == studentId)
            return {card.notebook, card.oral};
    }
    return {nullptr, nullptr};
}

QLabel *ConceptualMarksScreen::cardTotal(qint64 studentId) const
{
    for (const Card &card : m_cards) {
        if (card.studentId == studentId)
            return card.total;
    }
    return nullptr;
}

// Checks the totals before calling the notifier, so a refused save shows the cap warning and
// leaves the state and the page as they are.
void ConceptualMarksScreen::save()
{
    if (!m_notifier->state().allTotalsValid()) {
        app::SnackBar::show(this, ConceptualEvalNotifier::kCapWarning,
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
    // The notifier updates its state before this future delivers its result, so on failure the
    // error read below is already the one of this save. A missing cycle is reported this way too.
    platform::onContext(m_notifier->save(), this).then([this](bool ok) {
        if (ok) {
            app::SnackBar::show(this, QStringLiteral("✅ Notes conceptuelles enregistrées avec succès !"),
                                {.duration = 2s, .background = app::colors::success});
            return;
        }
        if (const std::optional<QString> &error = m_notifier->state().error)
            app::SnackBar::show(this, QStringLiteral("❌ ") + *error,
                                {.duration = 4s, .background = app::colors::error});
    });
}

// Goes back in the router's history if there is one. Otherwise, as when the screen was opened
// directly, it goes to the page of the class; without a router nothing happens.
void ConceptualMarksScreen::goBack()
{
    if (m_context.router && m_context.router->canPop()) {
        m_context.router->pop();
        return;
    }
    if (!m_context.router)
        return;
    const ConceptualEvalState &s = m_notifier->state();
    // The loaded cycle comes before the one of the route, which may be absent even though a cycle
    // was found.
    const std::optional<qint64> cycleId = s.cycle ? std::optional<qint64>(s.cycle->id) : m_routeCycleId;
    // Class 12 with cycle 5 gives "/classes/12?cycleId=5&view=3"; without a cycle it is just
    // "/classes/12".
    QString location = QStringLiteral("/classes/") + QString::number(m_classroomId);
    if (cycleId)
        location += QStringLiteral("?cycleId=") + QString::number(*cycleId) + QStringLiteral("&view=3");
    m_context.router->go(location);
}

void ConceptualMarksScreen::showExportOptions()
{
    exportkit::ExportFormatDialog::show(
        this, [this] { exportExcel(); }, [this] { exportPdf(); });
}

// Conditions shared by both exports, returned as the text to show; no value means the export may
// go on. The cycle is tested first because totals count as valid when there are no records.
std::optional<QString> ConceptualMarksScreen::exportRefusal() const
{
    const ConceptualEvalState &s = m_notifier->state();
    if (!s.cycleId)
        return QStringLiteral("⚠️ Aucun cycle n'est chargé : rien ne peut être exporté.");
    if (!s.allTotalsValid())
        return ConceptualEvalNotifier::kCapWarning;
    return std::nullopt;
}

// Writes the file and reports every failure in a snack bar itself, so a caller has only to stop on
// a failed result. It opens no dialog; that is left to exportPdf.
exportkit::ExportResult ConceptualMarksScreen::writePdf()
{
    if (const std::optional<QString> refusal = exportRefusal()) {
        app::SnackBar::show(this, *refusal, {.duration = 4s, .background = kOrange});
        return exportkit::ExportResult::failure(*refusal);
    }
    const ConceptualEvalState &s = m_notifier->state();
    if (s.students.isEmpty()) {
        const QString text = QStringLiteral("⚠️ Aucun élève à exporter.");
        app::SnackBar::show(this, text, {.duration = 4s, .background = kOrange});
        return exportkit::ExportResult::failure(text);
    }
    // The sheet writer is a service handed in from outside and may be unset; calling an empty
    // std::function would throw.
    if (!m_services.writeConceptualSheet) {
        const QString text = QStringLiteral("Erreur export PDF: la fiche officielle n'est pas disponible.");
        app::SnackBar::show(this, text, {.duration = 4s, .background = app::colors::error});
        return exportkit::ExportResult::failure(text);
    }
    const exportkit::ExportResult written =
        m_services.writeConceptualSheet(conceptualSheetData(s), s.header, QDate::currentDate());
    if (!written) {
        platform::Log::line(QStringLiteral("Error exporting conceptual sheet: ") + written.error);
        app::SnackBar::show(this, QStringLiteral("Erreur export PDF: ") + written.error,
                            {.duration = 4s, .background = app::colors::error});
    }
    return written;
}

// Same contract as writePdf: failures are already shown when it returns. The workbook needs no
// service from outside.
exportkit::ExportResult ConceptualMarksScreen::writeExcel()
{
    if (const std::optional<QString> refusal = exportRefusal()) {
        app::SnackBar::show(this, *refusal, {.duration = 4s, .background = kOrange});
        return exportkit::ExportResult::failure(*refusal);
    }
    const exportkit::ExportResult written =
        writeConceptualWorkbook(conceptualSheetData(m_notifier->state()), QDate::currentDate());
    if (!written) {
        platform::Log::line(QStringLiteral("Error exporting conceptual register: ") + written.error);
        app::SnackBar::show(this, QStringLiteral("Erreur export: ") + written.error,
                            {.duration = 4s, .background = app::colors::error});
    }
    return written;
}

// Opens the result dialog after a successful write; on failure writePdf has already told the user.
void ConceptualMarksScreen::exportPdf()
{
    const exportkit::ExportResult written = writePdf();
    if (!written)
        return;
    // Built again from the state, here just for the class name and activity in the dialog's text.
    const ConceptualSheetData sheet = conceptualSheetData(m_notifier->state());
    exportkit::ExportResultDialog::show(this, written.path,
                                        QStringLiteral("Document officiel A4 Portrait généré pour ") +
                                            sheet.className + QStringLiteral(" (") + sheet.activity +
                                            QStringLiteral(")."),
                                        QStringLiteral("Évaluation Conceptuelle PDF Exportée"));
}

// The Excel counterpart of exportPdf, with the same silent return after a failure that writeExcel
// has reported.
void ConceptualMarksScreen::exportExcel()
{
    const exportkit::ExportResult written = writeExcel();
    if (!written)
        return;
    const ConceptualSheetData sheet = conceptualSheetData(m_notifier->state());
    exportkit::ExportResultDialog::show(
        this, written.path,
        QStringLiteral("Le registre des notes conceptuelles a été généré au format Excel (.xlsx) pour ") +
            sheet.className + QStringLiteral(" (") + sheet.activity + QStringLiteral(")."),
        QStringLiteral("Évaluation Conceptuelle Exportée"));
}

} // namespace zoz::marks
