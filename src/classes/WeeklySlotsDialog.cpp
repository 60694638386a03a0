/*
 * Edits a class's weekly slots in a list of cards and saves them after a timetable check.
 * m_entries is the model: buttons and day boxes change it and have the cards rebuilt from it,
 * while typing in a time field writes to it without a rebuild. Validation runs as a chain of
 * futures, from the notifier's check through a question on a conflict to store(), with m_busy set
 * so that a second run can't start meanwhile. editWeeklySlots is the way in: it loads the slots,
 * supplies one when there are none, and shows the dialog.
 */
#include "classes/WeeklySlotsDialog.h"

#include "app/widgets/ComboChoices.h"
#include "app/widgets/DialogButtons.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassSettingsNotifier.h"
#include "classes/ScheduleConflictDialog.h"
#include "domain/classes/NewClassroom.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

const QStringList &WeeklySlotsDialog::dayChoices()
{
    static const QStringList days{QStringLiteral("Lundi"),    QStringLiteral("Mardi"),
                                  QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                                  QStringLiteral("Vendredi"), QStringLiteral("Samedi"),
                                  QStringLiteral("Dimanche")};
    return days;
}

WeeklySlotsDialog::WeeklySlotsDialog(ClassSettingsNotifier *notifier,
                                     const QList<data::ScheduleSlot> &entries, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_entries(entries)
{
    const std::optional<data::Classroom> &classroom = notifier->state().classroom;
    setWindowTitle(QStringLiteral("Créneaux horaires · ") +
                   (classroom ? classroom->name : QStringLiteral("Classe")));
    setAccessibleName(windowTitle());
    // The dialog is opened with show() and no pointer to it is kept, so it has to free itself on
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 520);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    // Plain text, so a class name holding "<b>" is shown as typed and not read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    layout->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    auto *intro =
        new QLabel(QStringLiteral("Configurez les séances hebdomadaires d'EPS pour cette classe :"), body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_errorLabel = new QLabel(body);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setObjectName(QStringLiteral("slotsError"));
    m_errorLabel->setStyleSheet(
        QStringLiteral("color: %1; background: rgba(214, 41, 27, 0.08); border: 1px solid %1;"
                       " border-radius: 8px; padding: 8px;")
            .arg(app::colors::error.name()));
    column->addWidget(m_errorLabel);
    m_list = new QVBoxLayout;
    column->addLayout(m_list);
    auto *add = new QPushButton(QStringLiteral("Ajouter un créneau horaire"), body);
    add->setIcon(app::appIcon(app::AppIcon::add, app::colors::primary));
    add->setProperty("kind", QStringLiteral("outlined"));
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, &WeeklySlotsDialog::addEntry);
    column->addWidget(add, 0, Qt::AlignLeft);
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto *ok = new QPushButton(QStringLiteral("Valider les créneaux"), this);
    ok->setAccessibleName(ok->text());
    // Not connected to accept(): the check is asynchronous, and the dialog may close this way only
    // once store() has its result.
    connect(ok, &QPushButton::clicked, this, [this] { validate(); });
    layout->addLayout(app::dialogButtons(this, ok));

    // These need m_errorLabel and m_list, so they come last. With no error yet, the first call
    // hides the empty red box.
    renderError();
    renderEntries();
}

void WeeklySlotsDialog::renderError()
{
    m_errorLabel->setText(m_error ? QStringLiteral("⚠ ") + *m_error : QString());
    m_errorLabel->setVisible(m_error.has_value());
}

void WeeklySlotsDialog::renderEntries()
{
    // Cards are rebuilt from scratch so that the titles and the index held by each handler match
    // m_entries again: with three entries, removing the second makes the third "Séance 2" with
    // index 1.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater() acts only once control is back in the event loop, so the old card is
            // hidden now to keep it from showing beside the new ones.
            w->hide();
            w->deleteLater(); // its delete button may be the one that asked for this
        }
        // takeAt() hands the layout item over to the caller, and deleting the item does not delete
        // its widget.
        delete item;
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        const data::ScheduleSlot &entry = m_entries[i];
        const QString number = QString::number(i + 1);
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("slotCard"));
        // The selector names the card because QLabel is a QFrame too; a plain QFrame rule would
        // draw the border round the labels inside as well.
        card->setStyleSheet(QStringLiteral("QFrame#slotCard { border: 1px solid %1; border-radius: 10px; }")
                                .arg(app::colors::lineLight.name()));
        auto *box = new QVBoxLayout(card);
        auto *head = new QHBoxLayout;
        auto *label = new QLabel(QStringLiteral("Séance ") + number, card);
        label->setStyleSheet(QStringLiteral("font-weight: 800;"));
        head->addWidget(label, 1);
        // A lone entry gets no delete button, which matches the limit in removeEntry().
        if (m_entries.size() >= 2) {
            auto *remove = new QToolButton(card);
            remove->setIcon(app::appIcon(app::AppIcon::trash, app::colors::error));
            remove->setAccessibleName(QStringLiteral("Supprimer la séance ") + number);
            remove->setToolTip(remove->accessibleName());
            connect(remove, &QToolButton::clicked, this, [this, i] { removeEntry(i); });
            head->addWidget(remove);
        }
        box->addLayout(head);
        auto *row = new QHBoxLayout;
        auto *day = new QComboBox(card);
        day->addItems(dayChoices());
        day->setAccessibleName(QStringLiteral("Jour, séance ") + number);
        app::makeComboAccessible(day);
        // A stored day outside the seven shows as "Lundi" and is kept until another is chosen.
        const int dayIndex = int(dayChoices().indexOf(entry.dayOfWeek.value_or(QString())));
        day->setCurrentIndex(dayIndex < 0 ? 0 : dayIndex);
        // activated comes from a user's choice only, so setCurrentIndex above can't overwrite a
        // stored day. It also fires when the shown item is picked again, which lets "Lundi" be
        // chosen in place of a day outside the seven.
        connect(day, &QComboBox::activated, this,
                [this, i, day](int index) { setDay(i, day->itemText(index)); });
        row->addWidget(day, 4);
        auto *start = new QLineEdit(entry.startTime.value_or(QString()), card);
        start->setPlaceholderText(QStringLiteral("08:30"));
        start->setAccessibleName(QStringLiteral("Début, séance ") + number);
        auto *end = new QLineEdit(entry.endTime.value_or(QString()), card);
        end->setPlaceholderText(QStringLiteral("10:30"));
        end->setAccessibleName(QStringLiteral("Fin, séance ") + number);
        // Typing keeps a shown message until the next redraw.
        connect(start, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            // No rebuild here: it would replace the field being typed in and lose the cursor. The
            // bound check covers an old field still alive after its entry was removed.
            if (i < m_entries.size())
                m_entries[i].startTime = text;
            m_error.reset();
        });
        connect(end, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < m_entries.size())
                m_entries[i].endTime = text;
            m_error.reset();
        });
        row->addWidget(start, 3);
        row->addWidget(end, 3);
        box->addLayout(row);
        m_list->addWidget(card);
    }
}

void WeeklySlotsDialog::addEntry()
{
    // Appending leaves the earlier indexes as they were. The times are a starting value to edit,
    // so two clicks give two equal slots until one is changed.
    m_entries.append(
        weeklySlot(QStringLiteral("Mercredi"), QStringLiteral("14:30"), QStringLiteral("16:30")));
    m_entries.last().notes = QString();
    m_error.reset();
    renderError();
    renderEntries();
}

void WeeklySlotsDialog::removeEntry(int index)
{
    // The last entry can't be removed, so the editor keeps at least one card once it has one; an
    // index out of range is ignored.
    if (m_entries.size() < 2 || index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    m_error.reset();
    renderError();
    renderEntries();
}

void WeeklySlotsDialog::setDay(int index, const QString &day)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // The rebuild below replaces the very combo box whose signal led here, which works because
    // renderEntries() defers the deletion.
    m_entries[index].dayOfWeek = day;
    m_error.reset();
    renderError();
    renderEntries();
}

void WeeklySlotsDialog::setTimes(int index, const QString &start, const QString &end)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries[index].startTime = start;
    m_entries[index].endTime = end;
    m_error.reset();
    renderEntries();
}

QFuture<void> WeeklySlotsDialog::validate()
{
    // A second click while the check, the question or the save is running returns a finished
    // future and starts nothing.
    if (m_busy)
        return platform::readyFuture();
    m_busy = true;
    QList<data::ScheduleSlot> entries = m_entries;
    // The check gets a trimmed copy in which a missing time becomes empty text: " 08:30 " is
    // checked as "08:30".
    for (data::ScheduleSlot &e : entries) {
        e.startTime = e.startTime.value_or(QString()).trimmed();
        e.endTime = e.endTime.value_or(QString()).trimmed();
    }
    return platform::onContext(m_notifier->checkWeeklySlots(entries), this)
        .then([this](QFuture<ScheduleConflict> f) -> QFuture<bool> {
            ScheduleConflict conflict;
            try {
                // result() throws again whatever made the check fail, which is why it is read
                // inside the try.
                conflict = f.result();
            } catch (const std::exception &e) {
                // Without the timetable nothing is saved; the editor stays open.
                platform::Log::line(QStringLiteral("Error checking weekly slots: ") +
                                    QString::fromUtf8(e.what()));
                m_error = QStringLiteral("Impossible de vérifier les conflits d'horaire.");
                renderError();
                return platform::readyFuture(false);
            }
            if (!conflict.hasConflict)
                return platform::readyFuture(true);
            // The finding stays in the red box if the user declines, so it can be read while the
            // times are being changed.
            m_error = conflict.message.value_or(QStringLiteral("Conflit d'horaire détecté."));
            renderError();
            return confirmScheduleConflict(this, *m_error);
        })
        .then([this](bool go) {
            // A failed check and a refusal both end here with the dialog open, so the flag must be
            // cleared or the button would do nothing from then on.
            if (!go) {
                m_busy = false;
                return platform::readyFuture();
            }
            return store();
        });
}

QFuture<void> WeeklySlotsDialog::store()
{
    // The parent is held weakly: the message appears over it after the dialog has closed, and it
    // may be gone by then.
    QPointer<QWidget> anchor = parentWidget();
    return platform::onContext(m_notifier->saveWeeklySlots(m_entries), this).then([this, anchor](bool saved) {
        m_busy = false;
        // The dialog closes whether saved is true or false; the message below tells the two apart.
        accept();
        if (!anchor)
            return;
        if (saved)
            app::SnackBar::show(anchor, QStringLiteral("✅ Créneaux horaires mis à jour sans aucun conflit !"),
                                {.duration = 4s, .background = app::colors::success});
        else
            app::SnackBar::show(anchor, QStringLiteral("Erreur lors de l'enregistrement des créneaux."),
                                {.duration = 4s, .background = app::colors::error});
    });
}

QFuture<void> editWeeklySlots(QWidget *anchor, ClassSettingsNotifier *notifier)
{
    return platform::onContext(notifier->loadWeeklySlots(), anchor)
        .then([anchor, notifier](QFuture<QList<data::ScheduleSlot>> f) {
            QList<data::ScheduleSlot> entries;
            try {
                entries = f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error fetching classroom schedule: ") +
                                    QString::fromUtf8(e.what()));
            }
            // The editor needs a card to fill in, so an empty list gets Lundi 08:30 to 10:30. It
            // is only a proposal until the user validates.
            if (entries.isEmpty())
                entries.append(
                    weeklySlot(QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("10:30")));
            auto *dialog = new WeeklySlotsDialog(notifier, entries, anchor);
            dialog->setWindowModality(Qt::WindowModal);
            // show() returns at once, so the returned future finishes when the editor has opened,
            // not when it has closed.
            dialog->show();
        });
}

} // namespace zoz::classes
