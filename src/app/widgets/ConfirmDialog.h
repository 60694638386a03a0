#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

class QCheckBox;
class QPushButton;

namespace zoz::app {

struct ConfirmOptions
{
    QString title = {};
    QString message = {};
    QString confirmLabel = QStringLiteral("Confirmer");
    QString cancelLabel = QStringLiteral("Annuler");
    bool destructive = false; // the confirm button in the error red
    bool warningIcon = false; // a warning sign before the title
    QString optionLabel = {}; // when set, a box to tick under the message, unticked at first
};

struct ConfirmChoice
{
    bool confirmed = false;
    bool option = false; // the box of optionLabel was ticked
};

// A yes-or-no question. Closing it without pressing a button counts as no.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(QWidget *parent, const ConfirmOptions &options);

    // Opens the dialog window-modally without blocking; the future gives the answer.
    static QFuture<bool> ask(QWidget *parent, const ConfirmOptions &options);
    // The same, with the state of the option's box.
    static QFuture<ConfirmChoice> choose(QWidget *parent, const ConfirmOptions &options);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QCheckBox *optionBox() const { return m_option; }

private:
    QCheckBox *m_option = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace zoz::app
