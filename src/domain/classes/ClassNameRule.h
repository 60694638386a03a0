#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoz::classes {

// A class as the name rule sees it.
struct NamedClass
{
    qint64 id = 0;
    QString name;
    bool archived = false;

    bool operator==(const NamedClass &) const = default;
};

// Whether another class already holds name: names compare trimmed and ignoring case, an archived
// class never holds one, and the class of ownId may keep its own name.
bool isClassNameTaken(const QString &name, const QList<NamedClass> &classes,
                      std::optional<qint64> ownId = std::nullopt);

// What both class forms say when the name is taken.
QString classNameTakenMessage();

} // namespace zoz::classes
