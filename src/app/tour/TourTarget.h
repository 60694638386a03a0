#pragma once

#include <QWidget>

namespace zoz::app {

// Wraps one control that a guided tour or showcase can point at, with the step's key and
// description. Without a tour host above it, it only shows its child.
class TourTarget : public QWidget
{
    Q_OBJECT
public:
    // The property a tour host sets on itself so that the targets inside it find it.
    static constexpr const char *kHostProperty = "zozTourHost";

    TourTarget(const QString &key, const QString &description, QWidget *child, QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    const QString &description() const { return m_description; }
    QWidget *child() const { return m_child; }
    // The nearest ancestor marked as a tour host, or null.
    QWidget *host() const;

private:
    QString m_key;
    QString m_description;
    QWidget *m_child;
};

} // namespace zoz::app
