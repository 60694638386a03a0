#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace zoz::physicaltests {

// A radar of values on the fixed 1.0 to 4.0 scale: one axis per quality, four rings, the
// student's shape in blue and an optional class shape in orange.
class ProfileRadar : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileRadar(QWidget *parent = nullptr);

    // Values already limited to 1.0..4.0, one per axis.
    void setShapes(const QStringList &axes, const QList<double> &student,
                   const std::optional<QList<double>> &classMean);
    const QList<double> &studentValues() const { return m_student; }
    bool drawsClassMean() const { return m_classMean.has_value(); }

    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_axes;
    QList<double> m_student;
    std::optional<QList<double>> m_classMean;
};

} // namespace zoz::physicaltests
