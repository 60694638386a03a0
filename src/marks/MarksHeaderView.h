#pragma once

#include <QHeaderView>

class QTableView;

namespace zoz::marks {

// The headers of the marks tables. On top, adjacent columns whose headerData(kGroupRole) holds
// the same text share one grouped label above their own; on the side, a student's avatar
// (headerData(Qt::DecorationRole), a QPixmap drawn at its own size) before his name.
class MarksHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kGroupRole = Qt::UserRole + 40;

    explicit MarksHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    // Puts both headers on a students grid, with the grid's own section sizes.
    static void install(QTableView *view);

    // The first and last column of the group that holds a column; none when it has no group.
    std::pair<int, int> groupSpan(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString groupOf(int logicalIndex) const;
    QPixmap avatarOf(int logicalIndex) const;
    int groupHeight() const;
};

} // namespace zoz::marks
