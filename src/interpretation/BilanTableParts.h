#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

#include "app/widgets/StudentGridDelegate.h"

namespace zoz::interpretation {

class BilanTableModel;

// The level block's header: the column's title on the first row (30 high), its TB / TD parts
// on the second (26 high).
class BilanColumnHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    explicit BilanColumnHeader(BilanTableModel *model, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QPointer<BilanTableModel> m_model;
};

// The frozen names column: the number badge (pink for a girl), the name, the group under it and
// the "Bilan" chip (its icon alone when narrow). A click anywhere on it opens the student's card.
class BilanNameHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit BilanNameHeader(BilanTableModel *model, QWidget *parent = nullptr);
    void setNarrow(bool narrow);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QPointer<BilanTableModel> m_model;
    bool m_narrow = false;
};

// Paints a cell's parts side by side: badges on their fill, plain texts centred.
class BilanCellDelegate : public app::StudentGridDelegate
{
    Q_OBJECT
public:
    using app::StudentGridDelegate::StudentGridDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace zoz::interpretation
