/*
 * Lists the legends of the four practice levels for one cycle and school level, and lets the user
 * edit each of them. The texts live in the settings notifier: render rebuilds the cards from its
 * state at construction and after each changed signal, and shownLegend supplies defaults where
 * nothing is stored. An edit runs from editDialog to saveLegend, which hands the texts to the
 * notifier and announces a success. The notifier is used without a null test, so it must exist for
 * as long as the dialog does.
 */
#include "cycles/LevelLegendsDialog.h"

#include "app/ports/LocalMutationPort.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Labels.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QFrame>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace zoz::cycles {

using app::plainLabel;

namespace {

struct PracticeLevelStyle
{
    // UTF-8 bytes, to be read with QString::fromUtf8; read as Latin-1, the accents would be
    // garbled.
    const char *shortName;
    QColor color;
    QColor background;
};

// A level outside 1 to 4 is clamped, so 0 gets the first style and 7 the last, and the index stays
// within the table. The table is static, so the returned reference remains valid.
const PracticeLevelStyle &styleOf(int level)
{
    static const PracticeLevelStyle kStyles[4] = {
        {"Débutant", QColor(0xD6, 0x29, 0x1B), QColor(0xFF, 0xEB, 0xEE)},
        {"Intermédiaire", QColor(0xFF, 0x5A, 0x00), QColor(0xFF, 0xF3, 0xE0)},
        {"Avancé", QColor(0x00, 0x57, 0xFF), QColor(0xE3, 0xF2, 0xFD)},
        {"Confirmé", QColor(0x15, 0x8A, 0x3D), QColor(0xE8, 0xF5, 0xE9)},
    };
    return kStyles[std::clamp(level, 1, 4) - 1];
}

} // namespace

LevelLegendsDialog::LevelLegendsDialog(assessment::CycleEvaluationSettingsNotifier *settings, qint64 cycleId,
                                       const QString &schoolLevel, app::LocalMutationPort *mutations,
                                       QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_cycleId(cycleId)
    , m_schoolLevel(schoolLevel)
    , m_mutations(mutations)
{
    const QString title = QStringLiteral("Légendes des 4 Niveaux (") + schoolLevel + u')';
    setWindowTitle(title);
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(
        plainLabel(QStringLiteral("📖 ") + title, QStringLiteral("font-size: 16px; font-weight: 800;"), this),
        1);
    auto *refresh = new QToolButton(this);
    refresh->setIcon(app::appIcon(app::AppIcon::cloudSync, QColor(0x00, 0x57, 0xFF)));
    refresh->setToolTip(QStringLiteral("Actualiser"));
    refresh->setAccessibleName(QStringLiteral("Actualiser"));
    // Nothing waits for the reload here; new texts reach the cards when the notifier emits
    // changed.
    connect(refresh, &QToolButton::clicked, this,
            [this] { m_settings->loadLevelLegends(m_cycleId, m_schoolLevel); });
    head->addWidget(refresh);
    layout->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMaximumSize(540, 480);
    scroll->setMinimumSize(480, 420);
    auto *inner = new QWidget(scroll);
    m_entries = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    // m_entries must be set before this point, because render uses it at once.
    connect(m_settings, &assessment::CycleEvaluationSettingsNotifier::changed, this,
            &LevelLegendsDialog::render);
    // Draws what the state already holds. Without this call the list would stay empty until the
    // next change.
    render();
}

// The state is searched by practice level only, so it must already hold the legends of this cycle
// and school level; the first match wins. For level 2 without an entry the result is "Niveau 2 —
// Intermédiaire" with a placeholder description. An entry whose title is null gives just "Niveau
// 2".
QPair<QString, QString> LevelLegendsDialog::shownLegend(int n) const
{
    for (const QVariantMap &legend : m_settings->state().legends) {
        // A missing key reads as 0 and so matches none of the levels 1 to 4.
        if (legend.value(QStringLiteral("practice_level")).toInt() != n)
            continue;
        const QVariant title = legend.value(QStringLiteral("level_name"));
        return {title.isNull() ? QStringLiteral("Niveau ") + QString::number(n) : title.toString(),
                legend.value(QStringLiteral("description")).toString()};
    }
    return {QStringLiteral("Niveau ") + QString::number(n) + QStringLiteral(" — ") +
                QString::fromUtf8(styleOf(n).shortName),
            QStringLiteral("Description du niveau ") + QString::number(n) + u'.'};
}

void LevelLegendsDialog::render()
{
    // takeAt hands over the item, and deleting an item does not delete its widget, so both are
    // released here. The widget goes through deleteLater because a signal can start this rebuild
    // while a card is still handling an event. The final stretch has no widget.
    while (QLayoutItem *item = m_entries->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    QWidget *inner = m_entries->parentWidget();
    for (int n = 1; n <= 4; ++n) {
        const PracticeLevelStyle &style = styleOf(n);
        const auto [title, description] = shownLegend(n);
        auto *card = new QFrame(inner);
        card->setObjectName(QStringLiteral("legendCard"));
        // Alpha 102 of 255 gives the border 40 % of the level's colour.
        card->setStyleSheet(
            QStringLiteral("#legendCard { background: %1; border: 1px solid rgba(%2, %3, %4, 102);"
                           " border-radius: 10px; }")
                .arg(style.background.name())
                .arg(style.color.red())
                .arg(style.color.green())
                .arg(style.color.blue()));
        auto *layout = new QVBoxLayout(card);
        auto *head = new QHBoxLayout;
        head->addWidget(
            plainLabel(QStringLiteral("NIV. ") + QString::number(n),
                       QStringLiteral("background: %1; color: white; font-weight: 800; padding: 2px 8px;"
                                      " border-radius: 6px;")
                           .arg(style.color.name()),
                       card));
        head->addStretch(1);
        auto *edit = new QToolButton(card);
        edit->setIcon(app::appIcon(app::AppIcon::tune, style.color));
        edit->setToolTip(QStringLiteral("Modifier cette légende"));
        edit->setAccessibleName(QStringLiteral("Modifier cette légende ") + QString::number(n));
        // Only the level number is captured. The texts are read again when the editor is built,
        // and nothing depends on the card, which a rebuild may delete in the meantime.
        connect(edit, &QToolButton::clicked, this, [this, n] {
            app::openLater(this, [this, n] {
                // exec runs an event loop of its own, during which this dialog and its child
                // editor can be destroyed. The pointer is then null and the delete does nothing.
                QPointer<QDialog> dialog = editDialog(n);
                dialog->exec();
                delete dialog.data();
            });
        });
        head->addWidget(edit);
        layout->addLayout(head);
        layout->addWidget(
            plainLabel(title, QStringLiteral("font-weight: 800; color: %1;").arg(style.color.name()), card));
        layout->addWidget(plainLabel(description, QString(), card));
        m_entries->addWidget(card);
    }
    m_entries->addStretch(1);
}

// Returns the editor without showing it; the caller runs and deletes it. The fields start with the
// texts on the card, defaults included, so saving them untouched submits the defaults as the
// legend.
QDialog *LevelLegendsDialog::editDialog(int n)
{
    const auto [title, description] = shownLegend(n);
    auto *dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Modifier Légende Niveau ") + QString::number(n) +
                           QStringLiteral(" (") + m_schoolLevel + u')');
    dialog->setAccessibleName(dialog->windowTitle());
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Titre du niveau"), dialog));
    auto *titleField = new QLineEdit(title, dialog);
    titleField->setObjectName(QStringLiteral("legendTitle"));
    titleField->setAccessibleName(QStringLiteral("Titre du niveau"));
    layout->addWidget(titleField);
    layout->addWidget(new QLabel(QStringLiteral("Description des observables"), dialog));
    auto *descriptionField = new QPlainTextEdit(description, dialog);
    descriptionField->setObjectName(QStringLiteral("legendDescription"));
    descriptionField->setAccessibleName(QStringLiteral("Description des observables"));
    // Room for three lines plus 16 pixels: a line spacing of 17 gives 67.
    descriptionField->setFixedHeight(descriptionField->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(descriptionField);
    auto *error = new QLabel(dialog);
    error->setObjectName(QStringLiteral("legendError"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: #D6291B;"));
    error->hide();
    layout->addWidget(error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    auto *save = new QPushButton(QStringLiteral("Enregistrer"), dialog);
    for (QPushButton *b : {cancel, save}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(
        save, &QPushButton::clicked, dialog, [this, dialog, n, titleField, descriptionField, save, error] {
            // Prevents a second save while this one is running. The button is enabled again only
            // after a failure, since a success closes the editor.
            save->setEnabled(false);
            // The editor closes only on a save that landed; a failure keeps the typed texts.
            platform::onContext(saveLegend(n, titleField->text(), descriptionField->toPlainText()), dialog)
                .then([this, dialog, save, error](QFuture<bool> done) {
                    // The continuation receives the future and not its value, so it also runs when
                    // the save has thrown. result() then rethrows, ok stays false, and the
                    // exception ends in the same way as a refused save.
                    bool ok = false;
                    try {
                        ok = done.result();
                    } catch (const std::exception &e) {
                        platform::Log::line(QStringLiteral("LevelLegendsDialog save error: ") +
                                            QString::fromUtf8(e.what()));
                    }
                    if (ok) {
                        dialog->accept();
                        return;
                    }
                    save->setEnabled(true);
                    // The notifier's own message comes first; the general text is used only when
                    // it has set none.
                    error->setText(m_settings->state().error.value_or(
                        QStringLiteral("❌ Erreur lors de l'enregistrement")));
                    error->show();
                });
        });
    return dialog;
}

// Passes on the notifier's answer unchanged, so the editor can decide whether to close. Notifying
// the port and showing the message happen only on success; a failure is left for the editor to
// display.
QFuture<bool> LevelLegendsDialog::saveLegend(int n, const QString &title, const QString &description)
{
    // The message is attached to the parent when there is one, so it does not depend on this
    // dialog staying open.
    QWidget *anchor = parentWidget() ? parentWidget() : this;
    // Becomes null if the anchor is destroyed before the save ends, and the message is then
    // skipped.
    QPointer<QWidget> guard(anchor);
    // The description goes before the title. Both are strings, so the compiler would not notice a
    // swap. Outer spaces are removed, but an empty text is passed on as it is.
    return platform::onContext(m_settings->saveLevelLegend(m_cycleId, description.trimmed(), title.trimmed(),
                                                           n, m_schoolLevel),
                               this)
        .then([this, guard, n](bool ok) {
            if (ok) {
                // The port is optional; without one the save still counts and the message still
                // appears.
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
                if (guard)
                    app::SnackBar::show(guard,
                                        QStringLiteral("✅ Légende Niveau ") + QString::number(n) +
                                            QStringLiteral(" enregistrée pour ") + m_schoolLevel +
                                            QStringLiteral(" !"),
                                        {.duration = std::chrono::milliseconds(2000),
                                         .background = QColor(0x15, 0x8A, 0x3D)});
            }
            return ok;
        });
}

} // namespace zoz::cycles
