/*
 * Builds a question from its options and gives the answer through a future. Both static calls
 * follow the same path: start a promise, open a dialog that deletes itself on closing, and fill
 * the promise from finished(). The buttons, Escape and the window's close box end in accept() or
 * reject(), so a single handler covers them.
 */
#include "app/widgets/ConfirmDialog.h"

#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zoz::app {

ConfirmDialog::ConfirmDialog(QWidget *parent, const ConfirmOptions &options)
    : QDialog(parent)
{
    setWindowTitle(options.title);
    setAccessibleName(options.title);
    // This makes the dialog application-modal under show(); ask() and choose() go through open(),
    // which makes it window-modal instead.
    setModal(true);
    setMinimumWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);

    auto *title = new QLabel(options.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(appFont(TextRole::titleMedium));
    if (options.warningIcon) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *icon = new QLabel(this);
        icon->setPixmap(iconPixmap(AppIcon::warning, colors::accent, 28, devicePixelRatioF()));
        row->addWidget(icon);
        row->addWidget(title, 1);
        layout->addLayout(row);
    } else {
        layout->addWidget(title);
    }

    auto *message = new QLabel(options.message, this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(appFont(TextRole::bodyLarge));
    layout->addWidget(message);
    if (!options.optionLabel.isEmpty()) {
        // Without a label m_option stays null, so optionBox() must be tested before use.
        m_option = new QCheckBox(options.optionLabel, this);
        m_option->setAccessibleName(options.optionLabel);
        layout->addWidget(m_option);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(options.cancelLabel, this);
    m_cancel->setProperty("kind", QStringLiteral("outlined"));
    m_cancel->setAccessibleName(options.cancelLabel);
    m_confirm = new QPushButton(options.confirmLabel, this);
    m_confirm->setProperty("kind", options.destructive ? QStringLiteral("danger") : QStringLiteral("filled"));
    m_confirm->setAccessibleName(options.confirmLabel);
    // Enter presses this button unless another push button has the focus, for a destructive
    // question too.
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

QFuture<bool> ConfirmDialog::ask(QWidget *parent, const ConfirmOptions &options)
{
    // QPromise can be moved but not copied; the shared pointer lets the handler keep it alive
    // after this call returns. If the dialog is destroyed with its parent before an answer, the
    // promise goes with it and the future ends cancelled, with no result.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto *dialog = new ConfirmDialog(parent, options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, dialog, [promise](int code) {
        promise->addResult(code == QDialog::Accepted);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

QFuture<ConfirmChoice> ConfirmDialog::choose(QWidget *parent, const ConfirmOptions &options)
{
    auto promise = std::make_shared<QPromise<ConfirmChoice>>();
    promise->start();
    auto *dialog = new ConfirmDialog(parent, options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, dialog, [promise, dialog](int code) {
        // The dialog still exists here: deletion on close waits for the event loop, so the box can
        // be read.
        promise->addResult(ConfirmChoice{code == QDialog::Accepted,
                                         dialog->optionBox() && dialog->optionBox()->isChecked()});
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace zoz::app
