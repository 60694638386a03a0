#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "physical_tests/PhysicalTestsScreens.h"

#include "export_kit/ExportResult.h"

#include <QFuture>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class LoadErrorView;
} // namespace zoz::app

namespace zoz::physicaltests {

class EntryDialog;
class PhysicalTestsController;
class TestPickerDialog;
struct Student;

// "Tests Physiques" of one class: a card per student with the BMI, height and weight, resting
// heart rate and one chip per test of the class's battery; each chip opens its entry dialog, the
// battery button the test picker, and "Enregistrer tout" saves the entries.
class PhysicalTestsScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    PhysicalTestsScreen(const app::ShellContext &context, qint64 classroomId, PhysicalTestsServices services,
                        QWidget *parent = nullptr);

    PhysicalTestsController *controller() const { return m_controller; }
    QPushButton *batteryButton() const { return m_battery; }
    app::ChoiceGroup *genderFilter() const { return m_gender; }
    QWidget *cardList() const { return m_cards; }
    QToolButton *exportButton() const { return m_export; }
    QMenu *exportMenu() const { return m_exportMenu; }

    QFuture<void> loadData();
    QFuture<bool> saveAll();
    TestPickerDialog *showTestPicker();
    EntryDialog *showResultDialog(const Student &student, const QString &testCode, const QString &testName,
                                  const QString &unit);
    EntryDialog *showHeartRateDialog(const Student &student);
    EntryDialog *showBiometricsDialog(const Student &student);
    void showLiveTestSheet();

    // The export menu's entries ("pdf_single", "pdf_multi", "standard", "massar"); each reports
    // by snack bar and result dialog, and gives what it wrote.
    QFuture<exportkit::ExportResult> exportAnalyticReport(bool multiClass);
    QFuture<exportkit::ExportResult> exportMassarSport();
    QFuture<exportkit::ExportResult> exportRawResults();
    // The import button's showcase target; null without the import.
    app::TourTarget *importTarget() const { return m_importTarget; }
    // True from the import button's press to the end of its import.
    bool isImporting() const { return m_importing; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startShowcase();
    QWidget *buildContent();
    void render();
    QWidget *studentCard(const Student &student);
    void closeLiveTestSheet();
    void openShuttleRun();
    void openSprintWave(const QString &distance);
    void reloadWhen(QFuture<bool> done);
    void importMassarSportWorkbook();
    void setImporting(bool importing);
    QString exportLabel() const;
    void exportFailed(const QString &prefix, const QString &detail);

    app::ShellContext m_context;
    qint64 m_classroomId;
    PhysicalTestsServices m_services;
    app::TourTarget *m_importTarget = nullptr;
    QToolButton *m_import = nullptr;
    bool m_importing = false;
    bool m_showcaseScheduled = false;
    PhysicalTestsController *m_controller;
    QString m_genderFilter = QStringLiteral("ALL");
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QPushButton *m_battery = nullptr;
    app::ChoiceGroup *m_gender = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QToolButton *m_export = nullptr;
    QMenu *m_exportMenu = nullptr;
};

} // namespace zoz::physicaltests
