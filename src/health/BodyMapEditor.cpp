/*
 * Shows a list of injuries on a body map and as removable chips, and lets the user edit one zone
 * at a time in a bottom sheet. The map, the counter and the chips are all refreshed by render()
 * from m_injuries and m_side. Edits run the other way: a save, a removal in the sheet or a click
 * on a chip's cross works out a new list and passes it to m_onChanged, leaving m_injuries as it
 * is. The owner has to hand the accepted list back through setInjuries() for the change to appear.
 */
#include "health/BodyMapEditor.h"

#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"
#include "domain/school/SchoolLevel.h"
#include "health/BodyMapCanvas.h"
#include "health/InjuryEditorDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::health {

namespace {

// Style sheets need the alpha in the colour itself, so the hex value is taken apart: "#D32F2F"
// with 0.12 becomes "rgba(211, 47, 47, 0.12)".
QString tinted(const QString &hex, double alpha)
{
    QColor c(hex);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// Gives "label (kind)", followed by " : description" only when there is one, so an absent or empty
// description leaves no dangling colon.
QString chipText(const BodyInjury &injury)
{
    QString text = injury.label + QStringLiteral(" (") + injuryKindLabel(injury.injuryType) + u')';
    if (injury.description && !injury.description->isEmpty())
        text += QStringLiteral(" : ") + *injury.description;
    return text;
}

} // namespace

// The gender is read once: it picks the header's symbol and text and is passed to the canvas when
// that is made, so another silhouette needs a new editor.
BodyMapEditor::BodyMapEditor(const QList<BodyInjury> &injuries,
                             std::function<void(const QList<BodyInjury> &)> onChanged, const QString &gender,
                             QWidget *parent)
    : QWidget(parent)
    , m_injuries(injuries)
    , m_onChanged(std::move(onChanged))
    , m_female(data::isGirl(gender))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(
        app::plainLabel(m_female ? QStringLiteral("♀") : QStringLiteral("♂"),
                        QStringLiteral("font-size: 18px; color: %1;")
                            .arg(m_female ? QStringLiteral("#FF4081") : QStringLiteral("#448AFF")),
                        this));
    header->addWidget(app::plainLabel(m_female ? QStringLiteral("Silhouette Féminine")
                                               : QStringLiteral("Silhouette Masculine"),
                                      QStringLiteral("font-size: 13px; font-weight: 700;"), this));
    m_count = app::plainLabel({},
                              QStringLiteral("background: #D32F2F; color: white; border-radius: 8px;"
                                             " padding: 2px 8px; font-size: 11px; font-weight: 700;"),
                              this);
    m_count->setObjectName(QStringLiteral("injuryCount"));
    header->addWidget(m_count);
    header->addStretch(1);
    m_sides = new app::ChoiceGroup(this);
    for (const QString &text : {QStringLiteral("Face"), QStringLiteral("Dos")}) {
        auto *segment = new QPushButton(text, this);
        segment->setAccessibleName(text);
        segment->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #CBD5E1; padding: 4px 14px;"
                                              " background: white; color: #0F172A; }"
                                              " QPushButton:checked { background: #448AFF; color: white; }"));
        m_sides->addButton(segment);
        header->addWidget(segment);
    }
    // The first segment is chosen before the signal is connected. setSide() needs the canvas,
    // which doesn't exist yet at this point.
    m_sides->setCurrent(0);
    connect(m_sides, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id stands for no segment and is ignored, so the map keeps its side. Id 0 is
        // the front and 1 the back, after the order in which the segments were added.
        if (id >= 0)
            setSide(id == 0 ? QStringLiteral("front") : QStringLiteral("back"));
    });
    layout->addLayout(header);

    m_canvas = new BodyMapCanvas(m_female, this);
    connect(m_canvas, &BodyMapCanvas::zonePressed, this, [this](const QString &id) { openZone(id); });
    layout->addWidget(m_canvas, 0, Qt::AlignHCenter);

    m_heading = app::plainLabel(QStringLiteral("Lésions & Antécédents signalés :"),
                                QStringLiteral("font-size: 12px; font-weight: 700;"), this);
    layout->addWidget(m_heading);
    m_chipBox = new QWidget(this);
    m_chips = new app::FlowLayout(m_chipBox, 6);
    m_chips->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chipBox);
    // Has to come last, as it uses the canvas, the counter, the heading and the chip layout made
    // above.
    render();
}

// The only place after construction where m_injuries changes. It doesn't call m_onChanged, so an
// owner may call it in answer to that callback without starting a loop.
void BodyMapEditor::setInjuries(const QList<BodyInjury> &injuries)
{
    m_injuries = injuries;
    render();
}

void BodyMapEditor::setSide(const QString &side)
{
    // Any text other than "front" becomes "back", so m_side holds one of two values whatever the
    // caller passes.
    m_side = side == u"front" ? QStringLiteral("front") : QStringLiteral("back");
    // Keeps the segments in step when the side is set from code and not by a click on them.
    m_sides->setCurrent(m_side == u"front" ? 0 : 1);
    render();
}

void BodyMapEditor::render()
{
    // The whole list goes to the canvas, which picks the entry for each of its zones by id;
    // injuries of the other side just find no button there.
    m_canvas->showSide(m_side, m_injuries);
    // The counter, the heading and the chips cover both sides, unlike the map. An injury on the
    // back is still counted and listed while the front is on view, and an empty list hides all
    // three.
    const bool any = !m_injuries.isEmpty();
    m_count->setVisible(any);
    m_count->setText(QString::number(m_injuries.size()) + QStringLiteral(" lésion(s)"));
    m_heading->setVisible(any);
    m_chipBox->setVisible(any);
    // Chips are rebuilt from nothing on every render, so the old ones must go first or each call
    // would add the list again.
    app::clearLayout(m_chips);
    for (const BodyInjury &injury : std::as_const(m_injuries)) {
        const QString color = injuryKindColor(injury.injuryType);
        auto *chip = new QFrame(m_chipBox);
        chip->setObjectName(QStringLiteral("injuryChip"));
        chip->setStyleSheet(QStringLiteral("QFrame#injuryChip { background: %1; border: 1px solid %2;"
                                           " border-radius: 14px; }")
                                .arg(tinted(color, 0.12), tinted(color, 0.3)));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(6);
        row->addWidget(app::plainLabel(QStringLiteral("!"),
                                       QStringLiteral("background: %1; color: white; border-radius: 9px;"
                                                      " min-width: 18px; max-width: 18px; min-height: 18px;"
                                                      " font-weight: 800; qproperty-alignment: AlignCenter;")
                                           .arg(color),
                                       chip));
        const QString text = chipText(injury);
        QLabel *label = app::plainLabel(text, QStringLiteral("font-size: 11px;"), chip);
        label->setWordWrap(false);
        row->addWidget(label);
        auto *remove = new QToolButton(chip);
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setAccessibleName(QStringLiteral("Retirer ") + text);
        // The zone id is copied into the handler, because the list may have been replaced by the
        // time the cross is clicked.
        connect(remove, &QToolButton::clicked, this, [this, zone = injury.zoneId] { removeChip(zone); });
        row->addWidget(remove);
        chip->setAccessibleName(text);
        m_chips->addWidget(chip);
    }
}

// Looks only among the zones of the side on view. An unknown id, or one that belongs to the other
// side alone, opens nothing and returns null, so callers must test the result.
InjuryEditorDialog *BodyMapEditor::openZone(const QString &zoneId)
{
    // The zone is copied out of the loop, since the list it comes from need not outlive it.
    std::optional<BodyZone> zone;
    for (const BodyZone &z : zonesForSide(m_side)) {
        if (z.id == zoneId)
            zone = z;
    }
    if (!zone)
        return nullptr;
    // The dialog's callbacks need the sheet, but the sheet can only be opened once the dialog
    // exists. Both callbacks therefore share this holder, which is filled after opening. The
    // QPointer inside turns null if the sheet is destroyed, so closing is skipped then.
    auto sheet = std::make_shared<QPointer<app::BottomSheet>>();
    auto *dialog = new InjuryEditorDialog(
        *zone, injuryAt(m_injuries, zoneId),
        [this, sheet](const BodyInjury &injury) {
            // The new list starts from m_injuries as it stands when saving, not as it was when the
            // sheet opened, so a list set in between isn't overwritten by an old copy. The owner
            // is told first and the sheet closes afterwards.
            if (m_onChanged)
                m_onChanged(withInjury(m_injuries, injury));
            if (*sheet)
                (*sheet)->close();
        },
        [this, sheet, zoneId] {
            if (m_onChanged)
                m_onChanged(withoutZone(m_injuries, zoneId));
            if (*sheet)
                (*sheet)->close();
        });
    *sheet = app::BottomSheet::open(this, dialog, {.accessibleName = zone->label});
    return dialog;
}

// Takes an injury out without opening the sheet. It needs no lookup among the zones on view, so a
// chip can be removed whichever side is shown.
void BodyMapEditor::removeChip(const QString &zoneId)
{
    if (m_onChanged)
        m_onChanged(withoutZoneId(m_injuries, zoneId));
}

} // namespace zoz::health
