#include "account/AccountScreens.h"
#include "account/AccountService.h"
#include "account/SyncService.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/startup/Startup.h"
#include "classes/ClassesScreens.h"
#include "classes/StudentProfileSheet.h"
#include "cycles/CyclesScreens.h"
#include "guidance/GuidedTourService.h"

namespace {

zoz::app::dashboard::DashboardServices dashboardServices()
{
    zoz::app::dashboard::DashboardServices services;
    services.sync = &zoz::account::SyncService::instance();
    services.studentAvatar = &zoz::classes::numberedStudentAvatar;
    services.showStudentProfileSheet = [](QWidget *anchor,
                                          const std::optional<zoz::data::Classroom> &classroom,
                                          const zoz::data::StudentRecord &student) {
        return zoz::classes::showStudentProfileSheet(anchor, classroom, student);
    };
    return services;
}

zoz::classes::ClassesServices classesServices()
{
    zoz::classes::ClassesServices services;
    services.mutations = &zoz::account::SyncService::instance();
    services.tourAtCreateClass = [] {
        using zoz::guidance::CoachOnboardingStep;
        return zoz::guidance::GuidedTourService::instance().step() == CoachOnboardingStep::createClass;
    };
    return services;
}

} // namespace

int main(int argc, char *argv[])
{
    return zoz::app::runProgram(
        argc, argv,
        {
            [] { return &zoz::account::AccountService::instance(); },
            [] { return &zoz::guidance::GuidedTourService::instance(); },
            {
                [](zoz::app::ScreenRegistry &registry) {
                    zoz::app::dashboard::registerDashboardScreen(registry, dashboardServices());
                },
                [](zoz::app::ScreenRegistry &registry) {
                    zoz::classes::registerClassesScreens(registry, classesServices());
                },
                [](zoz::app::ScreenRegistry &registry) {
                    zoz::cycles::registerCyclesScreens(registry, {&zoz::account::SyncService::instance()});
                },
                [](zoz::app::ScreenRegistry &registry) { zoz::account::registerAccountScreens(registry); },
            },
        });
}
