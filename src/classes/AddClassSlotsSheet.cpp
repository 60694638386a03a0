/*
 * Builds the form that gathers a class and its weekly slots into one NewClassSlots request.
 * m_slots holds the slot data and the cards are only a view of it: adding or removing a slot makes
 * renderSlots() rebuild them all, while a pick in a drop-down is written straight back to m_slots.
 * Picking an existing class fills and locks the name and level; colour and slots stay editable.
 * Saving only emits saveRequested() with the result of request().
 */
#include "classes/AddClassSlotsSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "classes/ClassColorPalette.h"
#include "classes/TimetableChoices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::classes {

namespace {

QIcon dotIcon(const QColor &color)
{
    QPixmap pixmap(12, 12);
    // A new QPixmap has undefined content, so without this the corners around the disc could show
    // noise.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, 12, 12);
    return QIcon(pixmap);
}

data::ScheduleSlot makeSlot(const QString &day, const QString &start, const QString &end)
{
    data::ScheduleSlot slot;
    slot.dayOfWeek = day;
    slot.startTime = start;
    slot.endTime = end;
    return slot;
}

} // namespace

AddClassSlotsSheet::AddClassSlotsSheet(const QList<data::Classroom> &classrooms, QWidget *parent)
    : QWidget(parent)
    , m_classrooms(classrooms)
    , m_colorHex(classColorChoices().first())
{
    // Filled before renderSlots() at the end of the constructor, which turns them into the first
    // cards and also needs m_slotLayout to exist by then.
    m_slots = {makeSlot(QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("09:30")),
               makeSlot(QStringLiteral("Jeudi"), QStringLiteral("10:30"), QStringLiteral("11:30"))};

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);
    layout->addLayout(app::BottomSheet::titleRow(QStringLiteral("Ajouter une classe & séances"), this));

    // With no classes the box is not created, so classBox() returns null.
    if (!m_classrooms.isEmpty()) {
        auto *classLabel = new QLabel(QStringLiteral("Choisir une classe existante (optionnel)"), this);
        layout->addWidget(classLabel);
        m_classBox = new QComboBox(this);
        m_classBox->setAccessibleName(QStringLiteral("Choisir une classe existante (optionnel)"));
        app::makeComboAccessible(m_classBox, classLabel);
        // Row 0 stands for a new class, which moves each class one row down: row 3 is
        // m_classrooms.at(2). chooseClass() undoes the shift.
        m_classBox->addItem(QStringLiteral("+ Nouvelle classe à saisir..."));
        for (const data::Classroom &c : std::as_const(m_classrooms))
            m_classBox->addItem(dotIcon(ClassColorPalette::forClass(c.name, c.colorHex, c.id).color),
                                c.name + QStringLiteral(" (") + c.level + u')');
        // activated fires only for a pick by the user, so setting the row from code does not run
        // chooseClass().
        connect(m_classBox, &QComboBox::activated, this, &AddClassSlotsSheet::chooseClass);
        layout->addWidget(m_classBox);
    }

    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(QStringLiteral("Nom de la classe * (ex: 2BACSH-2)"));
    m_name->setAccessibleName(QStringLiteral("Nom de la classe * (ex: 2BACSH-2)"));
    layout->addWidget(m_name);

    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Niveau :"), this));
    m_level = choiceCombo(levelChoices(), QStringLiteral("2BAC"), 5, QStringLiteral("Niveau"), this);
    levelRow->addWidget(m_level, 1);
    layout->addLayout(levelRow);

    layout->addWidget(new QLabel(QStringLiteral("Couleur de la classe :"), this));
    layout->addWidget(colorSwatchRow(m_colorHex, &m_colors, this));
    connect(m_colors, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id would be out of range for at(); m_colorHex then keeps its value, which may
        // be a class colour outside the palette.
        if (id >= 0)
            m_colorHex = classColorChoices().at(id);
    });

    m_slotLayout = new QVBoxLayout;
    m_slotLayout->setSpacing(8);
    layout->addLayout(m_slotLayout);

    auto *add = new QPushButton(QStringLiteral("+ Ajouter une séance"), this);
    add->setProperty("kind", QStringLiteral("outlined"));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, [this] {
        addSlot(QStringLiteral("Mercredi"), QStringLiteral("14:30"), QStringLiteral("16:30"));
    });
    layout->addWidget(add);

    auto *save = new QPushButton(QStringLiteral("Enregistrer les séances"), this);
    save->setMinimumHeight(50);
    save->setAccessibleName(save->text());
    connect(save, &QPushButton::clicked, this, [this] { Q_EMIT saveRequested(request()); });
    layout->addWidget(save);
    renderSlots();
}

// The first field is empty for a new class and holds the id of an existing one. The name loses its
// outer spaces, so one made of spaces only comes out empty.
NewClassSlots AddClassSlotsSheet::request() const
{
    return {m_chosen, m_name->text().trimmed(), m_level->currentText(), m_colorHex, m_slots};
}

// part is 0 for the day, 1 for the start and 2 for the end. QList::value() falls back to an empty
// list, then to a null pointer, so an index or part out of range returns null.
QComboBox *AddClassSlotsSheet::slotBox(int index, int part) const
{
    return m_slotBoxes.value(index).value(part);
}

void AddClassSlotsSheet::addSlot(const QString &day, const QString &start, const QString &end)
{
    m_slots.append(makeSlot(day, start, end));
    renderSlots();
}

// Keeps at least one slot: a call for the last one left does nothing, nor does one with an index
// out of range.
void AddClassSlotsSheet::removeSlot(int index)
{
    if (m_slots.size() < 2 || index < 0 || index >= m_slots.size())
        return;
    m_slots.removeAt(index);
    renderSlots();
}

void AddClassSlotsSheet::chooseClass(int index)
{
    if (index <= 0) {
        m_chosen.reset(); // the fields keep what they show
    } else {
        const data::Classroom &c = m_classrooms.at(index - 1);
        m_chosen = c.id;
        m_name->setText(c.name);
        const qsizetype level = levelChoices().indexOf(c.level);
        if (level >= 0)
            m_level->setCurrentIndex(int(level));
        // The class's own colour wins, then the one resolved from its id and name; with neither,
        // the current colour stays.
        const QString hex =
            !c.colorHex.isEmpty() ? c.colorHex : resolveClassColorHex(c.id, c.name).value_or(QString());
        if (!hex.isEmpty())
            chooseColor(hex);
    }
    // Tests whether an id is present, not its value, so even id 0 would lock the fields. Going
    // back to row 0 unlocks them.
    m_name->setEnabled(!m_chosen);
    m_level->setEnabled(!m_chosen);
}

void AddClassSlotsSheet::chooseColor(const QString &hex)
{
    // Kept as given even when no swatch matches and index stays -1. The comparison ignores case
    // and outer spaces, so " #aabbcc" would match a swatch "#AABBCC".
    m_colorHex = hex;
    int index = -1;
    for (int i = 0; i < classColorChoices().size(); ++i)
        if (classColorChoices().at(i).compare(hex.trimmed(), Qt::CaseInsensitive) == 0)
            index = i;
    m_colors->setCurrent(index);
}

void AddClassSlotsSheet::renderSlots()
{
    while (QLayoutItem *item = m_slotLayout->takeAt(0)) {
        // The remove button inside a card can start this rebuild. Deleting the card at once would
        // destroy that button while its clicked signal is still being delivered, hence
        // deleteLater().
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_slotBoxes.clear();
    for (int i = 0; i < m_slots.size(); ++i) {
        const data::ScheduleSlot &slot = m_slots.at(i);
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("slotCard"));
        card->setStyleSheet(QStringLiteral("QFrame#slotCard { background: #F8FAFC; border: 1px solid #E2E8F0;"
                                           " border-radius: 10px; }"));
        auto *cardLayout = new QVBoxLayout(card);
        auto *head = new QHBoxLayout;
        const QString number = QString::number(i + 1);
        auto *title = new QLabel(QStringLiteral("📅 Séance ") + number, card);
        title->setStyleSheet(QStringLiteral("font-weight: 800;"));
        head->addWidget(title, 1);
        // Same limit as in removeSlot(): a lone slot gets no remove button.
        if (m_slots.size() >= 2) {
            auto *remove = new QToolButton(card);
            remove->setIcon(app::appIcon(app::AppIcon::trash, app::colors::error));
            remove->setToolTip(QStringLiteral("Supprimer la séance"));
            remove->setAccessibleName(QStringLiteral("Supprimer la séance ") + number);
            // The captured i stays right because each removal rebuilds all cards: once slot 0 is
            // gone, the former slot 1 gets a new card with i = 0.
            connect(remove, &QToolButton::clicked, this, [this, i] { removeSlot(i); });
            head->addWidget(remove);
        }
        cardLayout->addLayout(head);
        auto *boxes = new QHBoxLayout;
        QComboBox *day = choiceCombo(schoolDays(), slot.dayOfWeek.value_or(QString()), 0,
                                     QStringLiteral("Jour, séance ") + number, card);
        QComboBox *start = choiceCombo(slotTimeChoices(), slot.startTime.value_or(QString()), 0,
                                       QStringLiteral("Début, séance ") + number, card);
        QComboBox *end =
            choiceCombo(slotTimeChoices(), slot.endTime.value_or(QString()),
                        int(slotTimeChoices().size()) - 1, QStringLiteral("Fin, séance ") + number, card);
        // v is looked up in the same list that was passed to choiceCombo(), so rows and list must
        // keep one order. No rebuild follows, as the box already shows the pick.
        connect(day, &QComboBox::activated, this,
                [this, i](int v) { m_slots[i].dayOfWeek = schoolDays().at(v); });
        connect(start, &QComboBox::activated, this,
                [this, i](int v) { m_slots[i].startTime = slotTimeChoices().at(v); });
        connect(end, &QComboBox::activated, this,
                [this, i](int v) { m_slots[i].endTime = slotTimeChoices().at(v); });
        boxes->addWidget(day, 2);
        boxes->addWidget(start, 1);
        boxes->addWidget(end, 1);
        cardLayout->addLayout(boxes);
        m_slotLayout->addWidget(card);
        m_slotBoxes.append({day, start, end});
    }
}

} // namespace zoz::classes
