#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "guidance/SupportServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zoz::guidance {

// "/contact": a shortcut to the support sheet, and a request form that the teacher's e-mail
// program sends to the support address.
class SupportRequestForm : public app::ScreenScaffold
{
    Q_OBJECT
public:
    SupportRequestForm(const app::ShellContext &context, const SupportServices &services,
                       QWidget *parent = nullptr);

    QString category() const { return m_category; }
    // Validates; when both fields hold text, opens the e-mail and, when it opened, clears them.
    // Returns true when the e-mail program opened.
    bool submit();

    QComboBox *categoryBox() const { return m_categoryBox; }
    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *messageField() const { return m_message; }
    QLabel *subjectError() const { return m_subjectError; }
    QLabel *messageError() const { return m_messageError; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *directCard() const { return m_direct; }

private:
    SupportServices m_services;
    QString m_category;
    QComboBox *m_categoryBox;
    QLineEdit *m_subject;
    QPlainTextEdit *m_message;
    QLabel *m_subjectError;
    QLabel *m_messageError;
    QPushButton *m_send;
    QPushButton *m_direct;
};

} // namespace zoz::guidance
