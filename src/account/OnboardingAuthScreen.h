/*
 * Declares the form widget that keeps its line edits and error labels in two hashes under the same
 * AuthForm::Field key, and hands out its notifier, inputs and buttons as plain pointers that stay
 * with the screen.
 */
#pragma once

#include "account/OnboardingAuthNotifier.h"
#include "app/router/ShellContext.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class Spinner;
} // namespace zoz::app

namespace zoz::account {

// "/auth": account creation or sign-in, in one card at most 480 wide.
class OnboardingAuthScreen : public QWidget
{
    Q_OBJECT
public:
    OnboardingAuthScreen(const app::ShellContext &context, OnboardingAuthNotifier::Services services,
                         QWidget *parent = nullptr);

    OnboardingAuthNotifier *notifier() const { return m_notifier; }
    // A field with no entry gives a null pointer, because QHash::value() returns a default value
    // for a missing key. The same holds for fieldError().
    QLineEdit *field(AuthForm::Field field) const { return m_fields.value(field); }
    QLabel *fieldError(AuthForm::Field field) const { return m_errors.value(field); }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *signUpSegment() const { return m_signUpSegment; }
    QPushButton *signInSegment() const { return m_signInSegment; }

    AuthForm form() const;

private:
    QLineEdit *addField(AuthForm::Field field, const QString &label, const QString &hint, QWidget *host,
                        QVBoxLayout *into);
    void render();
    void showErrors(const QHash<AuthForm::Field, QString> &errors);
    void validateEmailOnEdit();

    // Held by value, so the reference passed to the constructor need not outlive it.
    app::ShellContext m_context;
    // The one pointer here without a default value, so the constructor has to set it before
    // notifier() is called.
    OnboardingAuthNotifier *m_notifier;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_signUpSegment = nullptr;
    QPushButton *m_signInSegment = nullptr;
    app::ChoiceGroup *m_modes = nullptr;
    QList<QWidget *> m_signUpOnly;
    QHash<AuthForm::Field, QLineEdit *> m_fields;
    QHash<AuthForm::Field, QLabel *> m_errors;
    QPushButton *m_submit = nullptr;
    app::Spinner *m_spinner = nullptr;
    bool m_emailTouched = false;
};

} // namespace zoz::account
