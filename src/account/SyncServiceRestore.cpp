// SyncService's restore of a cloud copy.

#include "account/SyncService.h"
#include "account/SyncServiceParts.h"

#include "account/AccountError.h"
#include "account/AccountProfileRules.h"
#include "account/CloudStorage.h"
#include "account/DatabaseBackupService.h"
#include "account/EmailMask.h"
#include "account/EncryptionService.h"
#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Async.h"

namespace zoz::account {

using platform::Clock;
using platform::Log;
using namespace syncparts;

namespace {

// The first 16 bytes, one character per byte.
QString headerText(const QByteArray &bytes)
{
    // The min keeps first() within the array: 7 bytes give 7 characters, 40 bytes give 16. Latin-1
    // has a character for each byte value, so bytes that are no text still convert without a
    // decoding error.
    return QString::fromLatin1(bytes.first(std::min<qsizetype>(16, bytes.size())));
}

} // namespace

// ---------------------------------------------------------------- the restore

QFuture<app::SyncResult> SyncService::restoreFromCloud()
{
    // Only the base part is copied: the success flag and the message pass through, while syncedAt
    // is dropped here.
    return restoreTransfer().then([](const SyncResult &result) { return app::SyncResult(result); });
}

QFuture<SyncResult> SyncService::restoreTransfer()
{
    return restoreObject(kBackupObject);
}

// Starts the chain restoreObject, restoreDownloaded, restoreInstalled. The stages share op, which
// holds the promise behind the returned future, so a path that stops early must end with
// finishTransfer or the caller keeps waiting.
QFuture<SyncResult> SyncService::restoreObject(const QString &object)
{
    // Tested before beginTransfer, so a refused call creates no op and leaves the running transfer
    // alone. It is the one exit that does not go through finishTransfer.
    if (m_busy)
        return platform::readyFuture(failure(QStringLiteral("Une opération est déjà en cours.")));
    auto op = beginTransfer();
    op->isPush = false;
    // Taken before the checks below, so the early exits and the normal path hand back the same
    // future, whether it has already ended or ends later.
    QFuture<SyncResult> future = op->promise->future();
    if (!hasNetwork()) {
        finishTransfer(op, failure(QStringLiteral("Connexion Internet requise pour la restauration cloud.")));
        return future;
    }
    const auto user = signedInUser();
    if (!user) {
        finishTransfer(
            op, failure(QStringLiteral(
                    "Veuillez vous connecter avec votre compte pour restaurer vos sauvegardes cloud.")));
        return future;
    }
    // The account is fixed in op for the whole chain: the download path, the decryption and the
    // profile written at the end use this copy, not whoever is signed in by then.
    op->user = *user;
    // An id "42" and an object "copy" give the path "42/copy". The log line shows a digest in
    // place of the id.
    const QString path = op->user.id + u'/' + object;
    log(QStringLiteral("[1/10] Début du téléchargement de ") + Log::digest(op->user.id) + u'/' + object +
        QStringLiteral(" depuis le bucket \"") + QLatin1String(CloudStorage::kBucket) +
        QStringLiteral("\"..."));
    // The call returns while the download runs. A download error is turned into an ordinary
    // failure result, with the error's text in the message.
    platform::whenDone(
        m_storage->download(path), this,
        [this, op](const QByteArray &bytes) { restoreDownloaded(op, bytes); },
        [this, op](const std::exception_ptr &e) {
            const QString error = errorText(e);
            log(QStringLiteral("❌ Erreur téléchargement storage (") + error + u')');
            finishTransfer(
                op, failure(QStringLiteral("Erreur lors du téléchargement de la sauvegarde distante : ") +
                            error));
        });
    return future;
}

// Checks the archive from the cheapest test to the most telling one: empty, decryption, length,
// header. They all come before the worker is asked to close the local database, so a refused
// archive leaves the current data open and unchanged.
void SyncService::restoreDownloaded(const TransferPtr &op, const QByteArray &encrypted)
{
    log(QStringLiteral("[2/10] Taille du buffer chiffré téléchargé : ") + QString::number(encrypted.size()) +
        QStringLiteral(" octets."));
    // Stopped before decryption, so the user reads that the archive is empty and not that the key
    // is wrong.
    if (encrypted.isEmpty()) {
        log(QStringLiteral("❌ Archive distante vide (0 octet)."));
        finishTransfer(op,
                       failure(QStringLiteral("L'archive de sauvegarde sur le serveur est vide (0 octet).")));
        return;
    }
    log(QStringLiteral("[3/10] Déchiffrement AES-256-CBC via EncryptionService (clé utilisateur: ") +
        Log::digest(op->user.id) + QStringLiteral(")..."));
    QByteArray plain;
    try {
        plain = m_encryption->decryptForUser(encrypted, op->user.id);
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Erreur lors du déchiffrement de l'archive (") + errorText(e) + u')');
        finishTransfer(
            op, failure(QStringLiteral("Échec du déchiffrement de la sauvegarde cloud (clé invalide ou "
                                       "données corrompues : ") +
                        errorText(e) + QStringLiteral(").")));
        return;
    }
    log(QStringLiteral("✅ Déchiffrement réussi : ") + QString::number(plain.size()) +
        QStringLiteral(" octets déchiffrés."));
    log(QStringLiteral("[4/10] Vérification de l'en-tête binaire SQLite..."));
    // An SQLite file starts with a 16-byte header string, so 15 bytes cannot hold it and are
    // refused here, while 16 bytes go on to the header check.
    if (plain.size() < 16) {
        log(QStringLiteral("❌ Données déchiffrées trop courtes (") + QString::number(plain.size()) +
            QStringLiteral(" octets)."));
        finishTransfer(
            op, failure(QStringLiteral("Données déchiffrées corrompues ou incomplètes (< 16 octets).")));
        return;
    }
    // A decryption that ends without an exception does not prove that the key was right. The
    // header check catches output that is not a database before it can replace the local file.
    if (!startsWithSqliteHeader(plain)) {
        const QString header = headerText(plain);
        log(QStringLiteral("❌ En-tête SQLite invalide : \"") + header + u'"');
        finishTransfer(op,
                       failure(QStringLiteral("Clé de déchiffrement incorrecte ou archive corrompue (en-tête "
                                              "SQLite invalide : \"") +
                               header + QStringLiteral("\").")));
        return;
    }
    log(QStringLiteral("✅ En-tête SQLite format 3 validé avec succès."));

    // Read for the log line only: the install finds its target through the copy of m_local.
    const QString dbPath = m_local.helper->getDatabasePath();
    // The task gets its own copies of the session handle, the expected number and the local parts.
    // It does not capture this, so it reads no member of the service from the worker's thread.
    const auto session = m_session;
    const quint64 expected = op->session;
    log(QStringLiteral("[5/10] Fermeture explicite de la base de données active..."));
    log(QStringLiteral("[6/10] Écriture des ") + QString::number(plain.size()) +
        QStringLiteral(" octets dans SQLite (chemin: ") + dbPath + QStringLiteral(")..."));
    // Closing and installing in one turn of the worker, after a last look at the session: a
    // sign-out that began meanwhile never finds another copy installed after its purge.
    auto install = m_local.worker->submit([plain, session, expected, local = m_local] {
        // If op began in session 3 and the counter now reads 4, the task throws before close(), so
        // the database file is not touched. The exception reaches the error handler below and ends
        // the transfer as a failure.
        if (session->load() != expected)
            throw AccountError(kInterrupted);
        // Must come before the install: an SQLite connection left open over a replaced file could
        // still serve or write pages of the old one.
        local.helper->close();
        return DatabaseBackupService(local).restoreFromBytesNow(plain, true);
    });
    platform::whenDone(
        install, this,
        [this, op](bool) {
            log(QStringLiteral("✅ Écriture fichier native terminée avec succès."));
            restoreInstalled(op);
        },
        [this, op](const std::exception_ptr &e) {
            // The text is taken now and captured by both handlers below, because the exception
            // itself is not kept for them.
            const QString error = errorText(e);
            log(QStringLiteral("Erreur lors de la restauration cloud (") + error + u')');
            // The previous file is in place: the program keeps working on it.
            platform::whenDone(
                m_local.hub->reinitialize(), this,
                [this, op, error] {
                    finishTransfer(op, failure(QStringLiteral("Erreur lors de la restauration : ") + error));
                },
                [this, op, error](const std::exception_ptr &) {
                    // Same ending as when the repositories come back: the user is told why the
                    // install failed, not why the reinitialization did.
                    finishTransfer(op, failure(QStringLiteral("Erreur lors de la restauration : ") + error));
                });
        });
}

// Runs once the new file is installed. Each step starts in the success handler of the one before:
// reopen the database, reload the repositories, write the profile, announce the data. A failure of
// the first two ends the transfer as a failure; a failure of the profile write does not.
void SyncService::restoreInstalled(const TransferPtr &op)
{
    log(QStringLiteral("[7/10] Réouverture forcée de la base SQLite..."));
    // Built from the account held in op, since the restored file brings whatever profile it was
    // saved with. The later write puts the current account's values into it.
    const AccountProfile profile = accountProfileOf(op->user);
    // Called for its effect, with the result ignored: it opens the database again on the worker
    // after the close that came before the install.
    auto reopen = m_local.worker->submit([helper = m_local.helper] { helper->database(); });
    platform::whenDone(
        reopen, this,
        [this, op, profile] {
            log(QStringLiteral("✅ Base SQLite rouverte."));
            log(QStringLiteral("[8/10] Réinitialisation des dépôts de données en mémoire..."));
            // Waits for the reopening, so that the repositories start again from the restored
            // file.
            platform::whenDone(
                m_local.hub->reinitialize(), this,
                [this, op, profile] {
                    log(QStringLiteral("✅ Dépôts réinitialisés."));
                    log(QStringLiteral("[9/10] Réinjection du profil professeur dans SQLite..."));
                    auto write = m_local.worker->submit([profile, helper = m_local.helper] {
                        writeAccountProfile(*helper->database(), profile);
                    });
                    // Shared by both outcomes of the profile write, so the closing steps exist
                    // once. Their order matters to callers: the refresh signal goes out before
                    // finishTransfer delivers the result.
                    const auto finish = [this, op] {
                        log(QStringLiteral(
                            "[10/10] Émission du signal AppRefreshBus.notifyDataRestored()..."));
                        // A restore counts as a sync dated now. The result itself carries no
                        // syncedAt, because syncSuccess gets only the message below.
                        recordSuccessfulSync(utcAt(Clock::nowMs()));
                        m_local.bus->notifyDataRestored();
                        log(QStringLiteral("🎉 Restauration cloud terminée à 100 % avec succès !"));
                        finishTransfer(op, syncSuccess(QStringLiteral("Vos données ont été restaurées avec "
                                                                      "succès depuis le Cloud !")));
                    };
                    platform::whenDone(
                        write, this,
                        [op, finish] {
                            log(QStringLiteral("✅ Profil professeur (") + maskEmail(op->user.email) +
                                QStringLiteral(") réinjecté avec succès dans SQLite."));
                            finish();
                        },
                        [finish](const std::exception_ptr &e) {
                            // Only a warning: the restored data is already in place and open, so
                            // the restore still ends as a success.
                            log(QStringLiteral("Avertissement réinjection profil professeur (") +
                                errorText(e) + u')');
                            finish();
                        });
                },
                [this, op](const std::exception_ptr &e) {
                    log(QStringLiteral("Erreur lors de la restauration cloud (") + errorText(e) + u')');
                    finishTransfer(
                        op, failure(QStringLiteral("Erreur lors de la restauration : ") + errorText(e)));
                });
        },
        [this, op](const std::exception_ptr &e) {
            log(QStringLiteral("Erreur lors de la restauration cloud (") + errorText(e) + u')');
            finishTransfer(op, failure(QStringLiteral("Erreur lors de la restauration : ") + errorText(e)));
        });
}

} // namespace zoz::account
