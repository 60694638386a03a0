#pragma once

#include <QHeaderView>
#include <QPointer>

namespace zoz::interpretation {

class DiagnosticTableModel;

// The level columns' header, 56 high: the label centred on at most two lines, on the tint of its
// kind (plain, mean, global).
class DiagnosticColumnHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    explicit DiagnosticColumnHeaderView(DiagnosticTableModel *model, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QPointer<DiagnosticTableModel> m_model;
};

// The frozen student column: the number badge (pink for a girl; the row's position + 1 without a
// number), the name with the group under it, and the "Profil" button (its icon alone when narrow).
// A click anywhere on it opens the student's sheet.
class DiagnosticNameColumn : public QHeaderView
{
    Q_OBJECT
public:
    explicit DiagnosticNameColumn(DiagnosticTableModel *model, QWidget *parent = nullptr);
    void setNarrow(bool narrow);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QPointer<DiagnosticTableModel> m_model;
    bool m_narrow = false;
};

} // namespace zoz::interpretation
