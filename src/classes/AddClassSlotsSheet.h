#pragma once

#include "classes/TimetableNotifier.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::classes {

// "Ajouter une classe & séances": an existing class of the year or a new one (name, level),
// its colour and its weekly slots. Starts with two slots, Lundi 08:30–09:30 and Jeudi 10:30–11:30.
class AddClassSlotsSheet : public QWidget
{
    Q_OBJECT
public:
    explicit AddClassSlotsSheet(const QList<data::Classroom> &classrooms, QWidget *parent = nullptr);

    NewClassSlots request() const;
    QComboBox *classBox() const { return m_classBox; }
    QLineEdit *nameField() const { return m_name; }
    QComboBox *levelBox() const { return m_level; }
    int slotCount() const { return int(m_slots.size()); }
    // The day, start and end drop-downs of slot index (from 0).
    QComboBox *slotBox(int index, int part) const;
    void addSlot(const QString &day, const QString &start, const QString &end);
    void removeSlot(int index);

Q_SIGNALS:
    void saveRequested(const zoz::classes::NewClassSlots &request);

private:
    void chooseClass(int index);
    void chooseColor(const QString &hex);
    void renderSlots();

    QList<data::Classroom> m_classrooms;
    std::optional<qint64> m_chosen;
    QString m_colorHex;
    QList<data::ScheduleSlot> m_slots;

    QComboBox *m_classBox = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_level = nullptr;
    app::ChoiceGroup *m_colors = nullptr;
    QVBoxLayout *m_slotLayout = nullptr;
    QList<QList<QComboBox *>> m_slotBoxes;
};

} // namespace zoz::classes
