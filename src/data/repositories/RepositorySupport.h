#pragma once

#include "platform/text/DateTimeText.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace zoz::data {

// A repository operation refused before it wrote anything; message() is the French text shown to
// the teacher.
class RepositoryError : public std::runtime_error
{
public:
    explicit RepositoryError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The refusal of an operation whose arguments do not fit (a transfer between two levels).
class RepositoryArgumentError : public RepositoryError
{
public:
    using RepositoryError::RepositoryError;
};

namespace repo {

// Writes the one failure line of a repository operation: prefix + the error.
void logFailure(const QString &prefix, const std::exception &error);

// Runs fn; on any failure logs prefix + the error and gives the neutral result instead.
template <typename R, typename F> R guarded(const QString &prefix, R neutral, F &&fn)
{
    try {
        return fn();
    } catch (const std::exception &e) {
        logFailure(prefix, e);
        return neutral;
    }
}

// Both forms of a class id, for "classroom_id = ? OR classroom_id = ?".
inline QString idText(qint64 id)
{
    return QString::number(id);
}

// Ids as one JSON array, for "student_id IN (SELECT value FROM json_each(?))": one statement
// text whatever the number of ids.
QString idList(const QList<qint64> &ids);

// Date helpers shared with the lower floors.
using platform::nowIso;
using platform::parseDateTime;
using platform::today;

} // namespace repo
} // namespace zoz::data
