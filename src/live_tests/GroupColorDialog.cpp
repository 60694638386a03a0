/*
 * Builds a colour picker from fixed swatches and a hue slider, and reports the pick through one
 * signal. Swatches and the apply button both end in choose(), which emits the colour and then
 * accepts the dialog; the close button rejects it without emitting. The slider only changes the
 * preview that showHue() paints, using the same customColour() as the apply button, so the colour
 * shown is the one reported.
 */
#include "live_tests/GroupColorDialog.h"

#include "app/widgets/FlowLayout.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::livetests {

namespace {

struct SwatchList
{
    const char *heading;
    // Plain RGB without alpha; the constructor adds it. Each list needs exactly 12 entries, since
    // a shorter one would be padded with zeros and show black swatches.
    quint32 colours[12];
};

const SwatchList kLists[] = {
    {"👕 Couleurs Dossards & Sports :",
     {0x1E88E5, 0x43A047, 0xFB8C00, 0xE53935, 0x8E24AA, 0x00ACC1, 0xFFB300, 0xD81B60, 0x3949AB, 0x00897B,
      0x7CB342, 0xF4511E}},
    {"⚡ Teintes Vives & Haute Visibilité :",
     {0x00E676, 0xFF1744, 0x2979FF, 0xFF9100, 0xE040FB, 0x00E5FF, 0xFFEA00, 0x76FF03, 0x651FFF, 0xFF5252,
      0x1DE9B6, 0xFF4081}},
    {"🛡️ Teintes Profondes & Contrastées :",
     {0x0D47A1, 0x1B5E20, 0xBF360C, 0xB71C1C, 0x4A148C, 0x006064, 0xE65100, 0x880E4F, 0x37474F, 0x4E342E,
      0x2E7D32, 0x283593}},
};

// The 18px radius is half the swatches' fixed 36px side, which makes them round. Changing one
// means changing the other.
QString discStyle(const QColor &colour, const QString &rim, int width)
{
    return QStringLiteral(
               "QToolButton { background:%1; border:%2px solid %3; border-radius:18px; color:white; "
               "font-weight:bold; }")
        .arg(colour.name())
        .arg(width)
        .arg(rim);
}

} // namespace

quint32 GroupColorDialog::customColour(int hue)
{
    // The clamp limits hue to 0..360 and the modulo turns 360 into 0, so both slider ends give the
    // same red. A hue of 120 becomes 0.333, a green.
    return QColor::fromHsvF(float(std::clamp(hue, 0, 360) % 360) / 360.0f, 0.85f, 0.9f).rgba();
}

int GroupColorDialog::hueOf(quint32 argb)
{
    // Qt returns -1 as the hue of a grey, which is outside the slider's range. 0x1E88E5 gives 208;
    // its saturation and value are lost, so applying that hue again gives a slightly different
    // blue.
    const int hue = QColor::fromRgba(argb).hsvHue();
    return hue < 0 ? 0 : hue;
}

GroupColorDialog::GroupColorDialog(const QString &groupName, quint32 current, QWidget *parent)
    : QDialog(parent)
{
    const QString title = QStringLiteral("Couleur pour ") + groupName + QStringLiteral(" 🎨");
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *disc = new QLabel(this);
    disc->setFixedSize(22, 22);
    disc->setStyleSheet(QStringLiteral("background:%1; border:2px solid white; border-radius:11px;")
                            .arg(QColor::fromRgba(current).name()));
    titleRow->addWidget(disc);
    auto *titleLabel = new QLabel(title, this);
    // The group's name is part of the title, so markup in it must be shown as typed.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px;"));
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    for (const SwatchList &list : kLists) {
        bodyLayout->addWidget(new QLabel(QString::fromUtf8(list.heading), body));
        auto *flowHost = new QWidget(body);
        auto *flow = new app::FlowLayout(flowHost, 8);
        for (quint32 rgb : list.colours) {
            // Makes the swatch opaque: 0x1E88E5 becomes 0xFF1E88E5, the form that is both compared
            // with current and emitted.
            const quint32 argb = 0xFF000000 | rgb;
            const QColor colour = QColor::fromRgba(argb);
            auto *swatch = new QToolButton(flowHost);
            swatch->setFixedSize(36, 36);
            swatch->setAccessibleName(colour.name().toUpper());
            swatch->setToolTip(swatch->accessibleName());
            // The whole value is compared, alpha included, so current must be opaque to match. A
            // custom colour outside the lists leaves every swatch unmarked.
            const bool marked = argb == current;
            swatch->setText(marked ? QStringLiteral("✓") : QString());
            swatch->setCheckable(true);
            swatch->setChecked(marked);
            swatch->setStyleSheet(marked ? discStyle(colour, QStringLiteral("black"), 3)
                                         : discStyle(colour, QStringLiteral("white"), 2));
            connect(swatch, &QToolButton::clicked, this, [this, argb] { choose(argb); });
            flow->addWidget(swatch);
            m_swatches.append(swatch);
        }
        bodyLayout->addWidget(flowHost);
    }
    auto *customRow = new QHBoxLayout;
    customRow->addWidget(new QLabel(QStringLiteral("+ Couleur sur-mesure"), body), 1);
    m_apply = new QPushButton(QStringLiteral("Appliquer"), body);
    // m_hue is created a few lines below; the lambda reads it only on a click, when it already
    // exists.
    connect(m_apply, &QPushButton::clicked, this, [this] { choose(customColour(m_hue->value())); });
    customRow->addWidget(m_apply);
    bodyLayout->addLayout(customRow);
    m_hue = new QSlider(Qt::Horizontal, body);
    m_hue->setRange(0, 360);
    m_hue->setAccessibleName(QStringLiteral("Teinte"));
    // Set before the connection, so this doesn't trigger showHue(); the explicit call at the end
    // of the constructor paints the first preview, even for hue 0, where the value wouldn't
    // change.
    m_hue->setValue(hueOf(current));
    connect(m_hue, &QSlider::valueChanged, this, &GroupColorDialog::showHue);
    bodyLayout->addWidget(m_hue);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    showHue();
    resize(420, 520);
}

void GroupColorDialog::showHue()
{
    const QColor colour = QColor::fromRgba(customColour(m_hue->value()));
    m_apply->setStyleSheet(
        QStringLiteral("QPushButton { background:%1; color:white; border-radius:8px; padding:6px 14px; }")
            .arg(colour.name()));
    m_hue->setStyleSheet(
        QStringLiteral("QSlider::sub-page:horizontal { background:%1; }").arg(colour.name()));
}

void GroupColorDialog::choose(quint32 argb)
{
    // Emitted before accept(), so directly connected receivers have the colour by the time the
    // dialog finishes.
    Q_EMIT colourChosen(argb);
    accept();
}

} // namespace zoz::livetests
