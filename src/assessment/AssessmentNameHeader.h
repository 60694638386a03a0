#pragma once

#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>

namespace zoz::assessment {

class NameRowSource;

// The name column of an evaluation grid (summative and diagnostic), painted row by row: the avatar when
// photos are shown, the status badge, the group chip, the number and name, and the "Évaluer" button. Only
// that button reacts to a tap.
class AssessmentNameHeader : public QHeaderView
{
    Q_OBJECT
public:
    // rows is the model itself, seen as the rows it names.
    AssessmentNameHeader(QAbstractItemModel *model, const NameRowSource *rows, QWidget *parent = nullptr);

    // The row's "Évaluer" button, in the header's coordinates.
    QRect evaluateButtonRect(int row) const;

Q_SIGNALS:
    void evaluateRequested(int row);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPixmap avatarOf(int row) const;

    QPointer<QAbstractItemModel> m_model;
    const NameRowSource *m_rows;
    mutable QHash<QString, QPixmap> m_avatars; // by student id and photo
};

} // namespace zoz::assessment
