#include "app/router/ScreenRegistry.h"

#include "app/router/ErrorPage.h"
#include "app/router/RouteTable.h"

namespace zoz::app {

bool ScreenRegistry::add(const QString &pattern, Factory factory)
{
    if (!RouteTable::find(pattern) || !factory)
        return false;
    m_factories.insert(pattern, std::move(factory));
    return true;
}

QWidget *ScreenRegistry::create(const RouteMatch &match, const ShellContext &context) const
{
    if (!match.isValid())
        return new ErrorPage(match, match.error, context);
    const auto it = m_factories.constFind(match.pattern);
    if (it == m_factories.constEnd())
        return new ErrorPage(match, QStringLiteral("Cet écran n'est pas encore disponible."), context);
    return (*it)(match, context);
}

} // namespace zoz::app
