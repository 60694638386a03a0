/*
 * Copies the picked picture into the photo store, shrinks that copy in place, then has the hub's
 * worker write its path on the student's row. The row comes last, so a recorded path points to a
 * picture that was read and sized. Each failure ends as a RunnerPhoto with an error text, an
 * exception from the worker included.
 */
#include "endurance/RunnerPhoto.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "endurance/EnduranceQueries.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace zoz::endurance {

namespace {

constexpr int kPhotoSide = 600;
constexpr int kPhotoQuality = 85;

// The stored copy brought within kPhotoSide × kPhotoSide; false when it is no readable picture.
bool fitPhoto(const QString &path)
{
    QImageReader reader(path);
    // The orientation kept in the file is applied to the pixels, so the sides compared below are
    // those seen on screen.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // A picture that already fits keeps its copied bytes: 600 × 400 is not encoded a second time.
    if (image.width() <= kPhotoSide && image.height() <= kPhotoSide)
        return true;
    QImageWriter writer(path);
    writer.setQuality(kPhotoQuality);
    // The longer side decides: 1200 × 900 becomes 600 × 450, written over the same path.
    return writer.write(image.scaled(kPhotoSide, kPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QFuture<RunnerPhoto> storeRunnerPhoto(data::RepositoryHub &hub, qint64 studentId, const QString &pickedPath,
                                      const QString &logPrefix)
{
    const platform::PhotoStore::Stored stored =
        platform::PhotoStore(QStringLiteral("student_photos"))
            .store(pickedPath, QStringLiteral("student_") + QString::number(studentId) + u'_');
    if (!stored.ok()) {
        platform::Log::line(logPrefix + QStringLiteral("not stored"));
        return platform::readyFuture(RunnerPhoto{{}, QStringLiteral("❌ ") + stored.error});
    }
    if (!fitPhoto(stored.path)) {
        platform::Log::line(logPrefix + QStringLiteral("unreadable picture"));
        QFile::remove(stored.path);
        return platform::readyFuture(
            RunnerPhoto{{}, QStringLiteral("❌ Le fichier choisi n'est pas une image lisible.")});
    }
    const QString path = stored.path;
    return hub
        .run([studentId, path](data::RepositoryHub &h) {
            return setStudentPhotoPath(*h.databaseHelper().database(), studentId, path);
        })
        .then([path, logPrefix](QFuture<bool> done) {
            bool ok = false;
            try {
                // result() rethrows what the worker threw; an exception and a plain false both end
                // in the removal below, but only the exception is logged.
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(logPrefix + platform::errorText(e));
            }
            if (ok)
                return RunnerPhoto{path, {}};
            QFile::remove(path);
            return RunnerPhoto{{}, QStringLiteral("❌ La photo n'a pas pu être enregistrée.")};
        });
}

} // namespace zoz::endurance
