#pragma once

#include "domain/athletics/CustomScaleTiers.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zoz::athletics {

// "⚡ Paliers Automatiques": regular tiers from a performance range, a points range and a count.
// "Générer les paliers" emits generate() with the fields; the editor closes the dialog when the
// fields give tiers.
class AutoTiersDialog : public QDialog
{
    Q_OBJECT
public:
    AutoTiersDialog(const QString &measureType, QWidget *parent = nullptr);

    AutoTierFields fields() const;
    QLineEdit *field(int index) const { return m_fields[index]; } // min, max, points min, max, count
    QCheckBox *reverseBox() const { return m_reverse; }
    QPushButton *generateButton() const { return m_generate; }

Q_SIGNALS:
    void generate(const zoz::athletics::AutoTierFields &fields);

private:
    QLineEdit *m_fields[5] = {};
    QCheckBox *m_reverse = nullptr;
    QPushButton *m_generate = nullptr;
};

} // namespace zoz::athletics
