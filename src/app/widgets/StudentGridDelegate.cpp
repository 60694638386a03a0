/*
 * Makes the cell editors of a grid and carries text between them and the model. The entry kind
 * picks the widget, and the later steps tell the two sorts apart by qobject_cast. Text goes back
 * through the model's setData(), which does the checking, while eventFilter() turns Enter and the
 * arrows into commit, close and a row step.
 */
#include "app/widgets/StudentGridDelegate.h"

#include "app/widgets/StudentGridModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace zoz::app {

QWidget *StudentGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    // Every kind other than Choice gets the line edit.
    if (index.data(StudentGridModel::EntryKindRole).toInt() == int(GridEntryKind::Choice)) {
        auto *box = new QComboBox(parent);
        box->addItems(index.data(StudentGridModel::ChoicesRole).toStringList());
        editor = box;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        // The model hands the alignment over as an int; using it keeps the text in place when the
        // editor opens.
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        editor = line;
    }
    editor->setAccessibleName(index.data(Qt::AccessibleTextRole).toString());
    return editor;
}

void StudentGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // findText() gives -1 for a text that is not in the list, and the box then shows no choice
    // instead of the first one.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        box->setCurrentIndex(box->findText(text));
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
}

void StudentGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor))
        model->setData(index, box->currentText(), Qt::EditRole);
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

bool StudentGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The arrows leave the cell only from a line edit; in a combo box they still move through
        // the choices.
        const bool isLine = qobject_cast<QLineEdit *>(editor) != nullptr;
        int step = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            step = (key->modifiers() & Qt::ShiftModifier) ? -1 : 1;
        else if (isLine && key->key() == Qt::Key_Up)
            step = -1;
        else if (isLine && key->key() == Qt::Key_Down)
            step = 1;
        if (step != 0) {
            // Committed and closed at once (Qt's own Enter waits a turn of the event loop), so the
            // view moves from a closed editor.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            Q_EMIT rowStepRequested(step);
            // The key is used up here, so the base class does not commit and close a second time.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace zoz::app
