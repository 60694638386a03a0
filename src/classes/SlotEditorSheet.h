#pragma once

#include "classes/TimetableNotifier.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace zoz::classes {

// "Modifier la séance : …": day, start, end and the class colour of one stored slot. The values
// live in the sheet; a time the lists do not offer is kept until another one is picked.
class SlotEditorSheet : public QWidget
{
    Q_OBJECT
public:
    explicit SlotEditorSheet(const TimetableRow &row, QWidget *parent = nullptr);

    const SlotEdit &edit() const { return m_edit; }
    QComboBox *dayBox() const { return m_day; }
    QComboBox *startBox() const { return m_start; }
    QComboBox *endBox() const { return m_end; }
    QPushButton *saveButton() const { return m_save; }

Q_SIGNALS:
    void saveRequested(const zoz::classes::SlotEdit &edit);

private:
    SlotEdit m_edit;
    QComboBox *m_day = nullptr;
    QComboBox *m_start = nullptr;
    QComboBox *m_end = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace zoz::classes
