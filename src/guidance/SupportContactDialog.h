#pragma once

#include "domain/guidance/SupportTexts.h"
#include "guidance/SupportServices.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace zoz::guidance {

// The "Assistance & Contact" sheet: loads the support contacts (bounded in time), then offers
// WhatsApp and e-mail tagged with the chosen reason and the account footer; "Réessayer la
// connexion" loads again when the contacts could not be read.
class SupportContactDialog : public QWidget
{
    Q_OBJECT
public:
    struct State
    {
        bool loading = true;
        SupportInfo info;
        QString reason = QStringLiteral("Signaler un bug");
    };

    SupportContactDialog(const SupportServices &services, const QString &reason, QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    void loadSupportContacts();
    void setReason(const QString &reason);
    void sendSupportEmail();
    void openSupportWhatsApp();

    QPushButton *whatsappButton() const { return m_whatsapp; }
    QPushButton *emailButton() const { return m_email; }
    QPushButton *retryButton() const { return m_retry; }
    QComboBox *reasonBox() const { return m_reasonBox; }

Q_SIGNALS:
    void loaded();

private:
    void render();
    void settle(const SupportInfo &info);

    SupportServices m_services;
    State m_state;
    int m_generation = 0;
    QStackedLayout *m_stack;
    QLabel *m_help;
    QLabel *m_helpIcon;
    QWidget *m_helpBox;
    QComboBox *m_reasonBox;
    QPushButton *m_whatsapp;
    QPushButton *m_email;
    QPushButton *m_retry;
};

// Opens the sheet over context's window; reason empty or unknown: the first reason.
SupportContactDialog *showSupportContactDialog(QWidget *context, const SupportServices &services,
                                               const QString &reason = {});

} // namespace zoz::guidance
