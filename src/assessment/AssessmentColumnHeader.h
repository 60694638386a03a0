#pragma once

#include <QHeaderView>

namespace zoz::assessment {

class AssessmentTableModel;

// The score headers of the summative grid. A criterion's columns share one band on top with its
// chip ("MOTEUR", "INDIV" blue, "COLL" orange) and label; below, each column shows its
// sub-criterion's label and a points chip, and a thick dark border closes each criterion. Other
// columns keep their two-line text.
class AssessmentColumnHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kCriterionBand = 38;
    static constexpr int kPointsRow = 20;

    explicit AssessmentColumnHeader(AssessmentTableModel *model, QWidget *parent = nullptr);

    // The first and last column of the criterion whose column is given.
    std::pair<int, int> criterionSpan(int column) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    AssessmentTableModel *m_model;
};

} // namespace zoz::assessment
