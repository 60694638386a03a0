#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::association {

// One choice among a few texts drawn as chips that wrap over lines; the choice follows the
// checked chip, so a click and a screen reader's toggle choose alike.
class ChipChoice : public QWidget
{
    Q_OBJECT
public:
    // prefix goes before each chip's accessible name ("Sport Football").
    explicit ChipChoice(const QString &prefix, QWidget *parent = nullptr);

    // The chips' texts (labels) and what each stands for (values, the labels when empty).
    void setOptions(const QStringList &labels, const QStringList &values = {});
    // Shows value chosen; reports nothing.
    void setCurrentValue(const QString &value);
    QString currentValue() const;
    QAbstractButton *chip(const QString &value) const;
    int count() const { return int(m_values.size()); }

Q_SIGNALS:
    void chosen(const QString &value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_prefix;
    QStringList m_values;
    QList<QAbstractButton *> m_chips;
    app::ChoiceGroup *m_group = nullptr;
};

} // namespace zoz::association
