/*
 * Joins the program's modules by filling their services structures with callbacks and pointers
 * into other modules, so that one module can reach another through what it was given. programParts
 * returns only functions; the start-up calls them, and each screen registrar then builds the
 * services it passes on. The helpers make a new structure at each call and keep nothing, so the
 * shared state lives in singletons such as RepositoryHub and SyncService.
 */
#include "main/Assembly.h"

#include "account/AccountScreens.h"
#include "account/AccountService.h"
#include "account/SyncService.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/startup/GuidanceSettings.h"
#include "app/tour/Showcase.h"
#include "assessment/AssessmentScreens.h"
#include "association/AssociationScreens.h"
#include "classes/ClassesScreens.h"
#include "cycles/CyclesScreens.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreens.h"
#include "diagnostic/GroupFormationDialog.h"
#include "marks/CycleGrade.h"
#include "marks/MarksScreens.h"
#include "massar/MassarGradesFillDialog.h"
#include "massar/MassarSportImport.h"
#include "physical_tests/PhysicalTestsScreens.h"
#include "classes/StudentProfileSheet.h"
#include "guidance/AppNoticeDialog.h"
#include "guidance/AppUpdateService.h"
#include "guidance/GuidanceScreens.h"
#include "guidance/GuidedTourService.h"
#include "guidance/StoreService.h"
#include "guidance/SupportContactDialog.h"
#include "guidance/StorePromoBanner.h"
#include "guidance/StorePromoDialog.h"
#include "health/MedicalRecordScreen.h"
#include "interpretation/BilanExports.h"
#include "interpretation/DiagnosticInterpretationExports.h"
#include "interpretation/InterpretationScreens.h"
#include "live_tests/LiveTests.h"
#include "live_tests/LiveTestsScreens.h"
#include "massar/MassarDifferentialDialogHelper.h"
#include "massar/MultiClassImportDialog.h"
#include "data/RepositoryHub.h"
#include "analytics/CycleDetailedReport.h"
#include "analytics/DiagnosticExports.h"
#include "analytics/GymDashboardExport.h"
#include "analytics/DiagnosticAnalyticExport.h"
#include "analytics/SummativeAnalyticExport.h"
#include "analytics/SummativeExports.h"
#include "domain/cycles/PenaltyScaleCache.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/PictureFetch.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QUrl>

namespace zoz::assembly {

namespace {

// Gives the diagnostic screens the same walk that the assessment and physical test services get
// from app::walkTourTargets directly.
void walkShowcase(const QList<app::TourTarget *> &targets)
{
    app::walkTourTargets(targets);
}

// The shell's account and router, the hosted backend and the configured picture hosts.
guidance::StorePromoServices storePromoServices(const app::ShellContext &shell)
{
    // Unlike the other builders here, this one needs a shell context, so it is called from the
    // banner and popup callbacks, which receive one.
    guidance::StorePromoServices services;
    services.account = shell.account;
    services.router = shell.router;
    // The backend client is looked up when a promotion is read, not when this structure is built.
    services.readPromotion = [](const QString &placement) {
        return guidance::readStorePromotion(platform::backend::BackendClient::instance(), placement);
    };
    services.fetchPicture = [](const QUrl &url) { return platform::backend::fetchPicture(url); };
    services.trusted = app::trustedImageHosts();
    return services;
}

// The support sheet and form: the configuration row, the session's user and the contact address.
guidance::SupportServices supportServices()
{
    guidance::SupportServices services;
    // Both reads ask the backend client at the moment of the call, so the identity is the one that
    // holds then and not the one at start-up.
    services.readContacts = [] {
        return guidance::readSupportRow(platform::backend::BackendClient::instance());
    };
    services.sessionIdentity = [] {
        return guidance::sessionIdentityOf(platform::backend::BackendClient::instance());
    };
    // Stores the function itself, not its result.
    services.supportAddress = &app::builtInSupportEmail;
    return services;
}

guidance::GuidanceServices guidanceServices()
{
    guidance::GuidanceServices services;
    // Has to come first: the store part copies sessionIdentity from it, and would copy an empty
    // callback if it ran earlier.
    services.support = supportServices();
    services.store.identity = services.support.sessionIdentity;
    services.store.fetchPicture = [](const QUrl &url) { return platform::backend::fetchPicture(url); };
    services.store.trusted = app::trustedImageHosts();
    return services;
}

QWidget *storePromoBanner(const QString &placement, const app::ShellContext &shell, QWidget *parent)
{
    // The services are built for each banner from the shell at hand. Dashboard and class services
    // both store this function's address, so its signature must fit both.
    return new guidance::StorePromoBanner(placement, storePromoServices(shell), parent);
}

// Returns a function and opens nothing itself: the class services store it, and the dashboard
// passes a new one to each profile sheet it opens.
classes::MedicalRecordOpener medicalRecordOpener()
{
    return [](QWidget *context, const std::optional<QString> &level, const std::optional<QString> &className,
              const data::StudentRecord &student) {
        // Filled at each opening, so the closure captures nothing and can outlive the call that
        // made it.
        health::MedicalRecordServices services;
        services.mutations = &account::SyncService::instance();
        return health::MedicalRecordScreen::show(context, level, className, student, services);
    };
}

app::dashboard::DashboardServices dashboardServices()
{
    app::dashboard::DashboardServices services;
    // instance() runs right here, so this builder must be called from inside the registrar;
    // calling it in the body of programParts would reach the service too early.
    services.sync = &account::SyncService::instance();
    services.studentAvatar = &classes::numberedStudentAvatar;
    // The sheet comes from the classes module, and the opener passed last carries the link to the
    // health module.
    services.showStudentProfileSheet = [](QWidget *anchor, const std::optional<data::Classroom> &classroom,
                                          const data::StudentRecord &student) {
        return classes::showStudentProfileSheet(anchor, classroom, student, std::nullopt, std::nullopt,
                                                medicalRecordOpener());
    };
    services.showStorePromoPopup = [](QWidget *context, const app::ShellContext &shell) {
        guidance::showStorePromoPopup(context, storePromoServices(shell));
    };
    services.storePromoBanner = &storePromoBanner;
    // This callback and the next ask the update service at each call, so the dashboard gets the
    // current answer and not one kept from registration.
    services.fetchNotice = [] { return guidance::AppUpdateService::instance().fetchNotice(); };
    services.closedUpdateVersion = [] { return guidance::AppUpdateService::instance().dismissedVersion(); };
    // The unnamed bool is ignored: the dialog opens the same way for either value.
    services.showNotice = [](QWidget *context, const app::dashboard::AppNotice &notice, bool) {
        return guidance::showNoticeDialog(context, notice);
    };
    return services;
}

// The Massar marks fill, from the class hub and from the cycle synthesis alike.
void openMassarMarksFill(QWidget *context, const data::Classroom &classroom,
                         const QList<data::StudentRecord> &students)
{
    massar::MassarGradesFillDialog::show(context, classroom, students);
}

livetests::LiveTestsServices liveTestsServices()
{
    // Called at different times: once when the live test screens are registered, and again at each
    // opening of the groups and bibs.
    livetests::LiveTestsServices live;
    live.mutations = &account::SyncService::instance();
    return live;
}

classes::ClassesServices classesServices()
{
    classes::ClassesServices services;
    services.mutations = &account::SyncService::instance();
    services.openMedicalRecord = medicalRecordOpener();
    // The hub comes from the caller, so the grade is computed on the repository the caller works
    // with.
    services.studentCycleGrade = [](data::RepositoryHub &hub, qint64 classroomId, qint64 cycleId,
                                    qint64 studentId) {
        return marks::computeStudentCycleGrade(hub, classroomId, cycleId, studentId);
    };
    services.openGroupsAndBibs = [](QWidget *context, qint64 classroomId) {
        livetests::openGroupsAndBibs(context, classroomId, liveTestsServices());
    };
    services.storePromoBanner = &storePromoBanner;
    services.startMassarDifferentialSync = [](QWidget *context, qint64 classroomId,
                                              const std::optional<data::Classroom> &classroom,
                                              std::function<void()> done) {
        // The options must be complete before start, which receives them. done is moved on, so
        // this lambda must not use it afterwards.
        massar::MassarDifferentialDialogHelper::Options options;
        options.services.mutations = &account::SyncService::instance();
        massar::MassarDifferentialDialogHelper::start(context, classroomId, classroom, std::move(done),
                                                      options);
    };
    // Follows the pattern of the differential sync above, with the caller's callback moved into
    // the picker.
    services.pickMultiClassMassarWorkbook = [](QWidget *context, std::function<void()> done) {
        massar::MultiClassPickOptions options;
        options.services.mutations = &account::SyncService::instance();
        massar::pickMultiClassMassarWorkbook(context, std::move(done), options);
    };
    services.openMassarMarksFill = &openMassarMarksFill;
    return services;
}

assessment::AssessmentServices assessmentServices()
{
    assessment::AssessmentServices services;
    services.mutations = &account::SyncService::instance();
    // Unpacks the request into the dialog's separate arguments; the groups formed come back
    // through done, not as a return value.
    services.formGroups = [](QWidget *context, const assessment::GroupFormationRequest &request,
                             std::function<void(const QList<diagnostic::TemporaryGroup> &)> done) {
        diagnostic::GroupFormationDialog::open(context, request.classroomId, request.students, request.groups,
                                               request.accent, std::move(done));
    };
    services.showExportOptions = [](QWidget *context, assessment::AssessmentNotifier &notifier) {
        // The hub is looked up when the export options are asked for, and the braces wrap it in
        // the structure the call expects.
        reports::showSummativeExportOptions(context, notifier, {&data::RepositoryHub::instance()});
    };
    services.showcase = &app::walkTourTargets;
    return services;
}

physicaltests::PhysicalTestsServices physicalTestsServices()
{
    physicaltests::PhysicalTestsServices services;
    services.mutations = &account::SyncService::instance();
    services.openShuttleRun = [](QWidget *context, qint64 classroomId) {
        // Made at each opening, with the same content as liveTestsServices gives to the registered
        // live screens.
        livetests::LiveTestsServices live;
        live.mutations = &account::SyncService::instance();
        return livetests::openShuttleRun(context, classroomId, live);
    };
    // The distance is passed on to the sprint screen unchanged.
    services.openSprintWave = [](QWidget *context, qint64 classroomId, const QString &distance) {
        livetests::LiveTestsServices live;
        live.mutations = &account::SyncService::instance();
        return livetests::openSprintWave(context, classroomId, distance, live);
    };
    services.hasGroups = true;
    services.importMassarSport = [](QWidget *context, qint64 classroomId) {
        const massar::MassarSportImportService importer({.mutations = &account::SyncService::instance()});
        return importer.importMassarSportWorkbook(context, classroomId);
    };
    services.showcase = &app::walkTourTargets;
    return services;
}

// The bilan screen's exports; its analytic report is the summative one, in the interpretation
// screens' red.
interpretation::InterpretationServices interpretationServices()
{
    interpretation::InterpretationServices services;
    services.mutations = &account::SyncService::instance();
    services.bilanExports = [](QWidget *context, const interpretation::BilanInterpretationState &state) {
        // There are two levels of callback here. The outer one returns the export actions for the
        // given state; the inner one is only stored in exports, and finds the hub when the
        // analytic report is requested.
        interpretation::BilanExportServices exports;
        exports.hub = &data::RepositoryHub::instance();
        exports.summativeAnalyticReport = [](QWidget *c, const reports::SummativeAnalyticRequest &request,
                                             const QString &className) {
            return reports::exportSummativeAnalyticReport(c, &data::RepositoryHub::instance(),
                                                          {request, className, QColor(0xF4, 0x43, 0x36)});
        };
        return interpretation::bilanExportActions(context, state, exports);
    };
    services.diagnosticExports = [](QWidget *context,
                                    const interpretation::DiagnosticInterpretationState &state) {
        interpretation::InterpretationExportActions actions =
            interpretation::diagnosticInterpretationExportActions(context, state,
                                                                  {&data::RepositoryHub::instance()});
        // Replaces just the options of the actions built above. It has to come second, because the
        // first call yields a whole structure and would overwrite them.
        actions.options =
            reports::interpretationAnalyticOptions(context, state, &data::RepositoryHub::instance());
        return actions;
    };
    services.exportGymDashboardPdf = [](QWidget *context,
                                        const interpretation::GymDashboardExportInput &input) {
        // The input arrives ready from the caller; only the hub is added here.
        return reports::exportGymDiagnosticDashboardPdf(context, input, {&data::RepositoryHub::instance()});
    };
    return services;
}

} // namespace

// Called before the toolkit is ready: every service is reached only once the start-up asks.
app::ProgramParts programParts()
{
    app::ProgramParts parts;
    // A function, not a pointer, because taking the pointer here would call instance() while the
    // parts are still being listed.
    parts.account = [] { return &account::AccountService::instance(); };
    parts.guidance = [] {
        guidance::GuidedTourService &tour = guidance::GuidedTourService::instance();
        // Tour and store are both set up before the tour is returned, so whoever asks for this
        // part gets them wired. The store receives a function for its number, which reads the
        // account service at each call.
        tour.setSupportServices(supportServices());
        // Store orders go to the support number the configuration keeps.
        guidance::StoreService::instance().setWhatsappNumber(
            [] { return account::AccountService::instance().supportWhatsapp(); });
        return &tour;
    };
    // Each entry runs with the registry it is given and builds its services inside the lambda.
    // Keep new instance() calls inside as well, or they would run as soon as programParts does.
    parts.screens = {
        [](app::ScreenRegistry &registry) {
            app::dashboard::registerDashboardScreen(registry, dashboardServices());
        },
        [](app::ScreenRegistry &registry) { classes::registerClassesScreens(registry, classesServices()); },
        [](app::ScreenRegistry &registry) {
            // C++ requires named fields to follow the order in which the structure declares them,
            // here and for the diagnostic services below.
            cycles::registerCyclesScreens(
                registry,
                {.mutations = &account::SyncService::instance(),
                 .detailedCycleReport =
                     [](QWidget *context, const data::Cycle &cycle) {
                         // The report needs both the repository hub and the penalty scale cache,
                         // and both are looked up at export time.
                         reports::CycleDetailedReport::exportReport(
                             context, cycle,
                             {&data::RepositoryHub::instance(), &cycles::PenaltyScaleCache::instance()});
                     },
                 .criteriaShowcase = [](app::TourTarget *target) { app::walkTourTargets({target}); }});
            assessment::registerAssessmentScreens(registry, assessmentServices());
            diagnostic::registerDiagnosticScreens(
                registry, {.mutations = &account::SyncService::instance(),
                           .showExportOptions =
                               [](QWidget *context, diagnostic::DiagnosticNotifier &notifier) {
                                   // Used twice: in the export services and for the analytic
                                   // options, which are worked out before the dialog call because
                                   // they are one of its arguments.
                                   data::RepositoryHub *hub = &data::RepositoryHub::instance();
                                   reports::showDiagnosticExportOptions(
                                       context, notifier, {hub},
                                       reports::diagnosticAnalyticOptions(context, notifier, hub));
                               },
                           .hasInterpretation = true,
                           .showcase = &walkShowcase});
        },
        [](app::ScreenRegistry &registry) {
            // Physical tests open live tests through the callbacks in their services; the second
            // call registers the live module's own screens. Both work on the same sync service.
            physicaltests::registerPhysicalTestsScreens(registry, physicalTestsServices());
            livetests::registerLiveTestsScreens(registry, liveTestsServices());
        },
        [](app::ScreenRegistry &registry) {
            // Filled by position, so the order counts: sync service, conceptual sheet builder,
            // marks fill. The last is the function the class services hold too.
            marks::registerMarksScreens(registry,
                                        {&account::SyncService::instance(),
                                         &reports::OfficialSheetPdfBuilder::buildConceptualSheetFile,
                                         &openMassarMarksFill});
        },
        [](app::ScreenRegistry &registry) {
            // The export callbacks are installed here but look up the repository hub only when
            // they run.
            interpretation::registerInterpretationScreens(registry, interpretationServices());
        },
        [](app::ScreenRegistry &registry) {
            // Also filled by position, with the sync service as the only value given.
            association::registerAssociationScreens(registry, {&account::SyncService::instance()});
        },
        [](app::ScreenRegistry &registry) {
            // Support services are built at each opening, by the same helper that served the
            // guided tour above.
            account::registerAccountScreens(registry, {.openSupport = [](QWidget *anchor) {
                                                guidance::showSupportContactDialog(anchor, supportServices());
                                            }});
            // Passes through guidanceServices so that support and store share one identity
            // callback.
            guidance::registerGuidanceScreens(registry, guidanceServices());
        },
    };
    // At this point no registrar has run and no service has been reached; the functions have only
    // been stored.
    return parts;
}

} // namespace zoz::assembly
