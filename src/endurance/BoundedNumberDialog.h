#pragma once

#include "domain/endurance/BoundedNumber.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace zoz::endurance {

// The number entry of the endurance dialogs: "Valider" hands the typed value, brought within
// the bounds, to apply; a text that is no number, or "Annuler", changes nothing.
class BoundedNumberDialog : public QDialog
{
    Q_OBJECT
public:
    BoundedNumberDialog(const BoundedNumberEntry &entry, std::function<void(double)> apply,
                        QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *validateButton() const { return m_validate; }

private:
    void validate();

    BoundedNumberEntry m_entry;
    std::function<void(double)> m_apply;
    QLineEdit *m_field = nullptr;
    QPushButton *m_validate = nullptr;
};

// Opens the entry window-modally without blocking; deleted when closed.
BoundedNumberDialog *showBoundedNumberDialog(QWidget *parent, const BoundedNumberEntry &entry,
                                             std::function<void(double)> apply);

} // namespace zoz::endurance
