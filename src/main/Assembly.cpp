#include "main/Assembly.h"

#include "account/AccountScreens.h"
#include "account/AccountService.h"
#include "account/SyncService.h"
#include "app/dashboard/DashboardScreen.h"
#include "assessment/AssessmentScreens.h"
#include "association/AssociationScreens.h"
#include "classes/ClassesScreens.h"
#include "cycles/CyclesScreens.h"
#include "diagnostic/DiagnosticScreens.h"
#include "diagnostic/GroupFormationDialog.h"
#include "marks/CycleGrade.h"
#include "marks/MarksScreens.h"
#include "physical_tests/PhysicalTestsScreens.h"
#include "classes/StudentProfileSheet.h"
#include "guidance/GuidedTourService.h"
#include "interpretation/InterpretationScreens.h"
#include "live_tests/LiveTests.h"
#include "reports/sheets/OfficialSheetPdfBuilder.h"

namespace zoz::assembly {

namespace {

app::dashboard::DashboardServices dashboardServices()
{
    app::dashboard::DashboardServices services;
    services.sync = &account::SyncService::instance();
    services.studentAvatar = &classes::numberedStudentAvatar;
    services.showStudentProfileSheet = [](QWidget *anchor, const std::optional<data::Classroom> &classroom,
                                          const data::StudentRecord &student) {
        return classes::showStudentProfileSheet(anchor, classroom, student);
    };
    return services;
}

classes::ClassesServices classesServices()
{
    classes::ClassesServices services;
    services.mutations = &account::SyncService::instance();
    services.studentCycleGrade = [](data::RepositoryHub &hub, qint64 classroomId, qint64 cycleId,
                                    qint64 studentId) {
        return marks::computeStudentCycleGrade(hub, classroomId, cycleId, studentId);
    };
    services.tourAtCreateClass = [] {
        return guidance::GuidedTourService::instance().step() == guidance::CoachOnboardingStep::createClass;
    };
    return services;
}

assessment::AssessmentServices assessmentServices()
{
    assessment::AssessmentServices services;
    services.mutations = &account::SyncService::instance();
    services.formGroups = [](QWidget *context, const assessment::GroupFormationRequest &request,
                             std::function<void(const QList<diagnostic::TemporaryGroup> &)> done) {
        diagnostic::GroupFormationDialog::open(context, request.classroomId, request.students, request.groups,
                                               request.accent, std::move(done));
    };
    return services;
}

physicaltests::PhysicalTestsServices physicalTestsServices()
{
    physicaltests::PhysicalTestsServices services;
    services.mutations = &account::SyncService::instance();
    services.openShuttleRun = [](QWidget *context, qint64 classroomId) {
        livetests::LiveTestsServices live;
        live.mutations = &account::SyncService::instance();
        return livetests::openShuttleRun(context, classroomId, live);
    };
    services.openSprintWave = [](QWidget *context, qint64 classroomId, const QString &distance) {
        livetests::LiveTestsServices live;
        live.mutations = &account::SyncService::instance();
        return livetests::openSprintWave(context, classroomId, distance, live);
    };
    return services;
}

} // namespace

// Called before the toolkit is ready: every service is reached only once the start-up asks.
app::ProgramParts programParts()
{
    app::ProgramParts parts;
    parts.account = [] { return &account::AccountService::instance(); };
    parts.guidance = [] { return &guidance::GuidedTourService::instance(); };
    parts.screens = {
        [](app::ScreenRegistry &registry) {
            app::dashboard::registerDashboardScreen(registry, dashboardServices());
        },
        [](app::ScreenRegistry &registry) { classes::registerClassesScreens(registry, classesServices()); },
        [](app::ScreenRegistry &registry) {
            cycles::registerCyclesScreens(registry, {&account::SyncService::instance()});
            assessment::registerAssessmentScreens(registry, assessmentServices());
            diagnostic::registerDiagnosticScreens(registry, {&account::SyncService::instance()});
        },
        [](app::ScreenRegistry &registry) {
            physicaltests::registerPhysicalTestsScreens(registry, physicalTestsServices());
        },
        [](app::ScreenRegistry &registry) {
            marks::registerMarksScreens(registry,
                                        {&account::SyncService::instance(),
                                         &reports::OfficialSheetPdfBuilder::buildConceptualSheetFile});
        },
        [](app::ScreenRegistry &registry) {
            interpretation::registerInterpretationScreens(registry, {&account::SyncService::instance()});
        },
        [](app::ScreenRegistry &registry) {
            association::registerAssociationScreens(registry, {&account::SyncService::instance()});
        },
        [](app::ScreenRegistry &registry) { account::registerAccountScreens(registry); },
    };
    return parts;
}

} // namespace zoz::assembly
