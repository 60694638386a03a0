#pragma once

#include <QHeaderView>

namespace zoz::diagnostic {

class DiagnosticTableModel;

// The headers of the diagnostic grid. A criterion's descriptor columns share one band on top
// (38 high) with its "INDIV" or "COLL" badge and its label; below, each column shows its
// descriptor's label on at most two lines, and a thick dark edge closes each criterion. The gym
// grid's column groups share their first line the same way. Other columns keep their two lines.
class DiagnosticColumnHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kBand = 38;

    explicit DiagnosticColumnHeader(DiagnosticTableModel *model, QWidget *parent = nullptr);

    // The first and last column that share the given column's band.
    std::pair<int, int> bandSpan(int column) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DiagnosticTableModel *m_model;
};

} // namespace zoz::diagnostic
