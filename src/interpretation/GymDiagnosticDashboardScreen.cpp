/*
 * Builds the gym dashboard dialog and keeps it in step with the notifier it owns. The constructor
 * creates the frame once, around either the sections or the empty state; after that, each
 * changed() signal runs renderWorkshops() and renderExporting(). Clicks go the other way: the PDF
 * buttons call the notifier, while the copy and the preview take its clipboardText(). Without
 * profiles the widgets of the sections are never created and their pointers stay null, so code
 * that runs on a change has to allow for that.
 */
#include "interpretation/GymDiagnosticDashboardScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/Labels.h"
#include "app/widgets/ScreenScaffold.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/WindowPlacement.h"
#include "gymnastics/GymBilanIcons.h"
#include "interpretation/GymDashboardParts.h"
#include "interpretation/GymDiagnosticDashboardNotifier.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::interpretation {

// The dashboard itself: its bar, its body of sections, the empty state and its outputs (the copy,
// the text sheet and the PDF). The figures and the workshops are in files of their own.

using namespace gymdash;

// The notifier takes over input and replaces its blank texts, so everything below must read
// m_notifier->input(): the parameter has been moved from.
GymDiagnosticDashboardScreen::GymDiagnosticDashboardScreen(GymDashboardInput input,
                                                           const InterpretationServices &services,
                                                           QWidget *parent)
    : QDialog(parent)
    , m_notifier(new GymDiagnosticDashboardNotifier(std::move(input), services.exportGymDashboardPdf, this))
{
    const GymDashboardInput &in = m_notifier->input();
    setWindowTitle(QStringLiteral("Interprétation Diagnostique · Gymnastique"));
    // Without a parent there is no window to cover, so the dialog gets a starting size of its own.
    if (parent)
        app::coverWindowOf(this, parent);
    else
        resize(900, 760);

    auto *scaffold =
        new app::ScreenScaffold(QStringLiteral("Interprétation Diagnostique · Gymnastique"), this);
    scaffold->setSubtitle(QStringLiteral("Classe : ") + in.className + QStringLiteral(" | Niveau : ") +
                          in.level);
    scaffold->setBackAction([this] { reject(); });
    m_barPdf = barButton(app::appIcon(app::AppIcon::pdf, Qt::white),
                         QStringLiteral("Exporter le Tableau de bord (PDF)"), scaffold);
    m_barCopy = barButton(gymnastics::gymBilanIcon(GymBilanGlyph::copy, Qt::white),
                          QStringLiteral("Copier la répartition"), scaffold);
    m_barPreview = barButton(gymnastics::gymBilanIcon(GymBilanGlyph::document, Qt::white),
                             QStringLiteral("Aperçu texte / Exporter"), scaffold);
    // The spinner stands in for the three bar buttons while an export runs. It starts hidden, and
    // renderExporting() alone switches it afterwards.
    m_barSpinner = new app::Spinner(Qt::white, 20, scaffold);
    m_barSpinner->hide();
    scaffold->addAction(m_barSpinner);
    scaffold->addAction(m_barPdf);
    scaffold->addAction(m_barCopy);
    scaffold->addAction(m_barPreview);
    connect(m_barPdf, &QToolButton::clicked, this, &GymDiagnosticDashboardScreen::exportPdf);
    connect(m_barCopy, &QToolButton::clicked, this, &GymDiagnosticDashboardScreen::copyDistribution);
    connect(m_barPreview, &QToolButton::clicked, this, [this] { showTextPreview(); });

    // The choice holds for the life of the dialog. The notifier offers no way to change the
    // profiles after construction, so the empty state never has to give way to the sections.
    scaffold->setBody(in.profiles.isEmpty() ? buildEmptyState() : buildBody());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // One signal serves the options, the moves and the export, so both renders run whatever
    // changed; the start and the end of an export redraw the workshops too.
    connect(m_notifier, &GymDiagnosticDashboardNotifier::changed, this, [this] {
        renderWorkshops();
        renderExporting();
    });
    // The notifier built its first workshops before the connection above existed, so the first
    // drawing has to be asked for here.
    renderWorkshops();
    renderExporting();
}

// The raw pointers need no cleanup here: Qt deletes the notifier and the widgets through their
// parents.
GymDiagnosticDashboardScreen::~GymDiagnosticDashboardScreen() = default;

// Fills m_empty, which stays null when there are profiles; emptyState() therefore also tells which
// of the two bodies is shown.
QWidget *GymDiagnosticDashboardScreen::buildEmptyState()
{
    m_empty = new QWidget(this);
    auto *layout = new QVBoxLayout(m_empty);
    layout->setContentsMargins(32, 32, 32, 32);
    // The spare height is shared one part above and two below, so the message sits higher than the
    // middle: of 300 spare pixels, about 100 go above it.
    layout->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(app::iconPixmap(app::AppIcon::gymnastics, QColor(0xB0, 0xBE, 0xC5), 88));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel *title =
        app::plainLabel(QStringLiteral("Aucune évaluation diagnostique disponible"),
                        QStringLiteral("font-size: 18px; font-weight: 700; color: #455A64;"), m_empty);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel *hint =
        app::plainLabel(QStringLiteral("Renseignez au préalable les éléments observés dans l'écran "
                                       "d'évaluation diagnostique de gymnastique."),
                        QStringLiteral("color: #757575; font-size: 13px;"), m_empty);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch(2);
    return m_empty;
}

// Stacks the sections in reading order: figures, options, workshops, then the bottom buttons. The
// last section is only prepared here: its subtitle, m_cards and m_notEvaluated start without
// content and need a render before they show anything.
QWidget *GymDiagnosticDashboardScreen::buildBody()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 20);
    column->setSpacing(12);

    column->addWidget(
        sectionHeader(kBlue, gymnastics::gymBilanPixmap(GymBilanGlyph::trendingUp, kBlue, 22),
                      QStringLiteral("A. TABLEAU DE BORD STATISTIQUE DE LA CLASSE"),
                      QStringLiteral("Diagnostic des acquis moteurs et identification des besoins "
                                     "didactiques"),
                      nullptr, content));
    column->addWidget(levelsCard());
    column->addWidget(familiesCard());
    column->addWidget(difficultiesCard());
    column->addWidget(
        sectionHeader(kIndigo, app::iconPixmap(app::AppIcon::tune, kIndigo, 22),
                      QStringLiteral("B. CONFIGURATION DIDACTIQUE DES GROUPES DE BESOIN"),
                      QStringLiteral("Génération automatique d'ateliers différenciés selon les OP "
                                     "marocaines"),
                      nullptr, content));
    column->addWidget(buildOptionsPanel());
    column->addWidget(sectionHeader(kTeal, app::iconPixmap(app::AppIcon::group, kTeal, 22),
                                    QStringLiteral("C. ATELIERS D'APPRENTISSAGE GÉNÉRÉS"), QString(),
                                    &m_workshopsSubtitle, content));
    // The cards have a container and a layout of their own, so they can be replaced without
    // disturbing the position of the sections around them.
    auto *cards = new QWidget(content);
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    column->addWidget(cards);
    m_notEvaluated = new QLabel(content);
    m_notEvaluated->setWordWrap(true);
    m_notEvaluated->setStyleSheet(QStringLiteral("color: #868E96; font-style: italic;"));
    column->addWidget(m_notEvaluated);
    column->addWidget(bottomActions());
    // Takes up the height left over in a tall window, so the sections stay together at the top
    // instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Both buttons have stretch 1 and share the row equally. When renderExporting() hides the PDF
// button for want of an exporter, the copy button takes the full width.
QWidget *GymDiagnosticDashboardScreen::bottomActions()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(8);
    m_copy = new QPushButton(gymnastics::gymBilanIcon(GymBilanGlyph::copy, kTeal),
                             QStringLiteral("Copier la répartition"), box);
    m_copy->setAccessibleName(QStringLiteral("Copier la répartition"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setMinimumHeight(44);
    m_copy->setStyleSheet(
        QStringLiteral("QPushButton { color: #00796B; background: white; border: 1.5px solid #00796B; "
                       "border-radius: 10px; font-weight: 700; padding: 6px 12px; }"));
    row->addWidget(m_copy, 1);
    m_export = new QPushButton(app::appIcon(app::AppIcon::pdf, Qt::white),
                               QStringLiteral("Exporter PDF (Dashboard)"), box);
    // The accessible name is set apart from the text because renderExporting() changes the text
    // during an export; assistive tools and lookups by name keep finding the same button.
    m_export->setAccessibleName(QStringLiteral("Exporter PDF (Dashboard)"));
    m_export->setCursor(Qt::PointingHandCursor);
    m_export->setMinimumHeight(44);
    m_export->setStyleSheet(QStringLiteral("QPushButton { background: #D32F2F; color: white; border: none; "
                                           "border-radius: 10px; font-weight: 700; padding: 6px 12px; }"
                                           "QPushButton:disabled { background: #EF9A9A; }"));
    // A layout inside the button places the spinner at its left edge, and the stretch keeps it
    // there. The button paints its own text, which is not part of this layout.
    auto *inside = new QHBoxLayout(m_export);
    inside->setContentsMargins(12, 0, 12, 0);
    m_exportSpinner = new app::Spinner(Qt::white, 18, m_export);
    m_exportSpinner->hide();
    inside->addWidget(m_exportSpinner);
    inside->addStretch(1);
    row->addWidget(m_export, 1);
    connect(m_copy, &QPushButton::clicked, this, &GymDiagnosticDashboardScreen::copyDistribution);
    connect(m_export, &QPushButton::clicked, this, &GymDiagnosticDashboardScreen::exportPdf);
    return box;
}

// Two facts decide everything: whether an export runs and whether an exporter exists. Without an
// exporter both PDF buttons are hidden and the copy and preview stay. During an export the bar
// keeps only its spinner, while the bottom button remains in place, disabled, with its progress
// text.
void GymDiagnosticDashboardScreen::renderExporting()
{
    const bool exporting = m_notifier->state().exporting;
    const bool canExport = m_notifier->canExport();
    m_barPdf->setVisible(!exporting && canExport);
    m_barCopy->setVisible(!exporting);
    m_barPreview->setVisible(!exporting);
    m_barSpinner->setVisible(exporting);
    // bottomActions() creates m_export and m_exportSpinner together, so one test covers both. They
    // are null in the empty state, where only the bar has to be updated.
    if (m_export) {
        m_export->setVisible(canExport);
        m_export->setEnabled(!exporting);
        m_export->setText(exporting ? QStringLiteral("Génération PDF...")
                                    : QStringLiteral("Exporter PDF (Dashboard)"));
        // An empty QIcon removes the PDF icon while the spinner is shown; the icon is put back
        // when the export ends.
        m_export->setIcon(exporting ? QIcon() : app::appIcon(app::AppIcon::pdf, Qt::white));
        m_exportSpinner->setVisible(exporting);
    }
}

// The text is built at the click, so it holds the options and moves of that moment.
void GymDiagnosticDashboardScreen::copyDistribution()
{
    QGuiApplication::clipboard()->setText(m_notifier->clipboardText());
    app::SnackBar::show(this, QStringLiteral("Répartition des ateliers copiée dans le presse-papier !"),
                        {.duration = 2s, .background = QColor(0x00, 0x89, 0x7B)});
}

// Opens the text sheet without blocking and returns its dialog, which belongs to this screen.
// While one is open, a further call returns that same dialog with the text it already has.
QDialog *GymDiagnosticDashboardScreen::showTextPreview()
{
    // The dialog deletes itself on closing and the QPointer then becomes null, so the next call
    // builds a new sheet with fresh text. A plain pointer would be left dangling here.
    if (m_previewDialog)
        return m_previewDialog;
    // Read once and used both for the display and for the copy button, so what is copied is
    // exactly what the sheet shows, even if the workshops change in the meantime.
    const QString text = m_notifier->clipboardText();
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Feuille Récapitulative des Ateliers"));
    dialog->resize(640, 500);
    auto *layout = new QVBoxLayout(dialog);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(gymnastics::gymBilanPixmap(GymBilanGlyph::document, kTeal, 20));
    titleRow->addWidget(icon);
    titleRow->addWidget(app::plainLabel(QStringLiteral("Feuille Récapitulative des Ateliers"),
                                        QStringLiteral("font-weight: 700; font-size: 15px;"), dialog),
                        1);
    layout->addLayout(titleRow);
    auto *body = new QPlainTextEdit(dialog);
    body->setReadOnly(true);
    // Text can be selected with the mouse or the keyboard, so a part of the sheet can be copied as
    // well as the whole.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    body->setFont(mono);
    // One left-to-right column whatever a line starts with: an Arabic name keeps its line in order.
    QTextOption option = body->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    body->document()->setDefaultTextOption(option);
    body->setLayoutDirection(Qt::LeftToRight);
    body->setPlainText(text);
    // Block formats are set after setPlainText() because that call creates the blocks, one per
    // line of the sheet. Starting from the existing format changes only the two properties set
    // here.
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLayoutDirection(Qt::LeftToRight);
        format.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(format);
    }
    body->setAccessibleName(QStringLiteral("Feuille Récapitulative des Ateliers"));
    layout->addWidget(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), dialog);
    auto *copy = new QPushButton(gymnastics::gymBilanIcon(GymBilanGlyph::copy, kTeal),
                                 QStringLiteral("Copier"), dialog);
    buttons->addWidget(close);
    buttons->addWidget(copy);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The notice goes over the screen and not over the dialog, which accept() has just closed. The
    // text is captured by value because the click comes long after this method has returned.
    connect(copy, &QPushButton::clicked, this, [this, dialog, text] {
        QGuiApplication::clipboard()->setText(text);
        dialog->accept();
        app::SnackBar::show(this, QStringLiteral("Texte copié !"), {.duration = 2s});
    });
    m_previewDialog = dialog;
    dialog->open();
    return dialog;
}

// Both PDF buttons lead here. The returned bool can be dropped: a refused start changes no state,
// and an accepted one redraws the screen through changed().
void GymDiagnosticDashboardScreen::exportPdf()
{
    m_notifier->exportPdf(this);
}

} // namespace zoz::interpretation
