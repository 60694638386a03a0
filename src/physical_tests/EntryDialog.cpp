/*
 * Builds a form dialog from parts the caller adds before showing it. The constructor lays out the
 * heading, an empty form and the buttons; setText and addField then put rows into that form. Each
 * field is also kept in m_fields in the order added, which is the index field() takes.
 */
#include "physical_tests/EntryDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::physicaltests {

// The form and the confirm button start without a parent; the dialog's layout and the button box
// take them over below.
EntryDialog::EntryDialog(const QString &title, const QString &confirmText, QWidget *parent)
    : QDialog(parent)
    , m_form(new QFormLayout)
    , m_confirm(new QPushButton(confirmText))
{
    setWindowTitle(title);
    setAccessibleName(title);
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("title"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addLayout(m_form);
    auto *buttons = new QDialogButtonBox;
    auto *cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    buttons->addButton(m_confirm, QDialogButtonBox::AcceptRole);
    // Makes Enter in a field press the confirm button.
    m_confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Row 0 puts the text above the fields even when they were added first.
void EntryDialog::setText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    m_form->insertRow(0, label);
}

QLineEdit *EntryDialog::addField(const QString &label, const QString &value, const QString &suffix)
{
    auto *edit = new QLineEdit(value);
    edit->setAccessibleName(label);
    // A form row takes one widget or layout beside its label, so a field with a suffix is wrapped
    // in a row layout. Qt makes only a plain widget the label's buddy, which is why the accessible
    // name is set on the field itself.
    if (suffix.isEmpty()) {
        m_form->addRow(label, edit);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(new QLabel(suffix));
        m_form->addRow(label, row);
    }
    if (m_fields.isEmpty())
        edit->setFocus();
    m_fields.append(edit);
    return edit;
}

} // namespace zoz::physicaltests
