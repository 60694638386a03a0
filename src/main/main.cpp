#include "account/AccountScreens.h"
#include "account/AccountService.h"
#include "app/startup/Startup.h"
#include "guidance/GuidedTourService.h"

int main(int argc, char *argv[])
{
    return zoz::app::runProgram(argc, argv,
                                {
                                    [] { return &zoz::account::AccountService::instance(); },
                                    [] { return &zoz::guidance::GuidedTourService::instance(); },
                                    {
                                        [](zoz::app::ScreenRegistry &registry) {
                                            zoz::account::registerAccountScreens(registry);
                                        },
                                    },
                                });
}
