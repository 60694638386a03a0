/*
 * Maps route patterns to functions that build screens. Both kinds of factory are stored in one
 * form, and create() falls back to an error page when the match is invalid or its pattern has no
 * factory.
 */
#include "app/router/ScreenRegistry.h"

#include "app/router/ErrorPage.h"
#include "app/router/RouteTable.h"

namespace zoz::app {

bool ScreenRegistry::add(const QString &pattern, Factory factory)
{
    // Checked before wrapping, because the lambda around an empty factory would itself count as
    // non-empty and fail only when called.
    if (!factory)
        return false;
    return add(pattern, ParentedFactory([factory = std::move(factory)](
                                            const RouteMatch &match, const ShellContext &context, QWidget *) {
                   return factory(match, context);
               }));
}

bool ScreenRegistry::add(const QString &pattern, ParentedFactory factory)
{
    if (!RouteTable::find(pattern) || !factory)
        return false;
    // Registering a pattern again replaces its earlier factory.
    m_factories.insert(pattern, std::move(factory));
    return true;
}

QWidget *ScreenRegistry::create(const RouteMatch &match, const ShellContext &context, QWidget *parent) const
{
    if (!match.isValid())
        return new ErrorPage(match, match.error, context);
    const auto it = m_factories.constFind(match.pattern);
    if (it == m_factories.constEnd())
        return new ErrorPage(match, QStringLiteral("Cet écran n'est pas encore disponible."), context);
    return (*it)(match, context, parent);
}

} // namespace zoz::app
