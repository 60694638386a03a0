/*
 * Shows a teacher's administrative profile and timetable as two tabs, both fed by one
 * TimetableNotifier. Building the screen draws the current state and starts a load; each change
 * the notifier signals rebuilds the day cards, while the form is filled only after a load has
 * finished. Edits travel the other way: the form and the slot sheets hand their values to the
 * notifier, and its result becomes a snack bar message. A chosen photo waits in the screen until
 * the profile is saved. Both slot saves ask for confirmation on a schedule conflict before
 * requesting the save, then close their sheet and reload.
 */
#include "classes/ProfessorProfileScreen.h"

#include "app/ports/AccountPort.h"
#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "classes/AddClassSlotsSheet.h"
#include "classes/ClassColorPalette.h"
#include "classes/ScheduleConflictDialog.h"
#include "classes/SlotEditorSheet.h"
#include "classes/StudentAvatarRules.h"
#include "classes/TimetableNotifier.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

// Shared by the avatar button, its icon size and the pixmaps drawn for it, so the picture fills
// the button without being scaled again.
constexpr int kAvatarSize = 90;

// The order here is a contract: buildProfileTab creates one line edit per label and appends it to
// m_fields, which is then indexed with Field. A label added or moved needs the same change in
// Field and in the values list of fillForm.
const QStringList &fieldLabels()
{
    static const QStringList labels{QStringLiteral("Prénom *"),
                                    QStringLiteral("Nom *"),
                                    QStringLiteral("Grade"),
                                    QStringLiteral("Échelle"),
                                    QStringLiteral("Établissement"),
                                    QStringLiteral("Direction Provinciale"),
                                    QStringLiteral("Académie Régionale"),
                                    QStringLiteral("Email Professionnel"),
                                    QStringLiteral("Téléphone")};
    return labels;
}

// Positions in m_fields, in the order of fieldLabels. The enum is unscoped so that its names
// convert to list indexes without a cast.
enum Field { firstName, lastName, grade, echelle, establishment, direction, academie, email, phone };

// Works on a copy because replace changes the string in place: "08:30" is shown as "08h30" while
// the stored value keeps its colon.
QString shownTime(const QString &stored)
{
    return QString(stored).replace(u':', u'h');
}

// Crops the image to a centred circle. The scaled image covers the whole square, so its longer
// side sticks out and the offset turns negative: a 1600x800 image at size 90 becomes 180x90 and is
// drawn at x = (90 - 180) / 2 = -45, which trims 45 pixels on each side.
QPixmap roundPixmap(const QImage &image, int size)
{
    QPixmap out(size, size);
    // A new QPixmap has undefined content, so without this fill the corners outside the circle
    // could show garbage.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(0, 0, size, size);
    painter.setClipPath(clip);
    const QImage cover = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((size - cover.width()) / 2, (size - cover.height()) / 2), cover);
    return out;
}

QPixmap initialsPixmap(const QString &initials, int size)
{
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(app::colors::primary);
    // The disc is drawn without an outline. The pen has to be set again before drawText, which
    // draws with the pen and would otherwise show nothing.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, size, size);
    QFont font = painter.font();
    font.setPixelSize(32);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, initials);
    return out;
}

void showSnack(QWidget *anchor, const QString &text, const QColor &background = app::colors::inkMuted)
{
    app::SnackBar::show(anchor, text, {.duration = 4s, .background = background});
}

} // namespace

// The order of the steps matters. The notifier and both tabs must exist before the first render,
// which reads the notifier's state and fills m_days, and the stack must wrap the tabs before
// render selects one of its pages. The load starts last, when everything it updates is in place.
ProfessorProfileScreen::ProfessorProfileScreen(const app::ShellContext &context, int initialTab,
                                               data::RepositoryHub *hub, app::LocalMutationPort *mutations,
                                               QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Profil & Tableau de Service"), parent)
    , m_context(context)
    , m_files(&platform::FileDialogs::instance())
{
    setAccessibleName(QStringLiteral("Profil & Tableau de Service"));
    // The context is captured by value, so the drawer can be built later, after the constructor's
    // reference parameter is no longer valid.
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/professor")); });
    setBackAction([this] {
        if (m_context.router)
            m_context.router->go(QStringLiteral("/"));
    });
    m_notifier = new TimetableNotifier(this, hub, mutations);
    connect(m_notifier, &TimetableNotifier::changed, this, &ProfessorProfileScreen::render);

    m_tabs = new QTabWidget;
    m_tabs->addTab(buildProfileTab(), QStringLiteral("Profil Administratif"));
    m_tabs->addTab(buildTimetableTab(), QStringLiteral("Tableau de Service"));
    // An index out of range falls back to the nearest tab: -1 opens the profile and 5 opens the
    // timetable.
    m_tabs->setCurrentIndex(std::clamp(initialTab, 0, 1));
    m_stack = app::loadingStack(m_tabs);
    setBody(m_stack);
    render();
    loadData();
}

// Builds the form once; later loads only change the text of its fields. The avatar button is
// created before the fields because their textChanged signal leads to renderAvatar, which needs
// it.
QWidget *ProfessorProfileScreen::buildProfileTab()
{
    const app::ScrollPage page = app::scrollPage(800);
    auto *card = new QFrame(page.column);
    card->setObjectName(QStringLiteral("profileCard"));
    card->setStyleSheet(QStringLiteral("QFrame#profileCard { background: white; border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    m_avatar = new QToolButton(card);
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->setIconSize({kAvatarSize, kAvatarSize});
    m_avatar->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_avatar->setCursor(Qt::PointingHandCursor);
    m_avatar->setToolTip(QStringLiteral("Photo de profil de l'enseignant"));
    m_avatar->setAccessibleName(QStringLiteral("Photo de profil de l'enseignant"));
    connect(m_avatar, &QToolButton::clicked, this, &ProfessorProfileScreen::openPhotoSheet);
    layout->addWidget(m_avatar, 0, Qt::AlignHCenter);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    for (const QString &label : fieldLabels()) {
        auto *field = new QLineEdit(card);
        field->setPlaceholderText(label);
        field->setAccessibleName(label);
        m_fields.append(field);
        // The initials come from the name fields, so the avatar follows the typing. The other
        // fields are connected too, where the redraw merely gives the same picture.
        connect(field, &QLineEdit::textChanged, this, &ProfessorProfileScreen::renderAvatar);
    }
    // Side by side in pairs; the school alone on its line.
    grid->addWidget(m_fields[firstName], 0, 0);
    grid->addWidget(m_fields[lastName], 0, 1);
    grid->addWidget(m_fields[grade], 1, 0);
    grid->addWidget(m_fields[echelle], 1, 1);
    grid->addWidget(m_fields[establishment], 2, 0, 1, 2);
    grid->addWidget(m_fields[direction], 3, 0);
    grid->addWidget(m_fields[academie], 3, 1);
    grid->addWidget(m_fields[email], 4, 0);
    grid->addWidget(m_fields[phone], 4, 1);
    layout->addLayout(grid);

    auto *save = new QPushButton(QStringLiteral("Enregistrer le Profil"), card);
    save->setMinimumHeight(50);
    save->setAccessibleName(save->text());
    connect(save, &QPushButton::clicked, this, [this] { submitProfile(); });
    layout->addWidget(save);
    page.layout->addWidget(card);
    page.layout->addStretch(1);
    // No text has changed yet, so no signal has drawn the avatar; this call gives it the default
    // initials until the load fills the form.
    renderAvatar();
    return page.scroll;
}

QWidget *ProfessorProfileScreen::buildTimetableTab()
{
    auto *tab = new QWidget;
    auto *outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    const app::ScrollPage page = app::scrollPage(900);
    // The tab starts with no day cards. This layout is kept so that renderTimetable can empty and
    // refill it, while the button bar below stays outside the scroll area and is never rebuilt.
    m_days = page.layout;
    outer->addWidget(page.scroll, 1);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 16);
    bar->addStretch(1);
    // "&&": a single "&" would be read as a keyboard mnemonic.
    auto *add = new QPushButton(QStringLiteral("Ajouter une classe && séances"), tab);
    add->setIcon(app::appIcon(app::AppIcon::add, Qt::white));
    add->setMinimumHeight(44);
    add->setAccessibleName(QStringLiteral("Ajouter une classe & séances"));
    connect(add, &QPushButton::clicked, this, [this] { openAddSheet(); });
    bar->addWidget(add);
    outer->addLayout(bar);
    return tab;
}

// Each missing name has its own letter: "Ali" and "Ben" give "AB", "Ali" alone gives "AR", and two
// empty fields give "PR". Reading through value() yields a null pointer, not an invalid access, if
// the fields have not been created.
QString ProfessorProfileScreen::avatarText() const
{
    const QString first = m_fields.value(firstName) ? m_fields[firstName]->text() : QString();
    const QString last = m_fields.value(lastName) ? m_fields[lastName]->text() : QString();
    return ((first.isEmpty() ? QStringLiteral("P") : first.left(1)) +
            (last.isEmpty() ? QStringLiteral("R") : last.left(1)))
        .toUpper();
}

// Tries the photo first, from bytes or from a path depending on its source, and falls back to the
// initials. A file that is missing or cannot be decoded leaves the image null, so it ends in the
// same fallback as having no photo.
void ProfessorProfileScreen::renderAvatar()
{
    if (!m_avatar)
        return;
    QImage image;
    if (avatar::hasDisplayablePhoto(m_photoPath)) {
        if (const std::optional<PhotoSource> source = avatar::getSafeImageProvider(m_photoPath)) {
            if (source->kind == PhotoSource::Kind::Memory)
                image.loadFromData(source->bytes);
            else
                image.load(source->path);
        }
    }
    m_avatar->setIcon(image.isNull() ? initialsPixmap(avatarText(), kAvatarSize)
                                     : roundPixmap(image, kAvatarSize));
}

// Runs on every change of the notifier. It leaves the form alone, so a change in the timetable
// does not by itself overwrite text being typed in the profile tab.
void ProfessorProfileScreen::render()
{
    m_stack->setCurrentIndex(m_notifier->state().isLoading ? 0 : 1);
    renderTimetable();
}

// Throws away all the cards and builds one for each school day, including days without slots.
// Nothing is kept between runs, so the buttons always carry the rows they were built from.
void ProfessorProfileScreen::renderTimetable()
{
    // takeAt hands over the layout item but not its widget, so both need freeing. The widget goes
    // through deleteLater because the change may have started from a click on a button inside that
    // very card. The closing stretch has no widget, and only its item is deleted.
    while (QLayoutItem *item = m_days->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const QString &day : schoolDays()) {
        const QList<TimetableRow> rows = m_notifier->slotsOfDay(day);
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("dayCard"));
        card->setAccessibleName(day);
        card->setStyleSheet(QStringLiteral("QFrame#dayCard { background: white; border-radius: 12px; }"));
        auto *layout = new QVBoxLayout(card);
        auto *head = new QHBoxLayout;
        auto *icon = new QLabel(card);
        icon->setPixmap(app::iconPixmap(app::AppIcon::calendar, app::colors::primary, 20));
        head->addWidget(icon);
        auto *name = new QLabel(day, card);
        name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800;"));
        head->addWidget(name, 1);
        const qsizetype count = rows.size();
        // French uses the singular for zero as well: 0 and 1 give "séance", 2 and above give
        // "séances".
        auto *badge = new QLabel(QString::number(count) +
                                     (count >= 2 ? QStringLiteral(" séances") : QStringLiteral(" séance")),
                                 card);
        badge->setObjectName(QStringLiteral("countBadge"));
        badge->setStyleSheet(
            count == 0 ? QStringLiteral("QLabel { background: #E5E7EB; color: #33404D;"
                                        " border-radius: 8px; padding: 2px 8px; }")
                       : QStringLiteral("QLabel { background: #DCE7FF; color: #0057FF;"
                                        " border-radius: 8px; padding: 2px 8px; font-weight: 700; }"));
        head->addWidget(badge);
        layout->addLayout(head);
        if (rows.isEmpty()) {
            auto *none = new QLabel(QStringLiteral("Aucune séance programmée"), card);
            none->setStyleSheet(QStringLiteral("font-style: italic; color: #9CA3AF;"));
            layout->addWidget(none);
        }
        for (const TimetableRow &row : rows) {
            const QString className = row.className.value_or(QStringLiteral("Classe"));
            // An empty colour string counts as no colour, so the palette receives either a
            // non-empty value or nothing.
            const std::optional<QString> hex =
                row.color && !row.color->isEmpty() ? row.color : std::optional<QString>();
            const ClassColorPalette palette = ClassColorPalette::forClass(className, hex);
            auto *line = new QFrame(card);
            line->setObjectName(QStringLiteral("slotRow"));
            line->setStyleSheet(
                QStringLiteral("QFrame#slotRow { background: %1; border: 1px solid %2;"
                               " border-radius: 10px; }")
                    .arg(palette.background.name(QColor::HexArgb), palette.border.name(QColor::HexArgb)));
            auto *lineLayout = new QHBoxLayout(line);
            const QString times = shownTime(row.start) + QStringLiteral(" - ") + shownTime(row.end);
            auto *chip = new QLabel(times, line);
            chip->setStyleSheet(
                QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3;"
                               " border-radius: 8px; padding: 3px 8px; font-weight: 900; }")
                    .arg(palette.color.name(), palette.onColor.name(), palette.border.name(QColor::HexArgb)));
            lineLayout->addWidget(chip);
            auto *label = new QLabel(className, line);
            // The class name is free text. Without this, QLabel would guess the format and could
            // interpret a name containing tags as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(
                QStringLiteral("color: %1; font-weight: 700;").arg(palette.textColor.name()));
            lineLayout->addWidget(label, 1);
            auto *edit = new QToolButton(line);
            edit->setIcon(app::appIcon(app::AppIcon::tune, app::colors::primary));
            edit->setToolTip(QStringLiteral("Modifier l'horaire"));
            edit->setAccessibleName(QStringLiteral("Modifier l'horaire : ") + className + u' ' + times);
            // The row is captured by value because the list it comes from ends with this loop,
            // long before the click. The delete button needs only the id.
            connect(edit, &QToolButton::clicked, this, [this, row] { openSlotEditor(row); });
            lineLayout->addWidget(edit);
            auto *remove = new QToolButton(line);
            remove->setIcon(app::appIcon(app::AppIcon::trash, app::colors::error));
            remove->setToolTip(QStringLiteral("Supprimer la séance"));
            remove->setAccessibleName(QStringLiteral("Supprimer la séance : ") + className + u' ' + times);
            const qint64 id = row.id;
            connect(remove, &QToolButton::clicked, this, [this, id] { deleteSlot(id); });
            lineLayout->addWidget(remove);
            layout->addWidget(line);
        }
        m_days->addWidget(card);
    }
    // Pushes the cards to the top when they do not fill the page. The next rebuild removes it
    // along with them, so stretches do not pile up.
    m_days->addStretch(1);
}

// Copies the loaded profile into the form, replacing whatever the fields hold. Without a stored
// profile it starts from the account instead, and without an account either it leaves the form
// untouched.
void ProfessorProfileScreen::fillForm()
{
    const std::optional<data::ProfessorProfile> &profile = m_notifier->state().profile;
    if (!profile) {
        // No row yet: what the teacher typed at sign-up, the phone and photo left as they are.
        const auto account = m_context.account ? m_context.account->accountIdentity() : std::nullopt;
        if (!account)
            return;
        const app::SplitName name = app::splitAccountName(account->fullName.value_or(QString()));
        m_fields[firstName]->setText(name.firstName);
        m_fields[lastName]->setText(name.lastName);
        m_fields[establishment]->setText(account->school.value_or(QString()).trimmed());
        // The account is not read for these four, so they are emptied explicitly; otherwise text
        // from an earlier fill would remain beside the new names.
        for (const Field blank : {grade, echelle, direction, academie})
            m_fields[blank]->clear();
        m_fields[email]->setText(account->email.value_or(QString()));
        return;
    }
    // Listed in Field order, since the loop below pairs values and fields by index alone. There
    // must be at least as many values as fields, because at() does not accept an index past the
    // end.
    const QStringList values{profile->firstName,
                             profile->lastName,
                             profile->grade.value_or(QString()),
                             profile->echelle.value_or(QString()),
                             profile->establishment.value_or(QString()),
                             profile->direction.value_or(QString()),
                             profile->academie.value_or(QString()),
                             profile->email.value_or(QString()),
                             profile->phone.value_or(QString())};
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(values.at(i));
    m_photoPath = profile->photoPath;
    // Setting the texts may already have redrawn the avatar, but with the previous photo path, and
    // a new path sends no signal of its own. This last call draws the right picture.
    renderAvatar();
}

// The form is filled in the continuation because fillForm reads the profile from the notifier's
// state, which is current only once the load has finished.
QFuture<void> ProfessorProfileScreen::loadData()
{
    return platform::onContext(m_notifier->loadData(), this).then([this] { fillForm(); });
}

// Collects the form as typed, without trimming or checking it here, and passes it on with the
// current photo path. This is the step that sends a chosen or removed photo to the notifier. The
// returned future carries the notifier's result after the message has been shown.
QFuture<bool> ProfessorProfileScreen::submitProfile()
{
    ProfileForm form;
    form.firstName = m_fields[firstName]->text();
    form.lastName = m_fields[lastName]->text();
    form.grade = m_fields[grade]->text();
    form.echelle = m_fields[echelle]->text();
    form.establishment = m_fields[establishment]->text();
    form.direction = m_fields[direction]->text();
    form.academie = m_fields[academie]->text();
    form.email = m_fields[email]->text();
    form.phone = m_fields[phone]->text();
    form.photoPath = m_photoPath;
    return platform::onContext(m_notifier->saveProfile(form), this).then([this](bool ok) {
        if (ok)
            showSnack(this, QStringLiteral("✅ Profil enseignant mis à jour dans la base de données."),
                      app::colors::success);
        else if (const std::optional<QString> &error = m_notifier->state().error)
            showSnack(this, *error, app::colors::error);
        else
            showSnack(this, QStringLiteral("❌ Erreur lors de l'enregistrement"), app::colors::error);
        return ok;
    });
}

void ProfessorProfileScreen::openPhotoSheet()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Photo de profil de l'enseignant"), content);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(title);
    auto *gallery = new QPushButton(QStringLiteral("Choisir depuis la galerie"), content);
    gallery->setProperty("kind", QStringLiteral("outlined"));
    gallery->setToolTip(QStringLiteral("Sélectionner une photo existante"));
    gallery->setAccessibleName(gallery->text());
    layout->addWidget(gallery);
    // Stays null when there is no photo, so the sheet offers no removal and the connection further
    // down is skipped.
    QPushButton *remove = nullptr;
    if (m_photoPath && !m_photoPath->isEmpty()) {
        remove = new QPushButton(QStringLiteral("Supprimer la photo"), content);
        remove->setAccessibleName(remove->text());
        remove->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; }").arg(app::colors::error.name()));
        layout->addWidget(remove);
    }
    app::BottomSheet *sheet = app::BottomSheet::open(
        this, content, {.accessibleName = QStringLiteral("Photo de profil de l'enseignant")});
    // Connected after opening because the handlers capture the sheet in order to close it. The
    // picker goes through openLater, as it opens another window while this sheet is closing;
    // removePhoto opens nothing and can run directly.
    connect(gallery, &QPushButton::clicked, this, [this, sheet] {
        sheet->close();
        app::openLater(this, [this] { pickPhoto(); });
    });
    if (remove)
        connect(remove, &QPushButton::clicked, this, [this, sheet] {
            sheet->close();
            removePhoto();
        });
}

// Cancelling the picker or failing to store the copy leaves the current photo in place. On success
// only the screen's path and avatar change, and the profile itself keeps its old photo until
// submitProfile runs.
void ProfessorProfileScreen::pickPhoto()
{
    const std::optional<platform::PickedFile> picked =
        m_files->pickFile(this, {.title = QStringLiteral("Photo de profil de l'enseignant"),
                                 .extensions = platform::PhotoStore::allowedExtensions(),
                                 .withContent = false});
    if (!picked)
        return;
    // A copy in the program's folder: the picked file may be moved or deleted afterwards.
    const platform::PhotoStore::Stored stored =
        platform::PhotoStore(QStringLiteral("professor_photos"))
            .store(picked->path, QStringLiteral("professor_"), QSize(800, 800));
    if (!stored.ok()) {
        platform::Log::line(QStringLiteral("Error picking profile photo: ") + stored.error);
        showSnack(this, stored.error, app::colors::error);
        return;
    }
    m_photoPath = stored.path;
    renderAvatar();
}

// Forgets the path and returns to the initials. No file is deleted here, and the removal reaches
// the profile only when the form is saved.
void ProfessorProfileScreen::removePhoto()
{
    m_photoPath.reset();
    renderAvatar();
}

// Does not redraw or reload by itself: the day cards are rebuilt when the notifier signals its
// change.
QFuture<bool> ProfessorProfileScreen::deleteSlot(qint64 slotId)
{
    return platform::onContext(m_notifier->deleteSlot(slotId), this).then([this](bool ok) {
        if (ok)
            showSnack(this, QStringLiteral("Séance supprimée."));
        return ok;
    });
}

SlotEditorSheet *ProfessorProfileScreen::openSlotEditor(const TimetableRow &row)
{
    auto *editor = new SlotEditorSheet(row);
    connect(editor, &SlotEditorSheet::saveRequested, this,
            [this](const SlotEdit &edit) { saveSlotEdit(edit); });
    app::BottomSheet::open(this, editor, {.accessibleName = QStringLiteral("Modifier la séance")});
    // Remembered so that saveSlotEdit can find and close the enclosing sheet after a successful
    // save. openAddSheet uses the same field, so it refers to the sheet opened last.
    m_openSheet = editor;
    return editor;
}

// The sheet receives the classrooms the notifier holds at this moment. Its save request goes to
// saveNewClassSlots, which closes it through m_openSheet on success.
AddClassSlotsSheet *ProfessorProfileScreen::openAddSheet()
{
    auto *sheet = new AddClassSlotsSheet(m_notifier->classrooms());
    connect(sheet, &AddClassSlotsSheet::saveRequested, this,
            [this](const NewClassSlots &request) { saveNewClassSlots(request); });
    app::BottomSheet::open(
        this, sheet, {.fullHeight = true, .accessibleName = QStringLiteral("Ajouter une classe & séances")});
    m_openSheet = sheet;
    return sheet;
}

// A chain of asynchronous steps: check for a conflict, ask the teacher if there is one, save, then
// close the editor and reload. Each step passes its answer to the next, so a refusal travels to
// the end as false and nothing is saved.
QFuture<bool> ProfessorProfileScreen::saveSlotEdit(const SlotEdit &edit)
{
    // The notifier could be destroyed while the confirmation is open. The saving step captures
    // this guarded pointer and tests it before use.
    QPointer<TimetableNotifier> notifier = m_notifier;
    return platform::onContext(notifier->checkSlotEdit(edit), this)
        .then([this](const ScheduleConflict &conflict) {
            // Without a conflict the question is skipped, and a future that is already true lets
            // the next step treat both cases alike.
            if (!conflict.hasConflict)
                return platform::readyFuture(true);
            return confirmScheduleConflict(
                this, conflict.message.value_or(QStringLiteral("Conflit horaire détecté.")));
        })
        .then([notifier, edit](bool confirmed) {
            if (!confirmed || !notifier)
                return platform::readyFuture(false);
            return notifier->saveSlotEdit(edit);
        })
        .then([this](bool ok) {
            if (!ok)
                return false; // the editor stays open
            if (m_openSheet)
                if (app::BottomSheet *sheet = app::BottomSheet::of(m_openSheet))
                    sheet->close();
            // The message waits for the reload, so it appears once the fresh data has arrived. The
            // result does not wait: true is returned as soon as the reload has been started.
            platform::onContext(loadData(), this).then([this] {
                showSnack(this, QStringLiteral("✅ Séance modifiée avec succès."), app::colors::success);
            });
            return true;
        });
}

// Follows the same path as saveSlotEdit, with a name check in front and a result that tells a
// refusal from a failed save. A name made only of spaces is rejected before any conflict check.
QFuture<bool> ProfessorProfileScreen::saveNewClassSlots(const NewClassSlots &request)
{
    if (request.name.trimmed().isEmpty()) {
        showSnack(this, QStringLiteral("Veuillez saisir le nom de la classe."), app::colors::error);
        return platform::readyFuture(false);
    }
    QPointer<TimetableNotifier> notifier = m_notifier;
    return platform::onContext(notifier->checkNewSlots(request), this)
        .then([this](const ScheduleConflict &conflict) {
            if (!conflict.hasConflict)
                return platform::readyFuture(true);
            return confirmScheduleConflict(
                this, conflict.message.value_or(QStringLiteral("Conflit d'horaire détecté.")));
        })
        .then([notifier, request](bool confirmed) {
            // The outer optional says whether a save was attempted, the inner one whether it
            // produced an id. Empty outside means the teacher declined or the notifier is gone;
            // set outside but empty inside means the save failed; an inner 12 means it succeeded
            // with id 12.
            if (!confirmed || !notifier)
                return platform::readyFuture(std::optional<std::optional<qint64>>());
            return notifier->saveNewClassSlots(request).then(
                [](std::optional<qint64> id) { return std::optional<std::optional<qint64>>(id); });
        })
        .then([this, notifier](std::optional<std::optional<qint64>> outcome) {
            if (!outcome)
                return false; // not confirmed: the sheet stays open
            // Only a failed save needs a message, since the teacher knows about a refusal. The
            // sheet stays open in both cases, keeping the entries for another try.
            if (!*outcome) {
                const std::optional<QString> error = notifier ? notifier->state().error : std::nullopt;
                showSnack(this, error.value_or(QStringLiteral("Erreur lors de la création de la classe.")),
                          app::colors::error);
                return false;
            }
            if (m_openSheet)
                if (app::BottomSheet *sheet = app::BottomSheet::of(m_openSheet))
                    sheet->close();
            platform::onContext(loadData(), this).then([this] {
                showSnack(this, QStringLiteral("✅ Séances enregistrées avec succès."), app::colors::success);
            });
            return true;
        });
}

} // namespace zoz::classes
