#pragma once

#include "app/widgets/AppIcons.h"
#include "app/widgets/StudentGridDelegate.h"

#include <QColor>
#include <QHeaderView>
#include <QPointer>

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
    // The bilan's look by default.
    struct Look
    {
        int badgeSize = 26;
        int badgeFont = 11;
        QColor boy = QColor(0x00, 0x57, 0xFF);
        int chipWidth = 64;
        QColor chipFill = QColor(0xE7, 0xF5, 0xFF);
        app::AppIcon chipIcon = app::AppIcon::trophy;
        QColor chipInk = QColor(0x19, 0x71, 0xC2);
        QString chipText = QStringLiteral("Bilan");
        int chipTextInset = 24;
        QColor nameInk = QColor(0x1E, 0x29, 0x3B);
        QColor groupInk = QColor(0x0F, 0x76, 0x6E);
        QColor line = QColor(0xE2, 0xE8, 0xF0); // under each row
        QColor rightLine = line;                // along the column
        int rightLineWidth = 1;
    };
    // The diagnostic's "Profil" chip on teal.
    static Look diagnosticLook();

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

// The names column over the model's rows (each with a student).
template <class Model>
InterpretationNameColumn *nameColumnOf(Model *model, const InterpretationNameColumn::Look &look)
{
    return new InterpretationNameColumn(
        look, [model = QPointer<Model>(model)](int row) -> const data::StudentRecord * {
            return model && row < model->rows().size() ? &model->rows().at(row).student : nullptr;
        });
}

// The header row over the model's columns, each painted by paint(column, painter, rect).
template <class Model, class Column>
InterpretationColumnHeader *columnHeaderOf(Model *model,
                                           void (*paint)(const Column &, QPainter *, const QRect &))
{
    return new InterpretationColumnHeader(
        [model = QPointer<Model>(model), paint](QPainter *painter, const QRect &rect, int column) {
            if (model && column >= 0 && column < model->gridColumns().size())
                paint(model->gridColumns().at(column), painter, rect);
        });
}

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
