#pragma once

#include <QAbstractButton>

namespace zoz::gymnastics {

// One checkable option of a choice: a radio mark, a bold title and a wrapped text under it.
// Checked, it is drawn in purple with a thicker border and a light tint.
class GymModeTile : public QAbstractButton
{
    Q_OBJECT
public:
    GymModeTile(const QString &title, const QString &text, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &description() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(int width, int top, int height) const;

    QString m_title;
    QString m_text;
};

} // namespace zoz::gymnastics
