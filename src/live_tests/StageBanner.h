#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace zoz::livetests {

// The banner of a completed stage, over the board: it grows from 85 % to full size in 280 ms
// with an overshooting ease-out, and lets clicks through to the tiles beneath.
class StageBanner : public QWidget
{
    Q_OBJECT
public:
    explicit StageBanner(QWidget *parent = nullptr);

    // n completed stages, with the shuttles and metres at the current time.
    void showStage(int stage, int laps, int metres);
    QString title() const;
    QString pill() const;
    QString line() const;
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *m_title;
    QLabel *m_pill;
    QLabel *m_line;
    QVariantAnimation *m_grow;
    double m_scale = 1.0;
    int m_stage = -1;
};

} // namespace zoz::livetests
