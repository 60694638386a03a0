/*
 * Names a combo box and turns a selection made in its list by accessibility into a real choice.
 * The two overloads call each other: the one taking a name builds a hidden label and hands it to
 * the one taking a label, which does the wiring.
 */
#include "app/widgets/ComboChoices.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>

namespace zoz::app {

void makeComboAccessible(QComboBox *box, QLabel *label)
{
    if (!box)
        return;
    // The overload comes back with a label, which ends the recursion; without a parent it could
    // make none and the two would call each other endlessly.
    if (!label && !box->accessibleName().isEmpty() && box->parentWidget()) {
        makeComboAccessible(box, box->accessibleName());
        return;
    }
    if (label) {
        label->setBuddy(box);
        QString name = label->text().remove(u'&').trimmed();
        // Marks are peeled off one at a time: "Classe *:" becomes "Classe *", then "Classe".
        while (name.endsWith(u'*') || name.endsWith(u':'))
            name = name.chopped(1).trimmed();
        if (box->accessibleName().isEmpty())
            box->setAccessibleName(name);
    }
    // The connection watches the selection model present now, so the box needs its final model and
    // view before this call.
    QAbstractItemView *list = box->view();
    if (!list || !list->selectionModel())
        return;
    // The mouse and the keys move the list's current item with its selection; an accessibility
    // client's "toggle" selects an item without making it current: that one is a choice.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, box,
                     [box, list](const QItemSelection &selected) {
                         if (selected.indexes().isEmpty())
                             return;
                         const QModelIndex chosen = selected.indexes().constFirst();
                         if (chosen == list->currentIndex() || chosen.parent() != box->rootModelIndex())
                             return;
                         box->hidePopup();
                         box->setCurrentIndex(chosen.row());
                         // setCurrentIndex() does not emit the activated signals, so they are sent
                         // by hand.
                         Q_EMIT box->activated(chosen.row());
                         Q_EMIT box->textActivated(box->itemText(chosen.row()));
                     });
}

void makeComboAccessible(QComboBox *box, const QString &name)
{
    if (!box)
        return;
    box->setAccessibleName(name);
    QLabel *label = nullptr;
    if (QWidget *parent = box->parentWidget()) {
        label = new QLabel(name, parent);
        label->setTextFormat(Qt::PlainText);
        label->setVisible(false);
    }
    makeComboAccessible(box, label);
}

} // namespace zoz::app
