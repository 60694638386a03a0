#pragma once

#include <QString>

namespace zoz::platform {

// Files that hold pupils' data (the database, photos, medical sheets, backups) are readable by
// the computer's user only: folders 0700, files 0600. Where the system has no such modes
// (Windows), the per-user folders already keep them private and these only create the folder.

// Creates the folder with its parents when missing and leaves it to its owner; false when it
// cannot be created. A folder whose modes cannot be set is logged and still usable.
bool makeOwnerOnlyFolder(const QString &path);
// Leaves an existing file to its owner; false when the modes could not be set.
bool keepToOwner(const QString &file);

} // namespace zoz::platform
