/*
 * Builds the window that asks which class a student should move to, and hands the answer back
 * without moving anyone itself. The constructor keeps a copy of the candidate classes and fills
 * the combo box from the same list in the same order, so a combo index is also an index into that
 * copy. The confirm button only accepts the dialog; chosen() turns the current index back into a
 * class summary.
 */
#include "classes/TransferStudentDialog.h"

#include "app/widgets/ComboChoices.h"
#include "app/widgets/DialogButtons.h"
#include "classes/ManageStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::classes {

TransferStudentDialog::TransferStudentDialog(const data::StudentRecord &student, const QString &className,
                                             const QString &level,
                                             const QList<data::ClassroomSummary> &candidates, QWidget *parent)
    : QDialog(parent)
    , m_candidates(candidates)
{
    setWindowTitle(QStringLiteral("Transférer l'élève"));
    setAccessibleName(QStringLiteral("Transférer l'élève"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(plainLabel(QStringLiteral("⇄ Transférer l'élève"),
                                 QStringLiteral("font-size: 17px; font-weight: 800;"), this));
    // A missing number and one made of spaces both show as "-". Any other number is shown as
    // stored, since the trim serves the test only.
    const QString numero =
        student.numero && !student.numero->trimmed().isEmpty() ? *student.numero : QStringLiteral("-");
    layout->addWidget(plainLabel(QStringLiteral("Élève : ") + student.name + QStringLiteral(" (N° ") +
                                     numero + QStringLiteral(", ") + className +
                                     QStringLiteral(")\nNiveau scolaire : ") + level,
                                 QStringLiteral("font-size: 13px;"), this));
    QLabel *choiceLabel = plainLabel(QStringLiteral("Choisir la classe de destination :"),
                                     QStringLiteral("font-weight: 700;"), this);
    layout->addWidget(choiceLabel);
    m_choice = new QComboBox(this);
    m_choice->setAccessibleName(QStringLiteral("Choisir la classe de destination"));
    app::makeComboAccessible(m_choice, choiceLabel);
    // Items go in unsorted and unfiltered, because chosen() looks classes up by position: the
    // third item must be m_candidates[2].
    for (const data::ClassroomSummary &c : candidates)
        m_choice->addItem(c.name + QStringLiteral(" (") + c.level + QStringLiteral(")"));
    layout->addWidget(m_choice);
    layout->addWidget(plainLabel(
        QStringLiteral(
            "🛡 Conservation intégrale des données : Biométrie, tests physiques, évaluations de cycle, "
            "absences et carnet médical sont intégralement préservés et associés à la classe cible."),
        QStringLiteral("background: #FEF3C7; color: #92400E; border: 1px solid #F59E0B; border-radius: 8px;"
                       " padding: 8px; font-size: 12px;"),
        this));
    m_confirm = new QPushButton(QStringLiteral("✓ Confirmer le transfert"), this);
    m_confirm->setAccessibleName(QStringLiteral("Confirmer le transfert"));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #3F51B5; color: white; }"));
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(app::dialogButtons(this, m_confirm));
}

data::ClassroomSummary TransferStudentDialog::chosen() const
{
    // The index is -1 while the combo box is empty; value(0) then gives a default-built summary
    // instead of reading outside the list.
    const int index = m_choice->currentIndex();
    return index >= 0 && index < m_candidates.size() ? m_candidates.at(index) : m_candidates.value(0);
}

} // namespace zoz::classes
