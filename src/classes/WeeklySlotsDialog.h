#pragma once

#include "domain/school/ScheduleSlot.h"

#include <QDialog>
#include <QFuture>
#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::classes {

class ClassSettingsNotifier;

// "Créneaux horaires": the weekly slots of the notifier's class as editable entries. "Valider les
// créneaux" checks them against the other classes and each other, asks on a finding, then
// replaces the class's slots and closes with a snack bar over its parent.
class WeeklySlotsDialog : public QDialog
{
    Q_OBJECT
public:
    // The seven days the editor offers.
    static const QStringList &dayChoices();

    WeeklySlotsDialog(ClassSettingsNotifier *notifier, const QList<data::ScheduleSlot> &entries,
                      QWidget *parent);

    const QList<data::ScheduleSlot> &entries() const { return m_entries; }
    std::optional<QString> error() const { return m_error; }
    QLabel *errorLabel() const { return m_errorLabel; }

    void addEntry();
    void removeEntry(int index);
    void setDay(int index, const QString &day);
    void setTimes(int index, const QString &start, const QString &end);

    // "Valider les créneaux"; completes when the editor closed or stayed open.
    QFuture<void> validate();

private:
    void renderEntries();
    void renderError();
    QFuture<void> store();

    ClassSettingsNotifier *m_notifier;
    QList<data::ScheduleSlot> m_entries;
    std::optional<QString> m_error;
    QLabel *m_errorLabel = nullptr;
    QVBoxLayout *m_list = nullptr;
    bool m_busy = false;
};

// Reads the class's slots, then shows the editor over anchor.
QFuture<void> editWeeklySlots(QWidget *anchor, ClassSettingsNotifier *notifier);

} // namespace zoz::classes
