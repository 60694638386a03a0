#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zoz::data::replacement {

// A restore writes its checked file beside the live one, keeps the live file aside as a safety
// copy, then puts the checked file in its place by one rename: at every moment the folder holds
// a whole live file, or (after a crash of an older version) its safety copy or the checked file.

QString candidatePath(const QString &live);  // "<live>.restore_candidate"
QString safetyCopyPath(const QString &live); // "<live>.pre_restore_bak"

// The file operations of install(), in their order; each is announced before it runs.
enum class Step {
    CopyToSafety,     // the live file copied to a temporary beside the safety copy
    RenameSafety,     // that temporary renamed over the safety copy
    RemoveCompanions, // the live file's -wal and -shm (empty after its checkpoint and close)
    ReplaceLive,      // the candidate renamed over the live file
    RemoveSafety,     // the safety copy, once the candidate is live
};

// Puts the checked candidate in place of the live file (closed by the caller). Throws
// std::runtime_error, with an English text for the log, when a step fails; the live file is then
// the previous one.
void install(const QString &candidate, const QString &live, const std::function<void(Step)> &beforeStep = {});

// Before the live file is opened or created: when it is missing (or empty) and an interrupted
// restore left its files, puts back the checked candidate when it is still sound, else the safety
// copy. Returns the French notice for the teacher when it did; the log gets a line either way.
std::optional<QString> recoverInterruptedRestore(const QString &live);

// The notice of a recovery made while the file was looked for, kept until the start shows it;
// taking it clears it.
void keepStartNotice(const QString &notice);
std::optional<QString> takeStartNotice();

} // namespace zoz::data::replacement
