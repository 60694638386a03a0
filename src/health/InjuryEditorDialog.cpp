/*
 * Builds the sheet for one body zone and turns its widgets back into a BodyInjury. The constructor
 * fills the kind chips and the note from the existing injury, or from defaults when there is none.
 * Choosing a chip updates m_selectedKind, and injury() combines that with the zone and the note
 * text at the moment of saving. The results leave only through the onSave and onDelete callbacks;
 * nothing is stored here, and the two buttons do not close the sheet themselves.
 */
#include "health/InjuryEditorDialog.h"

#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::health {

namespace {

// Does nothing when the content sits in no bottom sheet, so the widget can also be used on its
// own.
void closeSheet(QWidget *content)
{
    if (app::BottomSheet *sheet = app::BottomSheet::of(content))
        sheet->close();
}

} // namespace

// A new injury starts as "entorse", so there is a kind to save even if no chip is tapped. An
// existing kind is kept exactly as stored until another chip is chosen.
InjuryEditorDialog::InjuryEditorDialog(const BodyZone &zone, const std::optional<BodyInjury> &existingInjury,
                                       std::function<void(const BodyInjury &)> onSave,
                                       std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
    , m_zone(zone)
    , m_selectedKind(existingInjury ? existingInjury->injuryType : QStringLiteral("entorse"))
{
    setAccessibleName(zone.label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 24);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    // The radius of 18px is half of the 36px minimum size, which makes the badge a disc.
    header->addWidget(
        app::plainLabel(QStringLiteral("🩹"),
                        QStringLiteral("background: #D32F2F; color: white; border-radius: 18px;"
                                       " min-width: 36px; min-height: 36px; qproperty-alignment:"
                                       " AlignCenter;"),
                        this));
    auto *titles = new QVBoxLayout;
    titles->addWidget(
        app::plainLabel(zone.label, QStringLiteral("font-size: 16px; font-weight: 700;"), this));
    titles->addWidget(app::plainLabel(QStringLiteral("Déclarer un antécédent / lésion"),
                                      QStringLiteral("font-size: 12px; color: #757575;"), this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, [this] { closeSheet(this); });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    layout->addWidget(app::plainLabel(QStringLiteral("Nature de la lésion :"),
                                      QStringLiteral("font-size: 13px; font-weight: 700;"), this));
    auto *chipBox = new QWidget(this);
    auto *chips = new app::FlowLayout(chipBox, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    m_kinds = new app::ChoiceGroup(this);
    const QList<InjuryKind> &kinds = injuryKinds();
    // Stays -1 when the stored kind matches no listed one; no chip is then picked out, and
    // m_selectedKind still holds the stored text.
    int current = -1;
    for (const InjuryKind &kind : kinds) {
        auto *chip = new QPushButton(kind.icon + u' ' + kind.label, chipBox);
        chip->setAccessibleName(kind.label);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid #CBD5E1; border-radius: 14px;"
                           " padding: 5px 10px; background: white; color: #0F172A; }"
                           " QPushButton:checked { background: #DBEAFE; border-color: #448AFF;"
                           " font-weight: 700; }"));
        // The chosen handler below uses this id as an index into injuryKinds(), so the chips must
        // be added in the order of that list, one for each kind.
        const int id = m_kinds->addButton(chip);
        // Only the stored side is lowered, so "Entorse" matches a kind whose id is "entorse". The
        // ids in injuryKinds() therefore have to be lower case to match.
        if (kind.id == m_selectedKind.toLower())
            current = id;
        chips->addWidget(chip);
    }
    m_kinds->setCurrent(current);
    // Connected after setCurrent(), so marking the initial chip cannot run this handler and
    // replace the stored kind.
    connect(m_kinds, &app::ChoiceGroup::chosen, this, [this](int id) {
        // The range check keeps at() from being called with an id that has no entry in the list.
        if (id >= 0 && id < injuryKinds().size())
            m_selectedKind = injuryKinds().at(id).id;
    });
    layout->addWidget(chipBox);

    m_note = new QLineEdit(this);
    const QString noteLabel = QStringLiteral("Détails / Année / Recommandation (ex: 2024, disp. appuis)");
    m_note->setPlaceholderText(QStringLiteral("📝 ") + noteLabel);
    m_note->setAccessibleName(noteLabel);
    m_note->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #CBD5E1; border-radius: 12px;"
                                         " padding: 8px; }"));
    if (existingInjury && existingInjury->description)
        m_note->setText(*existingInjury->description);
    layout->addWidget(m_note);

    auto *buttons = new QHBoxLayout;
    // The delete button exists only for an injury that is already declared; otherwise m_delete
    // stays null and deleteButton() returns null.
    if (existingInjury) {
        m_delete = new QPushButton(QStringLiteral("🗑 Supprimer"), this);
        m_delete->setAccessibleName(QStringLiteral("Supprimer"));
        m_delete->setStyleSheet(
            QStringLiteral("QPushButton { color: #D32F2F; border: 1px solid #D32F2F;"
                           " border-radius: 12px; padding: 8px 14px; background: white; }"));
        // The callback is captured by value, because the constructor's parameter is gone by the
        // time of the click. An empty std::function is skipped, as calling it would throw.
        connect(m_delete, &QPushButton::clicked, this, [onDelete] {
            if (onDelete)
                onDelete();
        });
        buttons->addWidget(m_delete);
    }
    m_save = new QPushButton(QStringLiteral("✓ Enregistrer la lésion"), this);
    m_save->setAccessibleName(QStringLiteral("Enregistrer la lésion"));
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: #448AFF; color: white; border-radius: 12px;"
                       " padding: 8px 14px; font-weight: 700; border: none; }"));
    // injury() is called at click time, so the latest kind and note are handed over and not those
    // present when the sheet was built.
    connect(m_save, &QPushButton::clicked, this, [this, onSave] {
        if (onSave)
            onSave(injury());
    });
    buttons->addWidget(m_save, 1);
    layout->addLayout(buttons);
}

BodyInjury InjuryEditorDialog::injury() const
{
    BodyInjury b;
    b.zoneId = m_zone.id;
    b.label = m_zone.label;
    b.injuryType = m_selectedKind;
    const QString note = m_note->text().trimmed();
    // A note of spaces only leaves description unset instead of storing an empty text.
    if (!note.isEmpty())
        b.description = note;
    return b;
}

} // namespace zoz::health
