#pragma once

#include "classes/ClassColorPalette.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace zoz::classes {

// One colour of the class forms: a disc in the palette's colour; the chosen one gets a blue
// ring, a soft shadow and a check mark. The chosen one is the checked one.
class ColorSwatch : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 38;

    explicit ColorSwatch(const ClassColorPalette &palette, QWidget *parent = nullptr);

    const ClassColorPalette &palette() const { return m_palette; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override { return {kSize + 8, kSize + 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(bool selected);

    ClassColorPalette m_palette;
    qreal m_progress = 0; // 0 plain, 1 chosen
    QVariantAnimation *m_animation;
};

} // namespace zoz::classes
