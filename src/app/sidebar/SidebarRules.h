#pragma once

#include "app/widgets/AppIcons.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zoz::app {

// The professor profile fields the drawer shows.
struct SidebarProfile
{
    QString lastName;
    QString firstName;
    QString establishment;
    QString photoPath;
};

struct SidebarState
{
    std::optional<SidebarProfile> profile;
    std::optional<QString> accountName;
    std::optional<QString> accountSchool;
};

// What the professor card shows.
struct ProfessorCard
{
    QString title;
    QString subtitle;
    QString initials;  // empty when the photo is shown
    QString photoPath; // empty when there is no usable photo
};

ProfessorCard professorCard(const SidebarState &state,
                            const std::function<bool(const QString &)> &fileExists = {});

struct SidebarNavEntry
{
    QString route;
    AppIcon icon;
    QString label;
    QString badge;
};

// The entries in their order; the store entry only when the store is enabled.
QList<SidebarNavEntry> sidebarEntries(bool storeEnabled);
bool isEntrySelected(const QString &entryRoute, const QString &currentRoute);
// "ZozidORE - v" and the version, "1.0.1" while it is unknown.
QString sidebarVersionLine(const QString &version);

} // namespace zoz::app
