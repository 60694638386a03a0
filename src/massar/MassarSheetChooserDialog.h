#pragma once

#include "domain/massar/MassarClassSheet.h"

#include <QDialog>
#include <QList>

#include <optional>

class QPushButton;

namespace zoz::massar {

// "Choisir la feuille de la classe": one entry per sheet in workbook order (class name, "<n>
// élèves · <niveau>"); an entry closes the dialog with its sheet, "Annuler" with none.
class MassarSheetChooserDialog : public QDialog
{
    Q_OBJECT
public:
    MassarSheetChooserDialog(const QList<MassarClassSheet> &sheets, QWidget *parent = nullptr);

    std::optional<int> chosenIndex() const { return m_chosen; }
    QList<QPushButton *> entries() const { return m_entries; }

private:
    std::optional<int> m_chosen;
    QList<QPushButton *> m_entries;
};

} // namespace zoz::massar
