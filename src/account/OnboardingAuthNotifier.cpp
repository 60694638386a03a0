/*
 * Carries a sign-in or sign-up from the filled form to the signed-in screen. submit checks the
 * form and the throttles, calls the backend, and hands the answer to signedIn or the error to
 * failed. signedIn runs accountSteps when there is a user id, which purges another account's data
 * and then synchronises or restores, and ends in done. isLoading is set in submit and cleared in
 * done and failed, so a new path through the callbacks must reach one of those two, or the form
 * stays locked.
 */
#include "account/OnboardingAuthNotifier.h"

#include "account/AccountError.h"
#include "account/AccountProfileRules.h"
#include "platform/async/Async.h"
#include "account/AuthRules.h"
#include "account/LocalData.h"
#include "account/SignedInUser.h"
#include "account/SyncService.h"
#include "app/bus/AttemptThrottle.h"
#include "app/ports/AccountPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/DbWorker.h"
#include "platform/text/TextSanitizer.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"

#include <QCoreApplication>
#include <QPromise>

namespace zoz::account {

using app::AttemptThrottle;
using app::SnackTone;
using platform::Preferences;
using platform::sanitizeText;
using platform::backend::BackendClient;
using platform::backend::BackendError;

namespace {

// kLogin counts failed sign-ins for the lockout; kSubmit spaces out the attempts of both modes.
const QString kLogin = QStringLiteral("auth_login");
const QString kSubmit = QStringLiteral("auth_submit");
// The preference holding the id of the last account let in on this computer; accountSteps compares
// it with the new one to decide on a purge.
const QString kLastUser = QStringLiteral("last_logged_user_id");

void log(const QString &text)
{
    platform::Log::line(QStringLiteral("OnboardingAuthScreen: ") + text);
}

// Purges on the database worker, then rebuilds the repositories. The returned future finishes
// after both, or carries the exception of whichever step failed.
QFuture<void> purgeWithHub(const LocalData &local)
{
    data::DatabaseHelper::initDatabaseFactory();
    // QPromise can be moved but not copied, while several callbacks need it; the shared pointer
    // also keeps it alive until the last of them is gone.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const auto fail = [promise](const std::exception_ptr &e) {
        promise->setException(e);
        promise->finish();
    };
    platform::whenDone(
        local.worker->submit([helper = local.helper] { helper->purgeAllUserData(); }),
        QCoreApplication::instance(),
        [promise, fail, hub = local.hub] {
            // Started from the purge's success callback, so the repositories are not rebuilt over
            // data that is still being erased.
            platform::whenDone(
                hub->reinitialize(), QCoreApplication::instance(), [promise] { promise->finish(); }, fail);
        },
        fail);
    return promise->future();
}

} // namespace

// Collects one message per refused field, so an empty result means the form passed. Lengths are
// taken after trimming: " abc12 " counts as 5 characters and is refused.
QHash<AuthForm::Field, QString> validateAuthForm(const AuthForm &form, bool isSignUp)
{
    using Field = AuthForm::Field;
    QHash<Field, QString> errors;
    if (const auto email = validateEmailField(form.email))
        errors.insert(Field::email, *email);
    // Spaces around a password are not sent, so they do not count.
    if (form.password.trimmed().size() < 6)
        errors.insert(Field::password, QStringLiteral("Au moins 6 caractères requis"));
    // The four remaining fields belong to account creation; what was left in them must not block a
    // sign-in.
    if (!isSignUp)
        return errors;
    if (form.fullName.trimmed().isEmpty())
        errors.insert(Field::fullName, QStringLiteral("Veuillez saisir votre nom"));
    // Blank is tested before the format, so an empty field asks for a number instead of calling it
    // invalid.
    if (form.phone.trimmed().isEmpty())
        errors.insert(Field::phone, QStringLiteral("Veuillez saisir votre numéro WhatsApp"));
    else if (!isValidMoroccanPhone(form.phone))
        errors.insert(Field::phone, QStringLiteral("Numéro marocain invalide (ex: 06XX XX XX XX)"));
    if (form.school.trimmed().isEmpty())
        errors.insert(Field::school, QStringLiteral("Requis"));
    if (form.city.trimmed().isEmpty())
        errors.insert(Field::city, QStringLiteral("Requis"));
    return errors;
}

// Fills in each service left out, except account, which has no default and is used unchecked
// later.
OnboardingAuthNotifier::OnboardingAuthNotifier(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.client)
        m_services.client = &BackendClient::instance;
    if (!m_services.sync)
        m_services.sync = &SyncService::instance();
    // LocalData() is evaluated here, so its pointers are fixed when the notifier is built, not
    // when the purge runs.
    if (!m_services.purgeLocalData)
        m_services.purgeLocalData = [local = LocalData()] { return purgeWithHub(local); };
    if (!m_services.recordSignUpProfile) {
        m_services.recordSignUpProfile = [local = LocalData()](const SignedInUser &user) {
            // The profile is built before the job is queued and captured by value, because user is
            // a reference that may be gone when the worker runs.
            return local.worker->submit([helper = local.helper, profile = accountProfileOf(user)] {
                if (writeAccountProfileIfMissing(*helper->database(), profile))
                    log(QStringLiteral("Profil professeur créé depuis l'inscription."));
            });
        };
    }
}

// The one place that replaces m_state, so each change is followed by changed(), from which the
// screen redraws itself.
void OnboardingAuthNotifier::setState(const OnboardingAuthState &state)
{
    m_state = state;
    Q_EMIT changed();
}

void OnboardingAuthNotifier::setSignUp(bool signUp)
{
    auto next = m_state;
    next.isSignUp = signUp;
    setState(next);
}

void OnboardingAuthNotifier::toggleObscurePassword()
{
    auto next = m_state;
    next.obscurePassword = !next.obscurePassword;
    setState(next);
}

// The checks run from the form to the throttles, so a form with errors returns before it uses up
// the 3-second slot.
void OnboardingAuthNotifier::submit(const AuthForm &form)
{
    // The Enter key reaches this method even while the button is disabled, so a second call during
    // a request is dropped here.
    if (m_state.isLoading)
        return;
    // A bad address is also told in a snack bar, and returns before the other fields are marked.
    if (const auto refusal = validateEmailField(form.email)) {
        Q_EMIT message(*refusal, SnackTone::warning);
        return;
    }
    const auto errors = validateAuthForm(form, m_state.isSignUp);
    // Sent even when empty: that is what clears the marks of an earlier attempt.
    Q_EMIT fieldErrors(errors);
    if (!errors.isEmpty())
        return;
    // Taken once, since the mode can be switched while the request runs; the callbacks must treat
    // the answer in the mode that was sent.
    const bool signUp = m_state.isSignUp;
    if (!signUp) {
        // The lockout concerns sign-ins alone and is looked at before tryAcquire, so the user
        // reads the real waiting time, not the 3-second message.
        if (const int seconds = AttemptThrottle::remainingLockoutSeconds(kLogin); seconds > 0) {
            Q_EMIT message(QStringLiteral("Trop de tentatives infructueuses. Veuillez patienter ") +
                               QString::number(seconds) + QStringLiteral(" secondes."),
                           SnackTone::warning);
            return;
        }
    }
    // One key for both modes: switching from sign-in to sign-up does not open a second slot.
    if (!AttemptThrottle::tryAcquire(kSubmit, std::chrono::seconds(3))) {
        Q_EMIT message(QStringLiteral("Veuillez patienter 3 secondes entre chaque tentative."),
                       SnackTone::warning);
        return;
    }
    // Set before the client is looked up, so that a missing client can leave through failed like
    // any other error, which clears it again.
    auto next = m_state;
    next.isLoading = true;
    setState(next);

    BackendClient *client = m_services.client();
    if (!client) {
        failed(std::make_exception_ptr(
                   BackendError(BackendError::Kind::Offline,
                                QStringLiteral("service de connexion indisponible (hors ligne)"))),
               signUp);
        return;
    }
    QFuture<platform::backend::AuthResponse> call;
    if (signUp) {
        // The second argument of sanitizeText caps each value. The phone is sent under two keys
        // with the same text.
        const QVariantMap data{{QStringLiteral("full_name"), sanitizeText(form.fullName, 200)},
                               {QStringLiteral("phone"), sanitizeText(form.phone, 50)},
                               {QStringLiteral("phone_number"), sanitizeText(form.phone, 50)},
                               {QStringLiteral("school_name"), sanitizeText(form.school, 300)},
                               {QStringLiteral("city"), sanitizeText(form.city, 160)}};
        // The password is trimmed, as validateAuthForm counted it, but not sanitised, since
        // altering its characters would register a different one. The sign-in below trims it the
        // same way, so both match.
        call = client->signUp(sanitizeText(form.email, 200), form.password.trimmed(), data);
    } else {
        call = client->signInWithPassword(form.email.trimmed(), form.password.trimmed());
    }
    platform::whenDone(
        call, this,
        [this, signUp](const platform::backend::AuthResponse &answer) { signedIn(answer, signUp); },
        [this, signUp](const std::exception_ptr &e) { failed(e, signUp); });
}

// Chooses what follows an accepted request. Nothing after this point sends the user back to the
// form: failures of the later steps are passed over or logged, and done is still called.
void OnboardingAuthNotifier::signedIn(const platform::backend::AuthResponse &answer, bool signUp)
{
    if (!signUp)
        AttemptThrottle::reset(kLogin);
    const QString success =
        signUp ? QStringLiteral("✅ Bienvenue sur ZozidORE ! Votre compte a été créé.")
               : QStringLiteral("Connexion réussie. Appareil synchronisé avec votre compte.");
    // Without an id there is no account to compare or synchronise, so the onboarding is marked and
    // the rest skipped. Both outcomes of the marking end in done.
    if (!answer.user || answer.user->id.trimmed().isEmpty()) {
        // A sign-up that awaits the confirmation of its address.
        platform::whenDone(
            m_services.account->markOnboardingCompleted(), this,
            [this, success, signUp] { done(success, signUp); },
            [this, success, signUp](const std::exception_ptr &) { done(success, signUp); });
        return;
    }
    const SignedInUser user{answer.user->id, answer.user->email, answer.user->userMetadata};
    // After the first synchronisation (a restored copy brings its own profile): the name and
    // school typed at sign-up, written once.
    const auto finish = [this, success, signUp, user] {
        if (!signUp) {
            done(success, signUp);
            return;
        }
        platform::whenDone(
            m_services.recordSignUpProfile(user), this, [this, success, signUp] { done(success, signUp); },
            [this, success, signUp](const std::exception_ptr &e) {
                log(QStringLiteral("Profil professeur non écrit (") + errorText(e) + u')');
                done(success, signUp);
            });
    };
    // finish is used for success and failure alike: a cloud that cannot be reached must not keep
    // out a user whose sign-in was accepted.
    platform::whenDone(accountSteps(user, signUp), this, finish,
                       [finish, signUp](const std::exception_ptr &e) {
                           platform::Log::line((signUp ? QStringLiteral("Sync initial cloud: ")
                                                       : QStringLiteral("Sync login cloud: ")) +
                                               errorText(e));
                           finish();
                       });
}

// Runs in a fixed order: purge if the account changed, record the account, mark the onboarding,
// then synchronise. Each step starts in the success callback of the one before, and the single
// promise ends when the last one does or at the first failure.
QFuture<void> OnboardingAuthNotifier::accountSteps(const SignedInUser &user, bool signUp)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const auto fail = [promise](const std::exception_ptr &e) {
        promise->setException(e);
        promise->finish();
    };
    const auto syncStep = [this, promise, fail, signUp] {
        SyncService *sync = m_services.sync;
        platform::whenDone(
            sync->isLocalDatabaseEmpty(), this,
            [this, promise, fail, signUp, sync](bool empty) {
                const auto finish = [promise] { promise->finish(); };
                // Local data present: smartAutoSync settles it against the cloud. An empty
                // database instead takes the cloud copy if there is one, and goes to smartAutoSync
                // if there is none.
                if (!empty) {
                    platform::whenDone(
                        sync->smartAutoSync(), this, [finish](SyncResolution) { finish(); }, fail);
                    return;
                }
                platform::whenDone(
                    sync->hasCloudBackup(), this,
                    [this, finish, fail, signUp, sync](bool hasCopy) {
                        if (hasCopy) {
                            log(signUp
                                    ? QStringLiteral(
                                          "Base locale vierge et sauvegarde détectée -> Restauration auto...")
                                    : QStringLiteral("Base locale vierge et sauvegarde trouvée -> "
                                                     "Restauration auto..."));
                            platform::whenDone(
                                sync->restoreFromCloud(), this,
                                [finish](const app::SyncResult &) { finish(); }, fail);
                        } else {
                            platform::whenDone(
                                sync->smartAutoSync(), this, [finish](SyncResolution) { finish(); }, fail);
                        }
                    },
                    fail);
            },
            fail);
    };
    const auto afterPurge = [this, user, fail, syncStep] {
        // Recorded after the purge, not before: written earlier, a failed purge would leave the
        // old data under the new id, and the next sign-in would see no change of account.
        Preferences::setString(kLastUser, user.id);
        platform::whenDone(m_services.account->markOnboardingCompleted(), this, syncStep, fail);
    };

    const QString previous = Preferences::getString(kLastUser);
    // With "a1" stored, a sign-in as "b2" purges and one as "a1" does not. Nothing stored means no
    // account was recorded here yet, so the local data is kept.
    if (!previous.isEmpty() && previous != user.id) {
        log((signUp ? QStringLiteral("Changement de compte détecté lors de l'inscription (")
                    : QStringLiteral("Changement de compte détecté (")) +
            platform::Log::digest(previous) + QStringLiteral(" -> ") + platform::Log::digest(user.id) +
            QStringLiteral("). Purge SQLite..."));
        // A purge that fails leaves the other account's data: nothing of this account is mixed in.
        platform::whenDone(m_services.purgeLocalData(), this, afterPurge,
                           [promise](const std::exception_ptr &e) {
                               log(QStringLiteral("Erreur purge (") + errorText(e) + u')');
                               // Finishes without an exception, so signedIn goes on, but the
                               // synchronisation is skipped. The stored id is still the previous
                               // one, so the next sign-in to this account tries the purge again.
                               promise->finish();
                           });
    } else {
        afterPurge();
    }
    return promise->future();
}

// Ends a refused or failed request: picks the sentence to show, then unlocks the form. It does not
// emit finished(), so the screen stays with its fields filled.
void OnboardingAuthNotifier::failed(const std::exception_ptr &error, bool signUp)
{
    if (!signUp)
        AttemptThrottle::recordFailure(kLogin);
    platform::Log::line(QStringLiteral("OnboardingAuthScreen: Erreur (") + errorText(error) + u')');
    // The server's refusal of a sign-in says why in French; any other failure is told in a
    // sentence of our own.
    QString text = QStringLiteral("Erreur : une erreur inattendue est survenue. Veuillez réessayer.");
    // Rethrowing is the way to learn the type behind an exception_ptr. Anything but a BackendError
    // falls into the empty handler and keeps the general sentence above.
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        if (e.kind() == BackendError::Kind::Auth)
            text = QStringLiteral("Erreur d'authentification : ") + e.message();
        else if (e.isOffline())
            text = QStringLiteral("Erreur : le serveur est injoignable. Vérifiez votre connexion Internet.");
        else
            text = QStringLiteral("Erreur : le serveur n'a pas pu traiter la demande. Veuillez réessayer.");
    } catch (...) {
    }
    Q_EMIT message(text, SnackTone::error);
    auto next = m_state;
    next.isLoading = false;
    setState(next);
}

// Ends a successful request. finished() goes last because the screen leaves for "/" on it, and by
// then the message is out and isLoading is cleared.
void OnboardingAuthNotifier::done(const QString &text, bool)
{
    Q_EMIT message(text, SnackTone::success);
    auto next = m_state;
    next.isLoading = false;
    setState(next);
    Q_EMIT finished();
}

} // namespace zoz::account
