#include "marks/ConceptualMarksScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResultDialog.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/ConceptualTableModel.h"
#include "marks/MarksExports.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::marks {

using namespace std::chrono_literals;

namespace {

const QColor kOrange(0xEA, 0x58, 0x0C);
constexpr int kContentPage = 1;
constexpr int kEmptyPage = 2;
constexpr int kErrorPage = 3;

} // namespace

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
    m_stack = app::loadingStack(m_content);
    m_empty = buildEmptyView();
    m_stack->addWidget(m_empty);
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, &ConceptualMarksScreen::load);
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    load();
}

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
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(QStringLiteral("Notes conceptuelles des élèves"));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);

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

void ConceptualMarksScreen::load()
{
    m_notifier->load(m_classroomId, m_routeCycleId);
}

void ConceptualMarksScreen::updateBanner()
{
    if (!m_banner)
        return;
    m_banner->setText(width() < 360
                          ? QStringLiteral("Note Cahier + Oral/Écrit = Note C. (Max: 3.00 pts).")
                          : QStringLiteral("Saisissez la Note Cahier et la Note Orale/Écrite. La Note "
                                           "Conceptuelle = Somme des deux (Max: 3.00 pts par élève)."));
}

void ConceptualMarksScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    updateBanner();
}

void ConceptualMarksScreen::render()
{
    const ConceptualEvalState &s = m_notifier->state();
    QString sport = s.cycle && !s.cycle->sportName.trimmed().isEmpty() ? s.cycle->sportName
                                                                       : QStringLiteral("Activité EPS");
    setTitle(QStringLiteral("C. Conceptuelles · ") + sport + QStringLiteral(" (C") +
             QString::number(s.cycle ? s.cycle->cycleNumber : 1) + QLatin1Char(')'));
    if (s.isLoading || s.isSaving) {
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
}

void ConceptualMarksScreen::save()
{
    if (!m_notifier->state().allTotalsValid()) {
        app::SnackBar::show(this, ConceptualEvalNotifier::kCapWarning,
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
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

void ConceptualMarksScreen::goBack()
{
    if (m_context.router && m_context.router->canPop()) {
        m_context.router->pop();
        return;
    }
    if (!m_context.router)
        return;
    const ConceptualEvalState &s = m_notifier->state();
    const std::optional<qint64> cycleId = s.cycle ? std::optional<qint64>(s.cycle->id) : m_routeCycleId;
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

std::optional<QString> ConceptualMarksScreen::exportRefusal() const
{
    const ConceptualEvalState &s = m_notifier->state();
    if (!s.cycleId)
        return QStringLiteral("⚠️ Aucun cycle n'est chargé : rien ne peut être exporté.");
    if (!s.allTotalsValid())
        return ConceptualEvalNotifier::kCapWarning;
    return std::nullopt;
}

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

void ConceptualMarksScreen::exportPdf()
{
    const exportkit::ExportResult written = writePdf();
    if (!written)
        return;
    const ConceptualSheetData sheet = conceptualSheetData(m_notifier->state());
    exportkit::ExportResultDialog::show(this, written.path,
                                        QStringLiteral("Document officiel A4 Portrait généré pour ") +
                                            sheet.className + QStringLiteral(" (") + sheet.activity +
                                            QStringLiteral(")."),
                                        QStringLiteral("Évaluation Conceptuelle PDF Exportée"));
}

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
