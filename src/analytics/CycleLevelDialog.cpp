/*
 * Asks the user for one school level and hands it back as an optional string. The constructor
 * builds one button per entry of the list, and the index of the pressed one leads through m_levels
 * to m_chosen, which is set before the dialog is accepted. choose wraps creation, the modal run
 * and deletion.
 */
#include "analytics/CycleLevelDialog.h"

#include "app/widgets/ChoiceGroup.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zoz::reports {

CycleLevelDialog::CycleLevelDialog(const QStringList &levels, QWidget *parent)
    : QDialog(parent)
    , m_levels(levels)
    , m_choices(new app::ChoiceGroup(this))
{
    setWindowTitle(QStringLiteral("Sélectionner le niveau scolaire"));
    setAccessibleName(windowTitle());
    auto *layout = new QVBoxLayout(this);
    auto *intro =
        new QLabel(QStringLiteral("Plusieurs niveaux scolaires sont configurés. Choisissez le niveau "
                                  "cible pour le rapport :"),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    const QIcon school = style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (const QString &level : levels) {
        auto *line = new QPushButton(school, level, this);
        line->setAccessibleName(level);
        QFont bold = line->font();
        bold.setBold(true);
        line->setFont(bold);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // pick a level.
        line->setAutoDefault(false);
        m_choices->addButton(line);
        layout->addWidget(line);
    }
    // The id serves as an index into m_levels, so the buttons must be added in list order.
    connect(m_choices, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id < 0 || id >= m_levels.size())
            return;
        m_chosen = m_levels.at(id);
        accept();
    });
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

std::optional<QString> CycleLevelDialog::choose(QWidget *parent, const QStringList &levels)
{
    // exec runs a nested event loop in which the parent may be destroyed along with the dialog;
    // the QPointer then turns null, nothing is deleted twice and the answer is none.
    QPointer<CycleLevelDialog> dialog = new CycleLevelDialog(levels, parent);
    const int code = dialog->exec();
    std::optional<QString> chosen;
    if (dialog) {
        if (code == QDialog::Accepted)
            chosen = dialog->chosenLevel();
        delete dialog.data();
    }
    return chosen;
}

} // namespace zoz::reports
