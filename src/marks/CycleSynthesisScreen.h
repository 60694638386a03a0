/*
 * Declares a page that keeps no marks itself: the notifier holds the loaded state, and header,
 * chips, cards and table are all derived from it. The write methods produce a file and return the
 * outcome, while the export methods call them and present a success to the user. Width and the
 * export flag are the only other inputs to what is visible.
 */
#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "export_kit/ExportResult.h"
#include "marks/MarksScreens.h"

#include <QPointer>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class LoadErrorView;
class StudentGridView;
} // namespace zoz::app
namespace zoz::data {
class RepositoryHub;
}
namespace zoz::platform {
class Launcher;
}

namespace zoz::marks {

class CycleSynthesisNotifier;
class SynthesisTableModel;

// "Synthèse du Cycle" at "/classes/:id/synthesis?cycleId=": every student's mark out of 20 with
// its parts, as the gymnastics table, cards or the compact table, with the class statistics and
// the two exports.
class CycleSynthesisScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    CycleSynthesisScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> cycleId,
                         MarksServices services, data::RepositoryHub *hub = nullptr,
                         QWidget *parent = nullptr);

    CycleSynthesisNotifier *notifier() const { return m_notifier; }
    SynthesisTableModel *model() const { return m_model; }
    QPushButton *excelButton() const { return m_excel; }
    QPushButton *pdfButton() const { return m_pdf; }
    QToolButton *exportMenu() const { return m_menu; }
    QToolButton *massarButton() const { return m_massar; }
    bool isExporting() const { return m_exporting; }
    // "cards3", "cards2", "compact", "gymnastics" or "empty": what the body shows now.
    QString contentKind() const;
    // Texts in the fixed order mean, maximum, minimum, number of students.
    QStringList chipTexts() const;

    void load();
    void goBack();
    void fillMassarMarks();
    void exportPdf();
    void exportExcel();
    // Can be called without the success message; a refusal or failure is still shown to the user
    // and returned as a failed result.
    exportkit::ExportResult writePdf();
    exportkit::ExportResult writeExcel();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildContent();
    void render();
    void layoutContent();
    void placeCards(int columns);
    void setExporting(bool exporting);
    QList<QWidget *> cards() const;
    bool refuseEmpty();

    app::ShellContext m_context;
    qint64 m_classroomId;
    // Empty when the route names no cycle; load() and goBack() both pass this on as it is.
    std::optional<qint64> m_routeCycleId;
    MarksServices m_services;
    platform::Launcher *m_launcher;
    QPointer<CycleSynthesisNotifier> m_notifier;
    SynthesisTableModel *m_model = nullptr;
    // True only while a file is being written; change it through setExporting() so that the
    // controls follow.
    bool m_exporting = false;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QLabel *m_familyIcon = nullptr;
    QLabel *m_sportTitle = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_pdf = nullptr;
    QToolButton *m_menu = nullptr;
    QToolButton *m_massar = nullptr;
    QList<QLabel *> m_chips;
    QStackedWidget *m_views = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QGridLayout *m_cardLayout = nullptr;
    QList<QWidget *> m_cards; // laid out in the grid, owned by its holder
    // Columns of the current placement, 2 or 3; 0 means that m_cards have not been placed since
    // they were built.
    int m_cardColumns = 0;
    app::StudentGridView *m_table = nullptr;
};

} // namespace zoz::marks
