/*
 * Builds the form for a new class, checks the entries and emits them as a request; it does not
 * write the class itself. Members hold the level, colour, slots and students: the render methods
 * push them into the widgets, and widget signals write them back. Database reads and the reading
 * of a student list run in the background and return through platform::onContext. A submission
 * checks the name, then the timetable, and then finish() emits the request and closes the sheet.
 */
#include "classes/CreateClassDialog.h"

#include "app/tour/GuidedTourStepBanner.h"
#include "classes/ClassroomsNotifier.h"

#include "platform/async/Async.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardGrid.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ClickableCard.h"
#include "classes/ClassColorPalette.h"
#include "classes/ClassQueries.h"
#include "classes/ColorSwatch.h"
#include "classes/CreateClassRules.h"
#include "classes/ScheduleConflictDialog.h"
#include "domain/classes/ClassNameRule.h"
#include "domain/classes/NewClassroom.h"
#include "domain/classes/ScheduleRules.h"
#include "domain/school/SchoolLevel.h"
#include "platform/Log.h"
#include "platform/ui/FileDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QWheelEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zoz::classes {

namespace {

// Plain text matters because some labels show file names and notices: characters that look like
// markup must appear as typed.
QLabel *text(const QString &value, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QLabel *sectionLabel(const QString &value, QWidget *parent)
{
    return text(
        value,
        QStringLiteral("font-size: 12px; font-weight: 800; color: %1;").arg(app::colors::inkMuted.name()),
        parent);
}

// Scrolling the form over a list must not change the list's value.
class FormComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // An ignored wheel event goes on to the parent, so the form scrolls. A list the user has
        // focused still reacts to the wheel.
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }
};

QComboBox *choice(const QStringList &items, const QString &current, const QString &name, QWidget *parent)
{
    auto *box = new FormComboBox(parent);
    // The default policy of a combo box also takes focus from the wheel, which would defeat the
    // hasFocus() test in wheelEvent. This one takes it from Tab and click.
    box->setFocusPolicy(Qt::StrongFocus);
    box->addItems(items);
    // A value outside the list is added at its end. Otherwise setCurrentText() would find no match
    // and the box would show its first item while the slot held another value: with the time list,
    // "13:00" is such a case.
    if (!items.contains(current))
        box->addItem(current);
    box->setCurrentText(current);
    box->setAccessibleName(name);
    return box;
}

} // namespace

const QStringList &CreateClassDialog::timeChoices()
{
    // Serves both the start and the end of a slot. The steps are not regular: 12:00 is followed by
    // 14:00, and 17:00 by 18:00. The list is static, so the returned reference stays valid.
    static const QStringList times{QStringLiteral("08:00"), QStringLiteral("08:30"), QStringLiteral("09:00"),
                                   QStringLiteral("09:30"), QStringLiteral("10:00"), QStringLiteral("10:30"),
                                   QStringLiteral("11:00"), QStringLiteral("11:30"), QStringLiteral("12:00"),
                                   QStringLiteral("14:00"), QStringLiteral("14:30"), QStringLiteral("15:00"),
                                   QStringLiteral("15:30"), QStringLiteral("16:00"), QStringLiteral("16:30"),
                                   QStringLiteral("17:00"), QStringLiteral("18:00")};
    return times;
}

void CreateClassDialog::showTourBanner(std::function<void()> onQuit)
{
    // One banner per dialog: a second call changes nothing, and its onQuit is dropped.
    if (m_tourBanner)
        return;
    m_tourBanner = new app::GuidedTourStepBanner(
        app::GuidedTourStepBanner::createClassTexts(), {},
        [this, onQuit = std::move(onQuit)] {
            // The sheet is told to close before the tour's own callback runs.
            if (app::BottomSheet *sheet = app::BottomSheet::of(this))
                sheet->close();
            if (onQuit)
                onQuit();
        },
        this);
    // Index 1 is the place between the header and the scrolling form, so this relies on the order
    // in which the constructor fills the layout.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(1, m_tourBanner);
}

// The dialog owns a notifier of its own, so its reads do not disturb the state of the class list's
// one. The form opens with two slots already filled in, which the teacher can change. A null files
// pointer means the program's file dialogs.
CreateClassDialog::CreateClassDialog(data::RepositoryHub *hub, platform::FileDialogs *files, QWidget *parent)
    : QWidget(parent)
    , m_notifier(new ClassroomsNotifier(this, hub))
    , m_files(files ? files : &platform::FileDialogs::instance())
    , m_color(kDefaultClassColorHex)
    , m_slots{weeklySlot(QStringLiteral("Lundi"), QStringLiteral("09:00"), QStringLiteral("10:00")),
              weeklySlot(QStringLiteral("Vendredi"), QStringLiteral("10:00"), QStringLiteral("11:00"))}
{
    setAccessibleName(QStringLiteral("Créer une nouvelle classe"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(text(QStringLiteral("Créer une nouvelle classe"),
                           QStringLiteral("font-size: 20px; font-weight: 800;"), this));
    titles->addWidget(text(QStringLiteral("Saisissez le nom, le niveau et l'emploi du temps de la classe"),
                           QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name()),
                           this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::ink));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (app::BottomSheet *sheet = app::BottomSheet::of(this))
            sheet->close();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm());
    scroll->widget()->setAutoFillBackground(false); // the sheet's white shows through
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    cancel->setAccessibleName(cancel->text());
    // Goes through the close button, so both ways of leaving share one handler.
    connect(cancel, &QPushButton::clicked, close, &QToolButton::click);
    m_submit = new QPushButton(QStringLiteral("Créer la classe"), this);
    m_submit->setAccessibleName(m_submit->text());
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    footer->addWidget(cancel, 1);
    footer->addWidget(m_submit, 2);
    layout->addLayout(footer);

    // The first rendering needs the widgets made above: renderFile() also switches m_submit, which
    // is created after the form.
    renderName();
    renderLevels();
    renderColors();
    renderSlots();
    renderFile();
    // Started last: the form appears with the default colour, and the answer may replace it later.
    loadUsedColors();
}

// Creates the widgets and their connections; the values are filled in by the render methods. The
// result has no parent until the scroll area takes it over.
QWidget *CreateClassDialog::buildForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(2, 2, 8, 2);
    layout->setSpacing(8);

    layout->addWidget(sectionLabel(QStringLiteral("NOM DE LA CLASSE"), form));
    m_name = new QLineEdit(form);
    m_name->setPlaceholderText(QStringLiteral("Ex : 2BACSH2, 1AC-A, TC Sciences…"));
    m_name->setAccessibleName(QStringLiteral("Nom de la classe"));
    layout->addWidget(m_name);
    m_nameErrorLabel = new QLabel(form);
    m_nameErrorLabel->setProperty("role", QStringLiteral("fieldError"));
    m_nameErrorLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_nameErrorLabel);
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        // The message goes away at the first edit. The test spares a restyling of the field on
        // each further keystroke.
        if (m_nameError) {
            m_nameError.reset();
            renderName();
        }
    });

    layout->addSpacing(6);
    layout->addWidget(sectionLabel(QStringLiteral("NIVEAU SCOLAIRE"), form));
    auto *levels = new app::CardGrid({{0, 3, 0, 2.2}}, 8, form);
    QList<QWidget *> tiles;
    m_levelGroup = new app::ChoiceGroup(this);
    // The group's ids are used as positions in schoolLevels(), both here and in renderLevels(), so
    // the tiles must be added in that order.
    for (const QString &level : data::schoolLevels()) {
        auto *tile = new QPushButton(level);
        tile->setProperty("kind", QStringLiteral("segment"));
        tile->setAccessibleName(QStringLiteral("Niveau ") + level);
        tile->setCursor(Qt::PointingHandCursor);
        m_levelGroup->addButton(tile);
        m_levelTiles.insert(level, tile);
        tiles.append(tile);
    }
    // The level is the checked tile's, however it got checked.
    connect(m_levelGroup, &app::ChoiceGroup::chosen, this, [this](int id) {
        // An id outside the list, such as -1, leaves the level as it was.
        if (id >= 0 && id < data::schoolLevels().size())
            m_level = data::schoolLevels().at(id);
    });
    levels->setCards(tiles);
    layout->addWidget(levels);

    layout->addSpacing(6);
    layout->addWidget(sectionLabel(QStringLiteral("COULEUR DE LA CLASSE"), form));
    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(10 - 8); // the swatches carry 4 px of room on each side for the ring
    m_colorGroup = new app::ChoiceGroup(this);
    // As with the levels, a swatch's position in m_swatches must match its id in the group.
    for (int i = 0; i < ClassColorPalette::kPresetCount; ++i) {
        auto *swatch = new ColorSwatch(ClassColorPalette::preset(i), form);
        m_colorGroup->addButton(swatch);
        m_swatches.append(swatch);
        swatches->addWidget(swatch);
    }
    connect(m_colorGroup, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0 && id < m_swatches.size()) {
            m_color = m_swatches.at(id)->palette().hex;
            // From now on loadUsedColors() leaves the colour alone.
            m_colorChosen = true;
        }
    });
    swatches->addStretch(1);
    layout->addLayout(swatches);

    layout->addSpacing(6);
    auto *timetable = new QFrame(form);
    // The style sheet selects the frame by this name. A rule for all QFrame widgets would also
    // draw the border around the labels inside, since QLabel is a QFrame.
    timetable->setObjectName(QStringLiteral("timetableBox"));
    timetable->setStyleSheet(
        QStringLiteral("QFrame#timetableBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(app::colors::page.name(), app::colors::lineLight.name()));
    auto *box = new QVBoxLayout(timetable);
    box->setContentsMargins(14, 12, 14, 12);
    box->setSpacing(8);
    box->addWidget(text(QStringLiteral("Emploi du temps (Tableau de service)"),
                        QStringLiteral("font-size: 15px; font-weight: 800;"), timetable));
    box->addWidget(text(
        QStringLiteral("Configurez les créneaux hebdomadaires de cette classe (ex: Séance 1 Lundi 9h-10h, "
                       "Séance 2 Vendredi 10h-11h):"),
        QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), timetable));
    // The slots have a container of their own, so renderSlots() can empty and refill it without
    // touching the title above or the button below.
    m_slotsBox = new QWidget(timetable);
    m_slotsLayout = new QVBoxLayout(m_slotsBox);
    m_slotsLayout->setContentsMargins(0, 0, 0, 0);
    m_slotsLayout->setSpacing(8);
    box->addWidget(m_slotsBox);
    auto *add = new QPushButton(QStringLiteral("Ajouter une séance hebdomadaire"), timetable);
    add->setProperty("kind", QStringLiteral("text"));
    add->setIcon(app::appIcon(app::AppIcon::add, app::colors::accent));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, &CreateClassDialog::addSlot);
    box->addWidget(add, 0, Qt::AlignLeft);
    layout->addWidget(timetable);

    layout->addSpacing(6);
    layout->addWidget(sectionLabel(QStringLiteral("LISTE DES ÉLÈVES (OPTIONNEL)"), form));
    auto *tile = new app::ClickableCard(form);
    // renderFile() styles the tile through this name.
    tile->setObjectName(QStringLiteral("fileTile"));
    tile->setAccessibleName(QStringLiteral("Importer un fichier Excel"));
    m_fileTile = tile;
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(14, 12, 14, 12);
    tileLayout->setSpacing(12);
    m_fileIcon = new QLabel(tile);
    tileLayout->addWidget(m_fileIcon);
    auto *tileTexts = new QVBoxLayout;
    tileTexts->setSpacing(0);
    // The texts start empty; renderFile() sets them for each of its states: reading, chosen and
    // not chosen.
    m_fileTitle = text({}, {}, tile);
    m_fileSubtitle = text({}, {}, tile);
    tileTexts->addWidget(m_fileTitle);
    tileTexts->addWidget(m_fileSubtitle);
    m_fileProgress = new QProgressBar(tile);
    m_fileProgress->setRange(0, 0); // busy: a list's reading has no known length
    m_fileProgress->setTextVisible(false);
    m_fileProgress->setMaximumHeight(6);
    m_fileProgress->setAccessibleName(QStringLiteral("Lecture du fichier en cours"));
    tileTexts->addWidget(m_fileProgress);
    m_fileNotice = text({}, {}, tile);
    tileTexts->addWidget(m_fileNotice);
    tileLayout->addLayout(tileTexts, 1);
    connect(tile, &app::ClickableCard::clicked, this,
            [this] { app::openLater(this, [this] { pickStudentFile(); }); });
    layout->addWidget(tile);
    layout->addStretch(1);
    return form;
}

// Ties the dialog's height to the given window, now and at each later resize. fitHeight() reads
// m_window, so the window is stored first.
void CreateClassDialog::fitTo(QWidget *window)
{
    m_window = window;
    window->installEventFilter(this);
    fitHeight();
}

bool CreateClassDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fitHeight();
    // The resize is observed, not consumed: the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void CreateClassDialog::fitHeight()
{
    // Takes 88 % of the window less 36 px, in whole numbers: a height of 900 gives 792 - 36 = 756.
    // A height of 400 would give 316, so the minimum of 320 applies.
    setFixedHeight(qMax(320, m_window->height() * 88 / 100 - 36)); // less the sheet's margins
}

void CreateClassDialog::renderName()
{
    m_name->setProperty("error", m_nameError.has_value());
    // A style sheet rule that depends on a property is not evaluated again when the property
    // changes; unpolishing and polishing the field makes the error look appear or go.
    m_name->style()->unpolish(m_name);
    m_name->style()->polish(m_name);
    m_nameErrorLabel->setText(m_nameError.value_or(QString()));
    m_nameErrorLabel->setVisible(m_nameError.has_value());
}

void CreateClassDialog::renderLevels()
{
    // A level that is not in the list gives -1, which matches no tile.
    m_levelGroup->setCurrent(int(data::schoolLevels().indexOf(m_level)));
}

void CreateClassDialog::renderColors()
{
    // Stays -1 when the colour is none of the presets.
    int current = -1;
    for (int i = 0; i < m_swatches.size(); ++i) {
        // Compared without regard to case, so "#ab12cd" matches "#AB12CD".
        if (m_swatches.at(i)->palette().hex.toUpper() == m_color.toUpper())
            current = i;
    }
    m_colorGroup->setCurrent(current);
}

// Rebuilds all blocks from m_slots. The handlers hold a slot's index, so each insertion or removal
// must be followed by this call, or they would act on the wrong slot.
void CreateClassDialog::renderSlots()
{
    while (QLayoutItem *item = m_slotsLayout->takeAt(0)) {
        // Deleted later, not at once: the call may come from the remove button inside this very
        // block, whose click is still being handled.
        if (QWidget *w = item->widget())
            w->deleteLater();
        // takeAt() hands over the layout item, which is separate from its widget and must be freed
        // here.
        delete item;
    }
    for (int i = 0; i < m_slots.size(); ++i) {
        const data::ScheduleSlot &slot = m_slots[i];
        // Numbers follow the position: when the first slot is removed, the former "Séance 2"
        // becomes "Séance 1".
        const QString title = QStringLiteral("Séance ") + QString::number(i + 1);
        auto *block = new QFrame(m_slotsBox);
        block->setObjectName(QStringLiteral("slotBlock"));
        block->setStyleSheet(
            QStringLiteral(
                "QFrame#slotBlock { background: white; border: 1px solid %1; border-radius: 10px; }")
                .arg(app::colors::lineLight.name()));
        auto *layout = new QVBoxLayout(block);
        layout->setContentsMargins(10, 8, 10, 10);
        layout->setSpacing(6);
        auto *head = new QHBoxLayout;
        head->addWidget(text(title, QStringLiteral("font-size: 13px; font-weight: 800;"), block), 1);
        // The last remaining slot gets no remove button, in line with the check in removeSlot().
        if (m_slots.size() >= 2) {
            auto *remove = new QToolButton(block);
            remove->setIcon(app::appIcon(app::AppIcon::trash, app::colors::error));
            remove->setAutoRaise(true);
            remove->setToolTip(QStringLiteral("Supprimer la ") + title);
            remove->setAccessibleName(remove->toolTip());
            connect(remove, &QToolButton::clicked, this, [this, i] { removeSlot(i); });
            head->addWidget(remove);
        }
        layout->addLayout(head);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        struct Field
        {
            SlotField field;
            QStringList items;
            QString value;
            QString name;
        };
        // One table describes the three lists, so the day, start and end share the code below. A
        // value that is not set becomes an empty entry in its list.
        const Field fields[] = {{SlotField::day, schoolDays(), slot.dayOfWeek.value_or(QString()),
                                 QStringLiteral("Jour de la ") + title},
                                {SlotField::start, timeChoices(), slot.startTime.value_or(QString()),
                                 QStringLiteral("Début de la ") + title},
                                {SlotField::end, timeChoices(), slot.endTime.value_or(QString()),
                                 QStringLiteral("Fin de la ") + title}};
        for (const Field &field : fields) {
            if (field.field == SlotField::end)
                row->addWidget(text(QStringLiteral("à"), QStringLiteral("font-weight: 700;"), block));
            QComboBox *box = choice(field.items, field.value, field.name, block);
            // Connected after choice() has set the value, so filling the box does not write back
            // to the slot. The index is captured rather than the slot, because a reference into
            // m_slots may not survive a change of the list.
            connect(box, &QComboBox::currentTextChanged, this,
                    [this, i, which = field.field](const QString &value) { setSlotValue(i, which, value); });
            // The day gets 3 parts of the width and each time 2.
            row->addWidget(box, field.field == SlotField::day ? 3 : 2);
        }
        layout->addLayout(row);
        m_slotsLayout->addWidget(block);
    }
}

// Shows one of three states from m_readingFile and m_fileLabel: reading, a file chosen, or none.
// Callers change the members first and then call this.
void CreateClassDialog::renderFile()
{
    m_fileProgress->setVisible(m_readingFile);
    // No creation while a list is being read, since the class would be created without the
    // students still to come. submit() tests the same flag.
    m_submit->setEnabled(!m_readingFile);
    m_fileNotice->setText(m_fileNotices.join(u'\n'));
    m_fileNotice->setVisible(!m_readingFile && !m_fileNotices.isEmpty());
    // Red when the file gave no list, the warning colour when it was read with remarks.
    m_fileNotice->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; color: %1;")
                                    .arg((m_fileFailed ? app::colors::error : app::colors::warning).name()));
    if (m_readingFile) {
        m_fileIcon->setPixmap(
            app::iconPixmap(app::AppIcon::upload, app::colors::primary, 28, devicePixelRatioF()));
        m_fileTitle->setText(QStringLiteral("Lecture du fichier…"));
        m_fileTile->setAccessibleName(m_fileTitle->text());
        m_fileTitle->setStyleSheet(
            QStringLiteral("font-size: 14px; font-weight: 800; color: %1;").arg(app::colors::primary.name()));
        m_fileSubtitle->setText(QStringLiteral("Vous pouvez continuer à remplir le formulaire."));
        m_fileSubtitle->setStyleSheet(
            QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()));
        // The frame keeps the style of the previous state while reading; the constructor's first
        // rendering has already given it one.
        return;
    }
    // A file that failed also counts as chosen, because its label is set too; the notice then
    // tells of the failure.
    const bool chosen = m_fileLabel.has_value();
    const QColor tone = chosen ? app::colors::success : app::colors::primary;
    m_fileIcon->setPixmap(app::iconPixmap(chosen ? app::AppIcon::checkCircle : app::AppIcon::upload, tone, 28,
                                          devicePixelRatioF()));
    m_fileTitle->setText(chosen ? *m_fileLabel : QStringLiteral("Importer un fichier Excel"));
    m_fileTile->setAccessibleName(m_fileTitle->text());
    m_fileTitle->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 800; color: %1;").arg(tone.name()));
    // Leaves room for two lines, so a long file name cannot stretch the tile: with a line spacing
    // of 18 px the limit is 42 px.
    m_fileTitle->setMaximumHeight(m_fileTitle->fontMetrics().lineSpacing() * 2 + 6);
    m_fileSubtitle->setText(chosen ? QStringLiteral("Fichier sélectionné")
                                   : QStringLiteral(".xlsx · .xls · .csv"));
    m_fileSubtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                                      .arg(chosen ? tone.name() : app::colors::inkMuted.name()));
    m_fileTile->setStyleSheet(
        QStringLiteral("QFrame#fileTile { background: %1; border: 2px dashed %2; border-radius: 12px; }")
            .arg(chosen ? QStringLiteral("rgba(21, 138, 61, 0.08)") : QStringLiteral("white"), tone.name()));
}

void CreateClassDialog::selectLevel(const QString &level)
{
    // The member is set first because renderLevels() reads it to find the tile.
    m_level = level;
    renderLevels();
}

void CreateClassDialog::selectColor(const QString &hex)
{
    m_color = hex;
    renderColors();
}

void CreateClassDialog::addSlot()
{
    m_slots.append(weeklySlot(QStringLiteral("Mercredi"), QStringLiteral("08:30"), QStringLiteral("10:30")));
    // The new block needs handlers with its own index, and a list that grows from one slot to two
    // gains its remove buttons.
    renderSlots();
}

void CreateClassDialog::removeSlot(int index)
{
    if (m_slots.size() < 2 || index < 0 || index >= m_slots.size())
        return; // the last slot stays
    // The rebuild also renews the indexes captured by the blocks after the removed one.
    m_slots.removeAt(index);
    renderSlots();
}

// Called by the lists of a block when their text changes. It does not render: the list already
// shows the value, and a rebuild would replace the widget in use.
void CreateClassDialog::setSlotValue(int index, SlotField field, const QString &value)
{
    if (index < 0 || index >= m_slots.size())
        return;
    data::ScheduleSlot &slot = m_slots[index];
    switch (field) {
    case SlotField::day:
        slot.dayOfWeek = value;
        break;
    case SlotField::start:
        slot.startTime = value;
        break;
    case SlotField::end:
        slot.endTime = value;
        break;
    }
}

// Proposes a colour that no class uses yet, as long as the teacher has not picked one.
QFuture<void> CreateClassDialog::loadUsedColors()
{
    return platform::onContext(m_notifier->usedClassColors(), this)
        .then([this](QFuture<QList<std::optional<QString>>> f) {
            if (m_colorChosen)
                return; // a late read never undoes the teacher's choice
            try {
                // result() rethrows a failed read, which then falls back to the default colour.
                selectColor(firstUnusedColor(f.result()));
            } catch (const std::exception &) {
                selectColor(kDefaultClassColorHex);
            }
        });
}

QFuture<void> CreateClassDialog::pickStudentFile()
{
    auto picked =
        m_files->pickFile(this, {QStringLiteral("Choisir la liste des élèves"),
                                 {QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")},
                                 true});
    // Cancelling the picker keeps the file and students chosen before.
    if (!picked)
        return platform::readyFuture();
    // Numbers the reads so that a slow one cannot overwrite a newer one: if file 1 finishes after
    // file 2 was picked, its generation 1 differs from the current 2 and showStudentFile() drops
    // it.
    const int generation = ++m_readGeneration;
    m_readingFile = true;
    renderFile();
    // The read owns a copy of the file; when the sheet is closed meanwhile, the continuation is
    // dropped with its context and the future ends cancelled.
    return platform::onContext(QtConcurrent::run([file = *picked]() mutable {
                                   // Reads the content here, off the interface thread, when the
                                   // picker gave just a path.
                                   if (file.content.isEmpty() && file.error.isEmpty() && !file.path.isEmpty())
                                       platform::FileDialogs::readContent(file);
                                   // The cause goes to the log, and the teacher sees a short
                                   // sentence. The failure is returned as an ordinary result, so
                                   // it takes the same way as a parser error.
                                   if (!file.error.isEmpty()) {
                                       platform::Log::line(
                                           QStringLiteral("CreateClassDialog: student list not opened (") +
                                           file.error + u')');
                                       massar::StudentListRead unread;
                                       unread.error = QStringLiteral("❌ Le fichier n'a pas pu être ouvert.");
                                       return unread;
                                   }
                                   return massar::StudentFileParser::read(file.content, file.name);
                               }),
                               this)
        .then([this, generation, name = picked->name](QFuture<massar::StudentListRead> read) {
            // Hands over the future itself, so an exception of the parser is caught in
            // showStudentFile().
            showStudentFile(generation, name, read);
        });
}

void CreateClassDialog::showStudentFile(int generation, const QString &name,
                                        QFuture<massar::StudentListRead> future)
{
    // Returning here also leaves m_readingFile set, as the newer read is still to report or has
    // done so already.
    if (generation != m_readGeneration)
        return; // a file chosen since replaces this one
    massar::StudentListRead read;
    try {
        read = future.result();
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("CreateClassDialog: student list not read (") +
                            QString::fromUtf8(e.what()) + u')');
        read.error = QStringLiteral("❌ La liste des élèves n'a pas pu être lue.");
    }
    // After an exception the result is empty, so the students of an earlier file are dropped as
    // well and cannot end up in the class under another file's name.
    m_students = read.rows; // another file replaces the previous students
    m_fileLabel = studentFileLabel(name, int(m_students.size()));
    m_fileFailed = read.error.has_value();
    // An error takes the place of the warnings.
    m_fileNotices = read.error ? QStringList{*read.error} : read.warnings;
    // Must come before renderFile(), which enables the submit button according to this flag.
    m_readingFile = false;
    renderFile();
}

// Runs the checks one after the other; the class is requested when none of them stops the chain.
// On a refusal the sheet stays open with its entries.
QFuture<void> CreateClassDialog::submit()
{
    // A second click while the checks are running does nothing, so one form cannot send two
    // requests.
    if (m_submitting || m_readingFile)
        return platform::readyFuture();
    // A blank name is refused at once, without a database read.
    if (m_name->text().trimmed().isEmpty()) {
        m_nameError = QStringLiteral("Le nom de la classe est obligatoire");
        renderName();
        return platform::readyFuture();
    }
    m_submitting = true;
    // No year is given, so the name is compared with the classes of the active school year.
    return platform::onContext(m_notifier->namedClasses(), this)
        .then([this](QFuture<QList<NamedClass>> f) {
            try {
                if (isClassNameTaken(m_name->text(), f.result())) {
                    m_nameError = classNameTakenMessage();
                    renderName();
                    // False ends the submission: the last step frees the form but does not call
                    // finish().
                    return platform::readyFuture(false);
                }
            } catch (const std::exception &e) {
                // The creation checks the name again in its own transaction.
                platform::Log::line(QStringLiteral("ClassesScreen: Erreur vérification du nom (") +
                                    QString::fromUtf8(e.what()) + u')');
            }
            return confirmSlots();
        })
        .then([this](bool go) {
            // Released whatever the answer, so the teacher can correct the form and submit again.
            m_submitting = false;
            if (go)
                finish();
        });
}

// Gives true when the creation may go on: no slots, no conflict, a check that failed, or a
// conflict the teacher accepted.
QFuture<bool> CreateClassDialog::confirmSlots()
{
    if (m_slots.isEmpty())
        return platform::readyFuture(true);
    // A copy, so the check works on the slots as they were when it started, even if the form
    // changes meanwhile.
    const QList<data::ScheduleSlot> slots = m_slots;
    return platform::onContext(m_notifier->activeScheduleRows(), this)
        .then([this, slots](QFuture<QList<QVariantMap>> f) -> QFuture<bool> {
            ScheduleConflict conflict;
            try {
                conflict = validateWeeklySlots(f.result(), slots);
            } catch (const std::exception &e) {
                // A failed check does not block the creation.
                platform::Log::line(QStringLiteral("ClassesScreen: Erreur vérification conflits horaires (") +
                                    QString::fromUtf8(e.what()) + u')');
                return platform::readyFuture(true);
            }
            if (!conflict.hasConflict)
                return platform::readyFuture(true);
            // A conflict does not forbid the class; the answer to this question becomes the
            // result. The general sentence stands in when the check gives no message.
            return confirmScheduleConflict(
                this, conflict.message.value_or(QStringLiteral("Conflit d'horaire détecté.")));
        });
}

// Gathers the request from the form's members and the name field. The school year is not set here:
// the classes screen creates the class in its own year.
void CreateClassDialog::finish()
{
    NewClassroom request;
    // Trimmed as in the check for a blank name, so spaces around it do not reach the class.
    request.name = m_name->text().trimmed();
    request.level = m_level;
    request.classNumber = 1;
    request.colorHex = m_color;
    request.slots = m_slots;
    request.students = m_students;
    // Emitted before the sheet closes, while the dialog and the request still exist for the
    // receiver.
    Q_EMIT createRequested(request);
    if (app::BottomSheet *sheet = app::BottomSheet::of(this))
        sheet->close();
}

} // namespace zoz::classes
