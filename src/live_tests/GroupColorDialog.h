#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QSlider;
class QToolButton;

namespace zoz::livetests {

// "Couleur pour {group} 🎨": 36 swatches in three lists and a custom colour from a hue slider.
// A swatch or "Appliquer" reports the colour and closes; "Fermer" changes nothing.
class GroupColorDialog : public QDialog
{
    Q_OBJECT
public:
    GroupColorDialog(const QString &groupName, quint32 current, QWidget *parent = nullptr);

    // Hue, saturation 0.85, value 0.9, opaque.
    static quint32 customColour(int hue);
    // The hue of a colour in degrees, 0 for a grey.
    static int hueOf(quint32 argb);

    QList<QToolButton *> swatches() const { return m_swatches; }
    QSlider *hueSlider() const { return m_hue; }
    QPushButton *applyButton() const { return m_apply; }

Q_SIGNALS:
    void colourChosen(quint32 argb);

private:
    void choose(quint32 argb);
    void showHue();

    QList<QToolButton *> m_swatches;
    QSlider *m_hue = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace zoz::livetests
