/*
 * Maps the routes of the classes subsystem to factories and offers an avatar helper to callers
 * outside it. When a route matches, its factory builds a new screen from the match and the shell
 * context. The lambdas hold their own copies of the services, so the hooks outlive the
 * registration call. The pointers among them (mutations, hub, bus) are copied as pointers, so
 * their targets must live as long as the factories may run.
 */
#include "classes/ClassesScreens.h"

#include "app/router/ScreenRegistry.h"
#include "classes/ExemptedStudentsScreen.h"
#include "classes/ProfessorProfileScreen.h"
#include "classes/ClassHubScreen.h"
#include "classes/ClassManageScreen.h"
#include "classes/StudentAvatar.h"
#include "domain/school/StudentRecord.h"

namespace zoz::classes {

void registerClassesScreens(app::ScreenRegistry &registry, ClassesServices services)
{
    registry.add(QStringLiteral("/classes"),
                 [services](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
                     return new ClassesScreen(context, services);
                 });
    registry.add(QStringLiteral("/classes/exempted"),
                 [services](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
                     return new ExemptedStudentsScreen(context, services.hub, services.mutations, nullptr,
                                                       services.openMedicalRecord);
                 });
    registry.add(QStringLiteral("/professor"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) -> QWidget * {
                     return new ProfessorProfileScreen(context, match.tab(), services.hub,
                                                       services.mutations);
                 });
    // The class hub: by path, with an optional cycle and view, or by the "id" query alone.
    registry.add(QStringLiteral("/classes/:id"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) -> QWidget * {
                     // The cycle stays optional through to the screen, so the hub can also be
                     // opened without one.
                     const std::optional<qint64> cycle =
                         app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId")));
                     return new ClassHubScreen(context, services, match.id(QStringLiteral("id")), cycle,
                                               match.optionalNumber(QStringLiteral("view")));
                 });
    registry.add(QStringLiteral("/class-hub"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) -> QWidget * {
                     // Passes no cycle and no view, even if the query carries them; the path route
                     // above reads both.
                     return new ClassHubScreen(context, services, match.id(QStringLiteral("id")),
                                               std::nullopt, std::nullopt);
                 });
    registry.add(QStringLiteral("/classes/:id/manage"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) -> QWidget * {
                     return new ClassManageScreen(context, match.id(QStringLiteral("id")), services);
                 });
}

QWidget *numberedStudentAvatar(const data::StudentRecord &student, const QColor &color, int size,
                               QWidget *parent)
{
    // The circular shape and the number are fixed here; a caller chooses the student, colour, size
    // and parent.
    return StudentAvatar::fromStudent(student, size, {.color = color, .circular = true, .showNumber = true},
                                      parent);
}

} // namespace zoz::classes
