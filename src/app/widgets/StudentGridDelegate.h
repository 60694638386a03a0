#pragma once

#include <QStyledItemDelegate>

namespace zoz::app {

// The editors of a student grid, chosen from the cell's entry kind: a line edit for numbers and
// texts (the model checks what was typed), a list for choices. Enter and the up and down arrows
// commit the entry and ask the view to move to another student (rowStep -1 or +1).
class StudentGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

Q_SIGNALS:
    void rowStepRequested(int rowStep);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace zoz::app
