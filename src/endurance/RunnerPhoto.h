#pragma once

#include <QFuture>
#include <QString>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::endurance {

// A runner's photo once kept: its stored path, or the French reason it was not.
struct RunnerPhoto
{
    QString path;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Keeps a picked picture as the student's photo: copied into the photo folder as
// "student_<id>_<ms>", brought within 600 × 600 at quality 85, then recorded on the student's row
// by the database worker. A failed step leaves no file behind; logPrefix starts its log line.
QFuture<RunnerPhoto> storeRunnerPhoto(data::RepositoryHub &hub, qint64 studentId, const QString &pickedPath,
                                      const QString &logPrefix);

} // namespace zoz::endurance
