#pragma once

#include "app/widgets/SnackBarRules.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace zoz::platform::backend {
class BackendClient;
struct AuthResponse;
} // namespace zoz::platform::backend

namespace zoz::app {
class AccountPort;
}

namespace zoz::account {

class SyncService;
struct SignedInUser;

struct OnboardingAuthState
{
    bool isSignUp = true; // the screen opens on account creation
    bool isLoading = false;
    bool obscurePassword = true;
};

// The six fields of the form.
struct AuthForm
{
    enum class Field { fullName, email, phone, school, city, password };
    QString fullName;
    QString email;
    QString phone;
    QString school;
    QString city;
    QString password;
};

// The message of each field the form refuses (the account-only fields in sign-up mode only).
QHash<AuthForm::Field, QString> validateAuthForm(const AuthForm &form, bool isSignUp);

// Sign-in and sign-up, then the account steps: a computer never mixes two accounts' data, the
// onboarding is marked, and the data is brought in step with the cloud.
class OnboardingAuthNotifier : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<platform::backend::BackendClient *()> client; // default: the program's client
        SyncService *sync = nullptr;                                // default: the program's service
        app::AccountPort *account = nullptr;                        // required
        // Empties the local database and rebuilds the repositories; default: DatabaseHelper's purge.
        std::function<QFuture<void>()> purgeLocalData;
        // Writes the profile row from what was typed at sign-up when none exists; default: on the
        // program's database worker.
        std::function<QFuture<void>(const SignedInUser &)> recordSignUpProfile;
    };

    explicit OnboardingAuthNotifier(Services services, QObject *parent = nullptr);

    const OnboardingAuthState &state() const { return m_state; }
    void setSignUp(bool signUp);
    void toggleObscurePassword();

    void submit(const AuthForm &form);

Q_SIGNALS:
    void changed();
    // A snack bar of 4 seconds.
    void message(const QString &text, app::SnackTone tone);
    // The form's own refusals, shown under the fields; empty when the form passed.
    void fieldErrors(const QHash<AuthForm::Field, QString> &errors);
    // Signed in: the screen goes to "/".
    void finished();

private:
    void setState(const OnboardingAuthState &state);
    void signedIn(const platform::backend::AuthResponse &answer, bool signUp);
    QFuture<void> accountSteps(const SignedInUser &user, bool signUp);
    void failed(const std::exception_ptr &error, bool signUp);
    void done(const QString &text, bool signUp);

    Services m_services;
    OnboardingAuthState m_state;
};

} // namespace zoz::account
