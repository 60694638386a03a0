/*
 * Builds the settings page, its clickable tiles and the dialog shown after a backup. Clicks go to
 * the notifier, either directly or after a confirmation, and its changed signal leads back to
 * render(), which copies the notifier's state onto the widgets. Its other signals open a snack bar
 * or a dialog, or send the router to the home route. Restoring from a file passes through up to
 * three steps: the list of safety archives, the file picker, then the confirmation. Confirmations
 * are answered later, so their continuations hold the notifier through a QPointer and check it
 * before use.
 */
#include "account/SettingsScreen.h"

#include "account/SafetyArchiveDialog.h"
#include "account/SettingsScreenNotifier.h"
#include "app/ports/AccountPort.h"
#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportFileActions.h"
#include "platform/ui/Launcher.h"
#include "platform/async/Async.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::account {

namespace colors = app::colors;
using app::AppIcon;
using app::TextRole;

namespace {

// Logical pixels, used both for the arrows drawn here and for the themed icons at the head of the
// tiles, so all tiles line up.
constexpr int kIconSize = 22;

// An arrow into or out of a tray: export (up) and import (down).
QPixmap trayArrow(bool up, const QColor &color, qreal dpr)
{
    // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 1.5 it is 33
    // pixels wide, and the coordinates below still run from 0 to 22.
    QPixmap out(qRound(kIconSize * dpr), qRound(kIconSize * dpr));
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = kIconSize;
    // Points are fractions of the icon size, so the drawing follows kIconSize. The tray spans 0.15
    // to 0.85, which is 3.3 to 18.7 at size 22.
    p.drawPolyline(
        QPolygonF{{s * 0.15, s * 0.62}, {s * 0.15, s * 0.85}, {s * 0.85, s * 0.85}, {s * 0.85, s * 0.62}});
    // The shaft is the same for both directions; only the end that carries the head differs, 0.12
    // at the top for export and 0.66 at the bottom for import.
    p.drawLine(QPointF(s * 0.5, s * 0.12), QPointF(s * 0.5, s * 0.66));
    if (up)
        p.drawPolyline(QPolygonF{{s * 0.3, s * 0.32}, {s * 0.5, s * 0.12}, {s * 0.7, s * 0.32}});
    else
        p.drawPolyline(QPolygonF{{s * 0.3, s * 0.46}, {s * 0.5, s * 0.66}, {s * 0.7, s * 0.46}});
    return out;
}

QLabel *label(const QString &value, TextRole role, QWidget *parent, const QColor &color = colors::ink)
{
    auto *label = new QLabel(value, parent);
    // Plain text keeps Qt from reading markup into values such as a file path, which would
    // otherwise be auto-detected as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(app::appFont(role));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Gives back two things: the frame to place on the page, and through the out parameter the layout
// to fill. The pointer is written without a check, so it must not be null.
QFrame *card(QWidget *parent, QVBoxLayout **layout)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("role", QStringLiteral("card"));
    *layout = new QVBoxLayout(frame);
    (*layout)->setContentsMargins(16, 16, 16, 16);
    (*layout)->setSpacing(6);
    return frame;
}

QWidget *aboutRow(const QString &caption, QWidget *value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(label(caption, TextRole::bodyMedium, row, colors::inkMuted));
    layout->addStretch(1);
    // The value label may have been created under another parent; from here the row owns it and
    // deletes it along with itself.
    value->setParent(row);
    layout->addWidget(value);
    return row;
}

// The tone only selects the background colour; every message stays up for the same four seconds.
void snack(QWidget *anchor, const QString &message, app::SnackTone tone)
{
    app::SnackBar::show(anchor, message, {std::chrono::milliseconds(4000), app::snackBackground(tone)});
}

} // namespace

// ---------------------------------------------------------------- SettingsTile

SettingsTile::SettingsTile(const QString &title, const QString &subtitle, const QPixmap &icon,
                           const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
{
    // The button text is never drawn, because paintEvent() paints only the background and focus
    // ring. The visible title is the label added below.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(14);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon);
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, TextRole::titleMedium, this, color));
    texts->addWidget(label(subtitle, TextRole::bodySmall, this, colors::inkMuted));
    layout->addLayout(texts, 1);
    // The arrow and the spinner sit in the same trailing place, and setBusy() shows exactly one of
    // them.
    m_arrow = new QLabel(this);
    m_arrow->setPixmap(app::iconPixmap(AppIcon::arrowForward, colors::hint, 18, devicePixelRatioF()));
    layout->addWidget(m_arrow);
    m_spinner = new app::Spinner(color, 18, this);
    m_spinner->hide();
    layout->addWidget(m_spinner);
    // Mouse events pass through the labels to the button underneath, so a click on the text or
    // icon counts as a click on the tile. This has to run after the last label is created, since
    // it covers just the children that exist now.
    for (QLabel *child : findChildren<QLabel *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Changes the trailing indicator only. A busy tile still takes clicks unless the caller disables
// it too, as render() does.
void SettingsTile::setBusy(bool busy)
{
    m_arrow->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void SettingsTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled())
        p.setBrush(colors::page);
    else
        p.setBrush(Qt::NoBrush);
    p.setPen(hasFocus() ? QPen(colors::accent, 2) : Qt::NoPen);
    // The outline is inset by one pixel because a 2-pixel pen is centred on its path; without the
    // inset the outer half of the focus ring would be clipped.
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 10, 10);
}

void SettingsTile::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // The labels keep their own colours; a disabled row is faded whole.
    if (isEnabled()) {
        // Qt deletes the installed effect when it is replaced by null, so the fade needs no
        // cleanup of its own.
        setGraphicsEffect(nullptr);
    } else {
        // The widget takes ownership of the effect, and installing a new one deletes the one
        // before it.
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.45);
        setGraphicsEffect(fade);
    }
}

// ---------------------------------------------------------------- BackupCreatedDialog

BackupCreatedDialog::BackupCreatedDialog(const QString &path, QWidget *parent, platform::Launcher *launcher)
    : QDialog(parent)
    , m_launcher(launcher ? launcher : &platform::Launcher::instance())
{
    setWindowTitle(QStringLiteral("Sauvegarde Créée"));
    setAccessibleName(windowTitle());
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    auto *head = new QHBoxLayout;
    auto *check = new QLabel(this);
    // The check mark is laid out in a 28 by 28 logical square; at a ratio of 1.25 that makes a
    // 35-pixel pixmap.
    QPixmap mark(qRound(28 * devicePixelRatioF()), qRound(28 * devicePixelRatioF()));
    mark.setDevicePixelRatio(devicePixelRatioF());
    mark.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is handed to the label, as a pixmap should
        // not be copied while it is being painted on.
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors::success);
        p.drawEllipse(QRectF(0, 0, 28, 28));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{8, 14.5}, {12.5, 19}, {20, 10}});
    }
    check->setPixmap(mark);
    head->addWidget(check);
    head->addWidget(label(QStringLiteral("Sauvegarde Créée"), TextRole::titleLarge, this), 1);
    layout->addLayout(head);
    layout->addWidget(
        label(QStringLiteral("Une archive de sécurité de vos données scolaires a été générée avec succès :"),
              TextRole::bodyMedium, this));
    auto *box = label(path, TextRole::bodySmall, this);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lets the user select the path and copy it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px; padding: 10px;").arg(colors::page.name()));
    box->setAccessibleName(path);
    layout->addWidget(box);
    layout->addWidget(
        label(QStringLiteral("Vous pouvez envoyer cette archive vers Google Drive, WhatsApp ou la copier sur "
                             "clé USB."),
              TextRole::bodyMedium, this, colors::inkMuted));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setProperty("kind", QStringLiteral("outlined"));
    m_share = new QPushButton(QStringLiteral("Partager / Exporter"), this);
    m_share->setProperty("kind", QStringLiteral("filled"));
    buttons->addWidget(close);
    buttons->addWidget(m_share);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The path is captured by value because the constructor's reference may be gone by the time
    // the button is clicked.
    connect(m_share, &QPushButton::clicked, this, [this, path] {
        // Closes the dialog before sharing starts. Even with delete-on-close set, Qt defers the
        // deletion to the event loop, so m_launcher can still be read on the next line. A launcher
        // passed in by the caller must live at least as long as the dialog.
        accept();
        exportkit::shareExportedFile(*m_launcher, path, QFileInfo(path).fileName(),
                                     QStringLiteral("Sauvegarde Base de Données ZozidORE"));
    });
}

// ---------------------------------------------------------------- SettingsScreen

SettingsScreen::SettingsScreen(const app::ShellContext &context, Services services, QWidget *parent)
    : ScreenScaffold(QStringLiteral("Paramètres"), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(new SettingsScreenNotifier(m_services.sync, LocalData(), this))
{
    // The notifier above is given m_services.sync and not services.sync, since the parameter has
    // already been moved from. This relies on m_services being initialised before m_notifier.
    setAccessibleName(QStringLiteral("Paramètres"));
    // Fills in a native file dialog only when the caller gave no picker. A picker reports a
    // cancelled choice with an empty string, as QFileDialog does, and pickFileAndRestore() depends
    // on that.
    if (!m_services.pickBackupFile) {
        m_services.pickBackupFile = [](QWidget *owner) {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Restaurer une sauvegarde"), {},
                                                QStringLiteral("Sauvegardes ZozidORE (*.epsbackup)"));
        };
    }
    // The context is copied into the builder, which can therefore run after the constructor's
    // reference is gone.
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/settings")); });

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    page->setProperty("role", QStringLiteral("page"));
    scroll->setWidget(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    const qreal dpr = devicePixelRatioF();
    // Creates a tile, adds it to the given card and records it in m_tiles, where the tile(title)
    // method looks it up. Inside this constructor the lambda hides that method.
    const auto tile = [this, dpr](QVBoxLayout *into, const QString &title, const QString &subtitle,
                                  const QPixmap &icon, const QColor &color) {
        auto *t = new SettingsTile(title, subtitle, icon, color, this);
        into->addWidget(t);
        m_tiles << t;
        return t;
    };

    // 1. Support.
    QVBoxLayout *l = nullptr;
    // Each call to card() points l at the new card's layout, so the tiles of a section have to be
    // added before the next card is made.
    column->addWidget(card(page, &l));
    auto *support = tile(l, QStringLiteral("Assistance / Contactez-nous"),
                         QStringLiteral("Assistance pédagogique et technique officielle (WhatsApp & Email)"),
                         app::iconPixmap(AppIcon::envelope, colors::primary, kIconSize, dpr), colors::ink);
    // Without a support handler the tile remains visible but is faded and cannot be clicked.
    support->setEnabled(bool(m_services.openSupport));
    connect(support, &QAbstractButton::clicked, this, [this] {
        if (m_services.openSupport)
            m_services.openSupport(this);
    });

    // 2. Sign-out.
    column->addWidget(card(page, &l));
    auto *signOutTile = tile(l, QStringLiteral("Déconnexion du compte"),
                             QStringLiteral("Fermer la session actuelle et revenir à la page de connexion"),
                             app::iconPixmap(AppIcon::logout, colors::error, kIconSize, dpr), colors::error);
    connect(signOutTile, &QAbstractButton::clicked, this, &SettingsScreen::signOut);

    // 3. Data safety.
    column->addWidget(card(page, &l));
    l->addWidget(label(QStringLiteral("Sauvegarde & Sécurité des Données"), TextRole::titleLarge, page));
    l->addWidget(label(
        QStringLiteral("Exportez régulièrement vos données vers une clé USB ou Google Drive pour prévenir "
                       "toute perte en cas de changement de smartphone ou panne d'ordinateur."),
        TextRole::bodySmall, page, colors::inkMuted));
    m_backup =
        tile(l, QStringLiteral("Créer une sauvegarde complète (.epsbackup)"),
             QStringLiteral("Exporte un fichier .epsbackup contenant élèves, notes, présences et cycles."),
             trayArrow(true, colors::primary, dpr), colors::ink);
    connect(m_backup, &QAbstractButton::clicked, m_notifier, &SettingsScreenNotifier::createBackup);
    auto *fileRestore =
        tile(l, QStringLiteral("Restaurer une sauvegarde"),
             QStringLiteral("Restaure la base à partir d'un fichier de sauvegarde existant (.epsbackup)."),
             trayArrow(false, colors::accent, dpr), colors::accent);
    connect(fileRestore, &QAbstractButton::clicked, this,
            [this] { app::openLater(this, [this] { restoreFromFile(); }); });
    l->addSpacing(8);
    l->addWidget(label(QStringLiteral("Synchronisation Cloud Sécurisée"), TextRole::titleMedium, page));
    // Starts empty; render() writes the text and hides the label while there is no last sync to
    // show.
    m_lastSync = label({}, TextRole::bodySmall, page, colors::inkMuted);
    l->addWidget(m_lastSync);
    m_push = tile(l, QStringLiteral("Sauvegarder maintenant"),
                  QStringLiteral("Sauvegarde vos données en toute sécurité sur votre espace Cloud."),
                  app::iconPixmap(AppIcon::cloudSync, colors::primary, kIconSize, dpr), colors::ink);
    connect(m_push, &QAbstractButton::clicked, m_notifier, &SettingsScreenNotifier::syncNow);
    m_cloudRestore = tile(l, QStringLiteral("Restaurer depuis le Cloud"),
                          QStringLiteral("Récupère vos données sauvegardées depuis le Cloud."),
                          trayArrow(false, colors::accent, dpr), colors::accent);
    connect(m_cloudRestore, &QAbstractButton::clicked, this, &SettingsScreen::restoreFromCloud);
    m_previousRestore =
        tile(l, QStringLiteral("Restaurer la copie Cloud précédente"),
             QStringLiteral("Récupère la copie Cloud remplacée par le dernier « Sauvegarder maintenant »."),
             trayArrow(false, colors::accent, dpr), colors::accent);
    connect(m_previousRestore, &QAbstractButton::clicked, this, &SettingsScreen::restorePreviousCloudCopy);

    // 4. About.
    column->addWidget(card(page, &l));
    l->addWidget(label(QStringLiteral("ZozidORE"), TextRole::titleLarge, page));
    // Computed once when the page is built; render() does not refresh it.
    auto *season = label(data::currentSchoolYearLabel(), TextRole::labelMedium, page, colors::primary);
    // An alpha of 28 out of 255 gives a tint of about 11 percent. HexArgb writes it as a leading
    // "#1c", which style sheets read as the alpha part.
    season->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px; padding: 2px 10px;")
            .arg(QColor(colors::primary.red(), colors::primary.green(), colors::primary.blue(), 28)
                     .name(QColor::HexArgb)));
    l->addWidget(aboutRow(QStringLiteral("Saison Scolaire :"), season, page));
    m_version = label({}, TextRole::bodyMedium, page);
    l->addWidget(aboutRow(QStringLiteral("Version :"), m_version, page));
    l->addWidget(aboutRow(QStringLiteral("Conformité :"),
                          label(QStringLiteral("OP 2007/2009"), TextRole::bodyMedium, page), page));
    // Takes up the spare height, so the cards stay together at the top of a tall window.
    column->addStretch(1);
    setBody(scroll);

    // Connected before load() so that nothing emitted during loading is missed. render() uses its
    // tiles and labels without null checks, so all of them must have been created by this point.
    connect(m_notifier, &SettingsScreenNotifier::changed, this, &SettingsScreen::render);
    connect(m_notifier, &SettingsScreenNotifier::message, this,
            [this](const QString &message, app::SnackTone tone) { snack(this, message, tone); });
    connect(m_notifier, &SettingsScreenNotifier::backupCreated, this, &SettingsScreen::showBackupCreated);
    connect(m_notifier, &SettingsScreenNotifier::confirmEmptyPush, this, &SettingsScreen::confirmEmptyPush);
    // After a cloud restore the user is taken to the home route; without a router the screen
    // simply stays where it is.
    connect(m_notifier, &SettingsScreenNotifier::cloudRestored, this, [this] {
        if (m_context.router)
            m_context.router->go(QStringLiteral("/"));
    });
    m_notifier->load();
    // Called directly so the page matches the current state even if load() has not emitted
    // changed.
    render();
}

// Matches the exact displayed title and returns the first hit, or null when no tile has it.
SettingsTile *SettingsScreen::tile(const QString &title) const
{
    for (SettingsTile *t : m_tiles) {
        if (t->title() == title)
            return t;
    }
    return nullptr;
}

// Sets every state-dependent property from scratch on each call, so it can run any number of times
// and in any order of state changes.
void SettingsScreen::render()
{
    const SettingsScreenState &s = m_notifier->state();
    m_backup->setBusy(s.isBackingUp);
    m_backup->setEnabled(!s.isBackingUp);
    m_push->setBusy(s.isSyncing);
    m_cloudRestore->setBusy(s.isRestoringCloud);
    // One cloud operation blocks all three cloud tiles. During a sync, for example, the push tile
    // shows its spinner and both cloud restores are disabled, while the file backup follows its
    // own flag and stays available.
    const bool cloudFree = !s.isSyncing && !s.isRestoringCloud;
    m_push->setEnabled(cloudFree);
    m_cloudRestore->setEnabled(cloudFree);
    // Hidden, not just disabled, when the state reports no earlier cloud copy.
    m_previousRestore->setVisible(s.hasPreviousCloudCopy);
    m_previousRestore->setEnabled(cloudFree);
    const QString last = m_notifier->lastSyncText();
    m_lastSync->setText(last.isEmpty() ? QString() : QStringLiteral("Dernière synchro : ") + last);
    m_lastSync->setVisible(!last.isEmpty());
    m_version->setText(QStringLiteral("ZozidORE - v") + s.version);
}

void SettingsScreen::showBackupCreated(const QString &path)
{
    auto *dialog = new BackupCreatedDialog(path, this);
    // open() returns at once, so the dialog has to live on the heap and delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

// With no safety archive to offer, the list is skipped and the file picker opens straight away.
// Either way the flow ends in confirmRestore(), and nothing is replaced before the user agrees
// there.
void SettingsScreen::restoreFromFile()
{
    const QStringList archives = m_notifier->safetyArchives();
    if (archives.isEmpty()) {
        pickFileAndRestore();
        return;
    }
    auto *chooser = new SafetyArchiveDialog(archives, this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // An archive picked from the list goes directly to the confirmation; acceptPickedFile() is
    // applied only to files that come from the picker.
    connect(chooser, &SafetyArchiveDialog::archiveChosen, this, &SettingsScreen::confirmRestore);
    connect(chooser, &SafetyArchiveDialog::otherFileWanted, this,
            [this] { app::openLater(this, [this] { pickFileAndRestore(); }); });
    chooser->open();
}

void SettingsScreen::pickFileAndRestore()
{
    // The default picker blocks here in the dialog's own event loop until the user chooses a file
    // or cancels.
    const QString file = m_services.pickBackupFile(this);
    // The empty check comes first, so a cancelled dialog never reaches the notifier. A file the
    // notifier turns down ends the flow without a confirmation.
    if (file.isEmpty() || !m_notifier->acceptPickedFile(file))
        return;
    confirmRestore(file);
}

void SettingsScreen::confirmRestore(const QString &file)
{
    app::ConfirmOptions options;
    options.title = QStringLiteral("Confirmer la Restauration");
    options.message =
        QStringLiteral("Attention : Cette action va écraser les données actuelles de l'application et les "
                       "remplacer par le contenu de cette sauvegarde.\n\nSouhaitez-vous continuer ?");
    options.confirmLabel = QStringLiteral("Remplacer et Restaurer");
    options.destructive = true;
    // The answer arrives after this method has returned, and by then the screen may have been
    // destroyed together with the notifier, its child. The QPointer then reads as null and the
    // answer is dropped. The file path is captured by value for the same reason.
    QPointer<SettingsScreenNotifier> notifier = m_notifier;
    platform::onContext(app::ConfirmDialog::ask(this, options), this).then([notifier, file](bool yes) {
        if (yes && notifier)
            notifier->restoreFromFile(file);
    });
}

void SettingsScreen::restoreFromCloud()
{
    // Checked before asking, so no confirmation opens while a cloud operation is in progress, even
    // if this is called by something other than the disabled tile.
    if (m_notifier->state().isSyncing || m_notifier->state().isRestoringCloud)
        return;
    app::ConfirmOptions options;
    options.title = QStringLiteral("Restaurer depuis le Cloud");
    options.message =
        QStringLiteral("Attention : Cette opération va télécharger votre sauvegarde chiffrée depuis "
                       "Supabase, la déchiffrer avec votre clé privée et remplacer la base de données "
                       "locale actuelle.\n\nSouhaitez-vous continuer ?");
    options.confirmLabel = QStringLiteral("Confirmer la restauration");
    QPointer<SettingsScreenNotifier> notifier = m_notifier;
    platform::onContext(app::ConfirmDialog::ask(this, options), this).then([notifier](bool yes) {
        if (yes && notifier)
            notifier->restoreFromCloud();
    });
}

void SettingsScreen::restorePreviousCloudCopy()
{
    // Same condition as in restoreFromCloud(), since both restores replace the local database and
    // share the isRestoringCloud flag.
    if (m_notifier->state().isSyncing || m_notifier->state().isRestoringCloud)
        return;
    app::ConfirmOptions options;
    options.title = QStringLiteral("Restaurer la copie Cloud précédente");
    options.message =
        QStringLiteral("Cette opération va remplacer la base de données locale actuelle par la copie Cloud "
                       "remplacée lors du dernier « Sauvegarder maintenant ».\n\nSouhaitez-vous continuer ?");
    options.confirmLabel = QStringLiteral("Confirmer la restauration");
    QPointer<SettingsScreenNotifier> notifier = m_notifier;
    platform::onContext(app::ConfirmDialog::ask(this, options), this).then([notifier](bool yes) {
        if (yes && notifier)
            notifier->restorePreviousCloudCopy();
    });
}

void SettingsScreen::confirmEmptyPush(int cloudClasses)
{
    // A negative count stands for an unknown number and gives the general wording: -1 reads "des
    // données", 1 reads "1 classe" and 5 reads "5 classes".
    const QString held = cloudClasses < 0    ? QStringLiteral("des données")
                         : cloudClasses == 1 ? QStringLiteral("1 classe")
                                             : QStringLiteral("%1 classes").arg(cloudClasses);
    app::ConfirmOptions options;
    options.title = QStringLiteral("Remplacer la sauvegarde Cloud ?");
    options.message =
        QStringLiteral("Votre base locale ne contient aucune classe, alors que la sauvegarde Cloud "
                       "contient %1. « Sauvegarder maintenant » la remplacerait par une base "
                       "vide.\n\nLa sauvegarde remplacée restera récupérable avec « Restaurer la "
                       "copie Cloud précédente ».\n\nSouhaitez-vous continuer ?")
            .arg(held);
    options.confirmLabel = QStringLiteral("Remplacer la sauvegarde Cloud");
    options.destructive = true;
    options.warningIcon = true;
    // A yes calls pushNow() and not syncNow(), the slot behind the tile, because the question
    // about the empty database has just been answered.
    QPointer<SettingsScreenNotifier> notifier = m_notifier;
    platform::onContext(app::ConfirmDialog::ask(this, options), this).then([notifier](bool yes) {
        if (yes && notifier)
            notifier->pushNow();
    });
}

void SettingsScreen::signOut()
{
    // Unlike the restores, no question is asked in this class; the shared helper receives the
    // shell context and this widget and handles the rest.
    app::signOutAndLeave(m_context, this);
}

} // namespace zoz::account
