#include "domain/classes/ClassNameRule.h"

namespace zoz::classes {

bool isClassNameTaken(const QString &name, const QList<NamedClass> &classes, std::optional<qint64> ownId)
{
    const QString wanted = name.trimmed();
    for (const NamedClass &c : classes) {
        if (c.archived || (ownId && c.id == *ownId))
            continue;
        if (c.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString classNameTakenMessage()
{
    return QStringLiteral("Une classe avec ce nom existe déjà. Veuillez choisir un nom unique.");
}

} // namespace zoz::classes
