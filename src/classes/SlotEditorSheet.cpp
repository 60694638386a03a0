/*
 * Builds the edit form for one timetable slot around a single working copy, m_edit. The
 * constructor fills that copy from the row, with defaults for blank values, and then creates the
 * pickers from it; each pick is written straight back into it. The save button emits the copy as
 * it stands, so the widgets are not read at save time, and checking or storing the result is left
 * to whoever receives the signal.
 */
#include "classes/SlotEditorSheet.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "classes/ClassColorPalette.h"
#include "classes/TimetableChoices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::classes {

SlotEditorSheet::SlotEditorSheet(const TimetableRow &row, QWidget *parent)
    : QWidget(parent)
{
    m_edit.slotId = row.id;
    m_edit.classroomId = row.classroomId;
    m_edit.className = row.className.value_or(QStringLiteral("Classe"));
    m_edit.day = row.day.isEmpty() ? QStringLiteral("Lundi") : row.day;
    // Blank times become 08:30 and 10:30, so the copy holds a full slot even when the user saves
    // without touching a list.
    m_edit.start = row.start.isEmpty() ? QStringLiteral("08:30") : row.start;
    m_edit.end = row.end.isEmpty() ? QStringLiteral("10:30") : row.end;
    const QString stored = row.color.value_or(QString());
    // A stored colour is kept only if the swatches offer it. Otherwise the colour resolved for the
    // class is taken, and the default one if there is none.
    if (classColorChoices().contains(stored))
        m_edit.colorHex = stored;
    else
        m_edit.colorHex =
            resolveClassColorHex(row.classroomId, m_edit.className).value_or(kDefaultClassColorHex);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);
    layout->addLayout(app::BottomSheet::titleRow(QStringLiteral("Modifier la séance : ") + m_edit.className +
                                                     QStringLiteral(" (") +
                                                     row.level.value_or(QStringLiteral("Niveau")) + u')',
                                                 this));

    layout->addWidget(new QLabel(QStringLiteral("Jour de la semaine"), this));
    m_day = choiceCombo(schoolDays(), m_edit.day, 0, QStringLiteral("Jour de la semaine"), this);
    // The index goes straight into the list the combo was built from, so both must keep the same
    // order. A user's pick fires activated, while setting the index from code does not.
    connect(m_day, &QComboBox::activated, this, [this](int i) { m_edit.day = schoolDays().at(i); });
    layout->addWidget(m_day);

    auto *times = new QHBoxLayout;
    auto *startColumn = new QVBoxLayout;
    startColumn->addWidget(new QLabel(QStringLiteral("Heure Début"), this));
    m_start = choiceCombo(slotTimeChoices(), m_edit.start, 0, QStringLiteral("Heure Début"), this);
    connect(m_start, &QComboBox::activated, this, [this](int i) { m_edit.start = slotTimeChoices().at(i); });
    startColumn->addWidget(m_start);
    auto *endColumn = new QVBoxLayout;
    endColumn->addWidget(new QLabel(QStringLiteral("Heure Fin"), this));
    m_end = choiceCombo(slotTimeChoices(), m_edit.end, int(slotTimeChoices().size()) - 1,
                        QStringLiteral("Heure Fin"), this);
    connect(m_end, &QComboBox::activated, this, [this](int i) { m_edit.end = slotTimeChoices().at(i); });
    endColumn->addWidget(m_end);
    times->addLayout(startColumn);
    times->addLayout(endColumn);
    layout->addLayout(times);

    layout->addWidget(new QLabel(QStringLiteral("Couleur de la classe :"), this));
    app::ChoiceGroup *colors = nullptr;
    layout->addWidget(colorSwatchRow(m_edit.colorHex, &colors, this));
    connect(colors, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id is no index into the colour list, so it leaves the colour as it was.
        if (id >= 0)
            m_edit.colorHex = classColorChoices().at(id);
    });

    m_save = new QPushButton(QStringLiteral("Enregistrer les modifications"), this);
    m_save->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    m_save->setMinimumHeight(50);
    m_save->setAccessibleName(m_save->text());
    connect(m_save, &QPushButton::clicked, this, [this] { Q_EMIT saveRequested(m_edit); });
    layout->addWidget(m_save);
}

} // namespace zoz::classes
