#pragma once

#include "account/LocalData.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

namespace zoz::account {

// Encrypted archives of the whole database (".epsbackup": the signature, a 16-byte vector, the
// AES-256-CBC ciphertext under the application's archive key), and the one way a database file
// is replaced: the candidate is checked whole (SQLite header, integrity, the program's tables)
// in a file of its own before anything of the live database is touched, and a safety archive of
// the live file is written first.
//
// Errors are AccountError with a French message (cipher errors come as CryptoError). The work
// that touches the database file runs on the database worker, so no statement runs meanwhile.
// The service is two pointers: copy it freely.
class DatabaseBackupService
{
public:
    explicit DatabaseBackupService(const LocalData &local = LocalData());

    static constexpr char kSignature[] = "ZOZIDORE_SECURE_BACKUP_V1";
    static constexpr int kSignatureBytes = 25;
    static constexpr int kMinimumArchiveBytes = kSignatureBytes + 32;
    static constexpr int kSafetyArchivesKept = 5;

    // "backups" in the program's folder of the documents folder; created when missing.
    static QString backupDirectory();
    // The folder of one account's safety archives in backupDirectory(), named by a digest of the
    // account's id ("sans_compte" without one); owner-only. Created when missing.
    static QString safetyDirectory(const QString &accountId);
    // The account's safety archives, newest first.
    static QStringList safetyArchivesOf(const QString &accountId);
    // Deletes the account's safety archives and their folder; false when one stays.
    static bool removeSafetyArchivesOf(const QString &accountId);
    static bool hasBackupSignature(const QString &file);
    static bool hasSqliteHeader(const QString &file);

    // Writes "zozidore_backup_<yyyyMMdd_HHmmss>.epsbackup" (then "_2", "_3"… within one second),
    // readable by its owner only, and gives its path.
    QFuture<QString> createBackupFile() const;
    // Only encrypted archives: a plain SQLite file (by its name or its header) is refused.
    QFuture<bool> restoreFromFile(const QString &file) const;
    QFuture<bool> restoreFromBytes(const QByteArray &bytes, bool raw) const;
    QFuture<bool> restoreRawDatabaseBytes(const QByteArray &bytes) const;

    // The blocking forms (run on the worker when called from elsewhere).
    QString createBackupFileNow() const;
    bool restoreFromFileNow(const QString &file) const;
    bool restoreFromBytesNow(const QByteArray &bytes, bool raw) const;

    // Signature + vector + ciphertext of database, and back: the checked database bytes.
    static QByteArray buildArchive(const QByteArray &database);
    static QByteArray openArchive(const QByteArray &archive);

    // Keeps a copy of the database file at path, as an archive named
    // "securite_avant_remplacement_<stamp>.epsbackup" in the safety folder of the account the
    // data belongs to (the last one signed in), before the file is replaced or emptied; the five
    // newest such archives of that account are kept, readable by the owner only. A file without any of the
    // teacher's data is not kept (nothing to lose). Gives the archive's path, or an empty text
    // when there was nothing to keep; throws when the copy cannot be written, so the caller
    // does not go on destroying the only copy.
    static QString writeSafetyArchive(const QString &databasePath);
    // Makes every purge of the database write its safety archive first.
    void installSafetyHook() const;

private:
    bool restoreDatabase(const QByteArray &database) const;
    void checkpoint() const;
    template <typename F> auto onWorker(F work) const;

    data::DbWorker *m_worker;
    data::DatabaseHelper *m_helper;
};

} // namespace zoz::account
