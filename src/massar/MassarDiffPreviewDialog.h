#pragma once

#include "domain/massar/MassarClassDiff.h"
#include "domain/massar/MassarClassSheet.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QPushButton;

namespace zoz::massar {

// One group card of the preview: its title, count, line and the names shown as chips.
struct DiffGroupView
{
    QString title;
    int count = 0;
    QString line;
    QStringList names;
};

// The four groups of a difference as the preview shows them: kept, transferred, newcomers,
// struck off.
QList<DiffGroupView> diffGroupViews(const MassarClassDiff &diff);

// "Mise à jour différentielle Massar": the sheet's class box, the warning for another class's
// sheet, the four group cards; accepted by "Confirmer la mise à jour".
class MassarDiffPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    MassarDiffPreviewDialog(const MassarClassSheet &sheet, const MassarClassDiff &diff,
                            const std::optional<QString> &warning = std::nullopt, QWidget *parent = nullptr);

    QPushButton *confirmButton() const { return m_confirm; }

private:
    QPushButton *m_confirm = nullptr;
};

} // namespace zoz::massar
