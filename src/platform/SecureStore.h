#pragma once

#include <QFuture>
#include <QString>

namespace zoz::platform {

// The secure credential store (tokens, keys, account flags). Backed by the system keychain
// through QtKeychain; where no keychain answers, secrets live in memory for the run and are never
// written in clear to disk. Reads answer from memory when the value was written during this run.
class SecureStore
{
public:
    // The stored text, or an empty text when there is none.
    static QFuture<QString> read(const QString &key);
    static QFuture<bool> write(const QString &key, const QString &value);
    static QFuture<bool> remove(const QString &key);

    // Blocking forms for code that already runs off the UI thread (they wait at most timeoutMs).
    static QString readBlocking(const QString &key, int timeoutMs = 3000);

    // Memory only (tests, or a machine without keychain); clears what memory holds.
    static void setMemoryOnly(bool memoryOnly);
    static bool isMemoryOnly();
    // Every key written and not removed during this run (memory view).
    static QStringList knownKeys();
};

} // namespace zoz::platform
