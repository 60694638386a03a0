#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace zoz::physicaltests {

// A small entry window: a title, an optional text, labelled fields, "Annuler" and a confirm
// button. The screen reads the fields' texts once it is accepted.
class EntryDialog : public QDialog
{
    Q_OBJECT
public:
    EntryDialog(const QString &title, const QString &confirmText, QWidget *parent = nullptr);

    void setText(const QString &text);
    // A field labelled label, pre-filled with value; suffix shown after it when not empty.
    QLineEdit *addField(const QString &label, const QString &value, const QString &suffix = {});
    QLineEdit *field(int index) const { return m_fields.value(index); }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QFormLayout *m_form;
    QList<QLineEdit *> m_fields;
    QPushButton *m_confirm;
};

} // namespace zoz::physicaltests
