/*
 * Swaps a database file for a checked candidate by renames, and finishes or undoes such a swap at
 * the next start when it was cut short. install replaces the live file only after a complete copy
 * of it lies under the safety name. recoverInterruptedRestore looks for the candidate and the
 * safety copy under names derived from the live path, and acts only when the live file is missing
 * or empty. A notice for the user waits in a mutex-guarded slot until it is taken.
 */
#include "data/DatabaseReplacement.h"

#include "data/DatabaseCandidate.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace zoz::data::replacement {

namespace {

// Going through UTF-16 keeps accented folder names intact, whatever the narrow encoding of the
// system.
std::filesystem::path native(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Replaces to by from in one step, as the file system's rename does (an existing to included).
bool renameOver(const QString &from, const QString &to, QString *error)
{
    // The error_code overload reports a failed rename instead of throwing. QFile::rename would not
    // do here, as it refuses a target that exists.
    std::error_code code;
    std::filesystem::rename(native(from), native(to), code);
    if (code && error)
        *error = QString::fromStdString(code.message());
    return !code;
}

void announce(const std::function<void(Step)> &beforeStep, Step step)
{
    if (beforeStep)
        beforeStep(step);
}

void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

QMutex &noticeMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hands out the shared slot without locking, so a caller holds noticeMutex for as long as it uses
// the reference.
std::optional<QString> &keptNotice()
{
    static std::optional<QString> notice;
    return notice;
}

// Gives -1 for a missing file and 0 for an empty one, so a test for > 0 rules out both.
qint64 lengthOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

} // namespace

// The suffix is added to the full path, which keeps the file in the live one's folder: a plain
// rename cannot cross file systems.
QString candidatePath(const QString &live)
{
    return live + QStringLiteral(".restore_candidate");
}

QString safetyCopyPath(const QString &live)
{
    return live + QStringLiteral(".pre_restore_bak");
}

void install(const QString &candidate, const QString &live, const std::function<void(Step)> &beforeStep)
{
    const QString safety = safetyCopyPath(live);
    QString error;
    const bool hadLive = QFile::exists(live);
    if (hadLive) {
        // The safety copy is replaced whole: an older one stays until the new one is complete.
        const QString part = safety + QStringLiteral(".part");
        // QFile::copy never overwrites, so a .part left by a stopped run would make the copy below
        // fail.
        if (QFile::exists(part))
            QFile::remove(part);
        announce(beforeStep, Step::CopyToSafety);
        if (!QFile::copy(live, part))
            fail(QStringLiteral("cannot copy ") + live + QStringLiteral(" aside"));
        announce(beforeStep, Step::RenameSafety);
        if (!renameOver(part, safety, &error)) {
            QFile::remove(part);
            fail(QStringLiteral("cannot keep the safety copy (") + error + u')');
        }
    }
    // A journal of the previous file must never be applied to the new one.
    announce(beforeStep, Step::RemoveCompanions);
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString companion = live + QLatin1String(suffix);
        if (QFile::exists(companion) && !QFile::remove(companion))
            fail(QStringLiteral("cannot remove ") + companion);
    }
    announce(beforeStep, Step::ReplaceLive);
    if (!renameOver(candidate, live, &error))
        fail(QStringLiteral("cannot put the restored file in place (") + error + u')');
    if (hadLive) {
        announce(beforeStep, Step::RemoveSafety);
        // The result is not checked: a copy that stays is ignored by recoverInterruptedRestore
        // while the live file has content, and the next install renames over it.
        QFile::remove(safety);
    }
}

std::optional<QString> recoverInterruptedRestore(const QString &live)
{
    if (lengthOf(live) > 0)
        return std::nullopt;
    const QString candidate = candidatePath(live);
    const QString safety = safetyCopyPath(live);
    const bool haveCandidate = lengthOf(candidate) > 0;
    const bool haveSafety = lengthOf(safety) > 0;
    if (!haveCandidate && !haveSafety)
        return std::nullopt;
    QString error;
    if (QFile::exists(live) && !QFile::remove(live)) {
        platform::Log::line(QStringLiteral("DatabaseReplacement: cannot remove the empty ") + live);
        return std::nullopt;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString companion = live + QLatin1String(suffix);
        if (QFile::exists(companion))
            QFile::remove(companion);
    }
    if (haveCandidate) {
        // Written whole and checked before the interrupted install; checked again, as it may
        // also be the leftover of a check that never ended.
        if (const auto refused = candidate::fileRefusal(candidate)) {
            // The refused file stays on disk, and control goes on to the safety copy.
            platform::Log::line(QStringLiteral("DatabaseReplacement: the restored file left by an "
                                               "interrupted restore is refused: ") +
                                *refused);
        } else if (renameOver(candidate, live, &error)) {
            platform::Log::line(QStringLiteral("DatabaseReplacement: the live file was missing; the "
                                               "checked file of an interrupted restore is put in place"));
            return QStringLiteral("La dernière restauration avait été interrompue : elle a été menée à "
                                  "son terme au démarrage.");
        } else {
            platform::Log::line(
                QStringLiteral("DatabaseReplacement: cannot put the restored file in place (") + error +
                u')');
        }
    }
    // Reached when there is no candidate, or when it was refused or could not be renamed. With a
    // refused candidate and a safety copy of 40960 bytes, the copy becomes the live file.
    if (haveSafety) {
        // Renamed, not copied: one rename, and the copy is the live file again.
        if (renameOver(safety, live, &error)) {
            platform::Log::line(QStringLiteral("DatabaseReplacement: the live file was missing; the "
                                               "safety copy of an interrupted restore is put back"));
            return QStringLiteral("La dernière restauration avait été interrompue : vos données telles "
                                  "qu'elles étaient avant celle-ci ont été remises en place.");
        }
        platform::Log::line(QStringLiteral("DatabaseReplacement: cannot put the safety copy back (") + error +
                            u')');
    }
    return std::nullopt;
}

void keepStartNotice(const QString &notice)
{
    const QMutexLocker lock(&noticeMutex());
    keptNotice() = notice;
}

std::optional<QString> takeStartNotice()
{
    const QMutexLocker lock(&noticeMutex());
    // Reading and clearing happen under one lock, so two callers cannot both get the same notice.
    return std::exchange(keptNotice(), std::nullopt);
}

} // namespace zoz::data::replacement
