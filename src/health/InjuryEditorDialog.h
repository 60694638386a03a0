#pragma once

#include "domain/health/BodyZone.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::health {

// The sheet in which an injury of one zone is declared, changed or deleted: its kind (one always
// chosen) and an optional note.
class InjuryEditorDialog : public QWidget
{
    Q_OBJECT
public:
    InjuryEditorDialog(const BodyZone &zone, const std::optional<BodyInjury> &existingInjury,
                       std::function<void(const BodyInjury &)> onSave, std::function<void()> onDelete,
                       QWidget *parent = nullptr);

    QString selectedKind() const { return m_selectedKind; }
    // The injury "Enregistrer la lésion" hands over.
    BodyInjury injury() const;

    QLineEdit *noteField() const { return m_note; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    BodyZone m_zone;
    QString m_selectedKind;
    app::ChoiceGroup *m_kinds = nullptr;
    QLineEdit *m_note = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace zoz::health
