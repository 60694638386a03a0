#pragma once

#include "app/widgets/AppIcons.h"
#include "app/widgets/StudentGridDelegate.h"

#include <QColor>
#include <QHeaderView>

#include <functional>

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::interpretation {

// The level columns' header, 56 high; each screen paints its sections (painter saved and
// restored around it).
class InterpretationColumnHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    using SectionPainter = std::function<void(QPainter *painter, const QRect &rect, int column)>;
    explicit InterpretationColumnHeader(SectionPainter paint, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    SectionPainter m_paint;
};

// A column's title in the box: bold 11 px, whole words on up to three lines.
void paintColumnTitle(QPainter *painter, const QRect &box, const QString &title, const QColor &ink);

// The frozen names column: the number badge (pink for a girl; the row's position + 1 without a
// number), the name with the group under it, and the chip (its icon alone when narrow). A click
// anywhere on it opens the student's card.
class InterpretationNameColumn : public QHeaderView
{
    Q_OBJECT
public:
    struct Look
    {
        int badgeSize = 26;
        int badgeFont = 11;
        QColor boy;
        int chipWidth = 64;
        QColor chipFill;
        app::AppIcon chipIcon = app::AppIcon::trophy;
        QColor chipInk;
        QString chipText;
        int chipTextInset = 24;
        QColor nameInk;
        QColor groupInk;
        QColor line;      // under each row
        QColor rightLine; // along the column
        int rightLineWidth = 1;
    };
    // The student of a row, null past the rows.
    using StudentAt = std::function<const data::StudentRecord *(int row)>;
    InterpretationNameColumn(Look look, StudentAt student, QWidget *parent = nullptr);
    void setNarrow(bool narrow);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    Look m_look;
    StudentAt m_student;
    bool m_narrow = false;
};

// Paints a cell's parts (InterpretationTableModel::PartsRole) side by side: badges on their fill,
// plain texts centred.
class InterpretationCellDelegate : public app::StudentGridDelegate
{
    Q_OBJECT
public:
    using app::StudentGridDelegate::StudentGridDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace zoz::interpretation
