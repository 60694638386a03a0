/*
 * Builds the sheet of actions on one class and starts the flow behind each entry. The constructor
 * reads the class name once from the notifier's state and lays out the cards; a click goes through
 * closeThen, which closes the sheet and then runs the action. Those actions hold the anchor, the
 * notifier and the router but not the sheet, because they carry on after it has closed. The
 * deletion is static for the same reason: it asks for confirmation, has the notifier delete, then
 * reports in a snack bar over the anchor.
 */
#include "classes/ClassSettingsSheet.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ClickableCard.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassEditDialog.h"
#include "classes/ClassSettingsNotifier.h"
#include "classes/WeeklySlotsDialog.h"
#include "platform/async/Async.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

// The tone colours both the icon and the title, which is how the deletion stands apart from the
// other entries. The card is created without a parent and gets one when the constructor adds it to
// the sheet's layout.
app::ClickableCard *entry(const QString &title, const QString &subtitle, const QColor &tone,
                          app::AppIcon icon)
{
    auto *card = new app::ClickableCard;
    card->setAccessibleName(title);
    card->setAccessibleDescription(subtitle);
    card->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(8, 10, 8, 10);
    auto *glyph = new QLabel(card);
    glyph->setPixmap(app::iconPixmap(icon, tone, 22, card->devicePixelRatioF()));
    row->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    auto *t = new QLabel(title, card);
    t->setTextFormat(Qt::PlainText);
    t->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800; color: %1;").arg(tone.name()));
    auto *s = new QLabel(subtitle, card);
    s->setTextFormat(Qt::PlainText);
    s->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()));
    texts->addWidget(t);
    texts->addWidget(s);
    row->addLayout(texts, 1);
    return card;
}

} // namespace

ClassSettingsSheet::ClassSettingsSheet(QWidget *anchor, ClassSettingsNotifier *notifier,
                                       app::AppRouter *router, QWidget *parent)
    : QWidget(parent)
{
    // Read once: the title does not follow a later rename, and a class that has not loaded yet
    // gives "Paramètres · Classe".
    const std::optional<data::Classroom> &classroom = notifier->state().classroom;
    const QString title =
        QStringLiteral("Paramètres · ") + (classroom ? classroom->name : QStringLiteral("Classe"));
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *glyph = new QLabel(this);
    glyph->setPixmap(app::iconPixmap(app::AppIcon::gear, app::colors::ink, 22, devicePixelRatioF()));
    head->addWidget(glyph);
    auto *label = new QLabel(title, this);
    // The class name is free text. Left to its default, QLabel guesses the format, and a name such
    // as "<b>6A</b>" would be rendered as markup instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    head->addWidget(label, 1);
    auto *close = new QToolButton(this);
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::inkMuted));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    // An empty function means there is nothing to run after closing; closeThen tests for it.
    connect(close, &QToolButton::clicked, this, [this] { closeThen({}); });
    head->addWidget(close);
    layout->addLayout(head);

    // The actions run after the sheet has closed, when the anchor may be gone too. The QPointer
    // then reads null and the action stops before it opens anything.
    QPointer<QWidget> target = anchor;
    auto *edit = entry(QStringLiteral("Modifier le nom de la classe"),
                       QStringLiteral("Renommer la classe et ajuster le niveau scolaire"), app::colors::ink,
                       app::AppIcon::school);
    // The outer lambda needs the sheet in order to close it. The inner one must not capture it,
    // since by then the sheet may no longer exist.
    connect(edit, &app::ClickableCard::clicked, this, [this, target, notifier] {
        closeThen([target, notifier] {
            if (!target)
                return;
            auto *dialog = new ClassEditDialog(notifier, target);
            // Blocks the anchor's window while the dialog is up, yet show() returns at once, so no
            // nested event loop runs inside the click handler.
            dialog->setWindowModality(Qt::WindowModal);
            dialog->show();
        });
    });
    layout->addWidget(edit);
    auto *slots = entry(QStringLiteral("Modifier les créneaux horaires"),
                        QStringLiteral("Gérer l'emploi du temps avec vérification des conflits"),
                        app::colors::ink, app::AppIcon::clock);
    connect(slots, &app::ClickableCard::clicked, this, [this, target, notifier] {
        closeThen([target, notifier] {
            if (target)
                editWeeklySlots(target, notifier);
        });
    });
    layout->addWidget(slots);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto *remove = entry(QStringLiteral("Supprimer la classe"),
                         QStringLiteral("Supprimer définitivement la classe et ses données"),
                         app::colors::error, app::AppIcon::trash);
    connect(remove, &app::ClickableCard::clicked, this, [this, target, notifier, router] {
        closeThen([target, notifier, router] {
            if (target)
                deleteClass(target, notifier, router);
        });
    });
    layout->addWidget(remove);
}

ClassSettingsSheet *ClassSettingsSheet::open(QWidget *anchor, ClassSettingsNotifier *notifier,
                                             app::AppRouter *router)
{
    auto *sheet = new ClassSettingsSheet(anchor, notifier, router);
    // Reuses the title the constructor set as accessible name, so the sheet is announced with the
    // text it displays.
    app::BottomSheet::open(anchor, sheet, {.accessibleName = sheet->accessibleName()});
    return sheet;
}

// Outside a bottom sheet there is nothing to close and the action simply runs. The action is taken
// by value and no member is used after close(), so it stays valid even if closing destroys this
// widget; keep it so.
void ClassSettingsSheet::closeThen(std::function<void()> action)
{
    if (app::BottomSheet *sheet = app::BottomSheet::of(this))
        sheet->close();
    if (action)
        action();
}

// The returned future ends once the outcome has been handled, or right after a refusal in the
// dialog.
QFuture<void> ClassSettingsSheet::deleteClass(QWidget *anchor, ClassSettingsNotifier *notifier,
                                              app::AppRouter *router)
{
    // The deletion takes time, so the router is tracked and tested again before it is used.
    QPointer<app::AppRouter> nav = router;
    return platform::onContext(
               app::ConfirmDialog::ask(
                   anchor, {.title = QStringLiteral("Supprimer la classe ? ⚠️"),
                            .message = QStringLiteral(
                                "Êtes-vous sûr de vouloir supprimer définitivement cette classe ? "
                                "Les données associées seront supprimées."),
                            .confirmLabel = QStringLiteral("Supprimer"),
                            .destructive = true}),
               anchor)
        .then([notifier](bool yes) {
            // None: the teacher said no, and nothing happens.
            return yes ? notifier->deleteClass().then([](bool deleted) { return std::optional(deleted); })
                       : platform::readyFuture(std::optional<bool>());
        })
        .then([anchor, notifier, nav](std::optional<bool> deleted) {
            // Three outcomes share one value: empty when the teacher declined, false when the
            // deletion failed, true when it went through. This line tests for a value, the next
            // one reads it.
            if (!deleted)
                return;
            if (*deleted) {
                app::SnackBar::show(anchor, QStringLiteral("✅ Classe supprimée avec succès."),
                                    {.duration = 4s, .background = app::colors::success});
                // The class no longer exists, so the app leaves for the root route instead of
                // staying on its page.
                if (nav)
                    nav->go(QStringLiteral("/"));
            } else {
                // The notifier's own message comes first; the general text serves when the failure
                // left none.
                app::SnackBar::show(anchor,
                                    notifier->state().error.value_or(
                                        QStringLiteral("Erreur lors de la suppression de la classe.")),
                                    {.duration = 4s, .background = app::colors::error});
            }
        });
}

} // namespace zoz::classes
