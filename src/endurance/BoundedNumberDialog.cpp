/*
 * Asks for one number and hands it to a callback. The constructor keeps its own copies of the
 * entry and the callback, because the dialog outlives the call that opens it. Clicking the button
 * leads to validate, which reads the text against the entry's bounds. showBoundedNumberDialog
 * returns at once, so the number reaches the caller only through the callback.
 */
#include "endurance/BoundedNumberDialog.h"

#include "app/widgets/DialogButtons.h"
#include "app/widgets/Labels.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::endurance {

BoundedNumberDialog::BoundedNumberDialog(const BoundedNumberEntry &entry, std::function<void(double)> apply,
                                         QWidget *parent)
    : QDialog(parent)
    , m_entry(entry)
    , m_apply(std::move(apply))
{
    setWindowTitle(entry.title);
    setAccessibleName(entry.title);
    setMinimumWidth(340);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        app::plainLabel(entry.title, QStringLiteral("font-size: 15px; font-weight: 800;"), this));
    layout->addWidget(app::plainLabel(entry.description, QStringLiteral("color: #475569;"), this));
    m_field = new QLineEdit(boundedNumberInitialText(entry), this);
    m_field->setPlaceholderText(boundedNumberHint(entry));
    m_field->setAccessibleName(entry.title);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The initial text is selected so that typing replaces it.
    m_field->selectAll();
    auto *row = new QHBoxLayout;
    row->addWidget(m_field, 1);
    row->addWidget(app::plainLabel(entry.unit, QStringLiteral("font-weight: 700;"), this));
    layout->addLayout(row);
    layout->addWidget(
        app::plainLabel(boundedNumberRange(entry), QStringLiteral("color: #64748B; font-size: 12px;"), this));
    m_validate = new QPushButton(QStringLiteral("Valider"), this);
    // As the default button it also answers the Enter key.
    m_validate->setDefault(true);
    m_validate->setAccessibleName(m_validate->text());
    connect(m_validate, &QPushButton::clicked, this, &BoundedNumberDialog::validate);
    layout->addLayout(app::dialogButtons(this, m_validate));
}

void BoundedNumberDialog::validate()
{
    // An empty result means the text was no number: the callback is skipped, yet the dialog still
    // closes.
    const std::optional<double> value = readBoundedNumber(m_field->text(), m_entry.lower, m_entry.upper);
    if (value && m_apply)
        m_apply(*value);
    accept();
}

BoundedNumberDialog *showBoundedNumberDialog(QWidget *parent, const BoundedNumberEntry &entry,
                                             std::function<void(double)> apply)
{
    auto *dialog = new BoundedNumberDialog(entry, std::move(apply), parent);
    // The returned pointer is valid only until the dialog closes; a caller that keeps it longer
    // needs a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modality has to be set before show() to take effect.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

} // namespace zoz::endurance
