/*
 * Shows one student's medical record as a window-modal dialog and turns clicks into notifier
 * calls. The constructor builds a header, a stack of three pages (spinner, load error, scrolled
 * sections) and a footer, then starts the load. From there state flows one way: the notifier emits
 * changed(), and render() picks the page and sets the buttons from the notifier's state. Saves,
 * photo changes and PDF reports go through the notifier and come back as snack bars. A shared
 * promise carries the outcome to the caller of show(): true once accepted, false otherwise.
 */
#include "health/MedicalRecordScreen.h"

#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/Labels.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "classes/StudentAvatar.h"
#include "domain/school/SchoolLevel.h"
#include "health/MedicalRecordNotifier.h"
#include "health/MedicalRecordSections.h"
#include "health/MedicalReportPdf.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Launcher.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::health {

namespace {

const QColor kGreen{0x4C, 0xAF, 0x50};
const QColor kRed{0xF4, 0x43, 0x36};

// Auto-default is turned off because a QDialog otherwise lets Enter in a line edit click one of
// its push buttons, and a number typed in the form could then close the dialog or write a PDF.
QPushButton *footerButton(const QString &text, const QString &style, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    b->setStyleSheet(style);
    return b;
}

const QString kTextStyle =
    QStringLiteral("QPushButton { border: none; padding: 8px 14px; color: #475569; background: transparent; }"
                   " QPushButton:hover { background: #F1F5F9; }");
const QString kOutlined = QStringLiteral("QPushButton { border: 1px solid #448AFF; border-radius: 10px;"
                                         " padding: 8px 14px; color: #1D4ED8; background: white; }"
                                         " QPushButton:disabled { color: #94A3B8; border-color: #CBD5E1; }");
const QString kFilled = QStringLiteral("QPushButton { border: none; border-radius: 10px; padding: 10px 16px;"
                                       " color: white; background: #0057FF; font-weight: 700; }"
                                       " QPushButton:disabled { background: #94A3B8; }");

} // namespace

// The initializers depend on the members' declaration order: m_services takes over the argument
// before m_notifier reads its ports, and m_compact is known before header(), footer() and the
// sections are laid out. Without a context the dialog has no parent and is sized as for a window
// 740 wide, which is not compact.
MedicalRecordScreen::MedicalRecordScreen(QWidget *context, const std::optional<QString> &level,
                                         const std::optional<QString> &className,
                                         const data::StudentRecord &student, MedicalRecordServices services)
    : QDialog(context ? context->window() : nullptr)
    , m_context(context)
    , m_level(level)
    , m_className(className)
    , m_services(std::move(services))
    , m_compact((context ? context->window()->width() : 740) < kCompactBelow)
    , m_notifier(new MedicalRecordNotifier(student, m_services.mutations, this, m_services.hub))
    , m_result(std::make_shared<QPromise<bool>>())
{
    // The null file dialogs and launcher are replaced here, before a button can use them. The
    // mutations and the hub go to the notifier as they were given.
    if (!m_services.files)
        m_services.files = &platform::FileDialogs::instance();
    if (!m_services.launcher)
        m_services.launcher = &platform::Launcher::instance();
    // Started now so that the future handed out by show() counts as running until the dialog
    // finishes or is destroyed.
    m_result->start();
    setModal(true);
    setWindowTitle(QStringLiteral("Carnet Médical"));
    setAccessibleName(QStringLiteral("Carnet Médical de ") + student.name);
    // The dialog is not visible yet, so this call sets its size and leaves its position alone.
    placeInWindow();
    // Resizes are watched on the top-level window rather than on context itself, since the
    // window's width is what decides the compact layout. Qt drops the filter by itself when this
    // dialog is destroyed.
    if (context)
        context->window()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header());
    // The spinner has to stay the first page added: render() selects it by index 0, while the
    // other two pages are selected by pointer.
    m_body = new QStackedWidget(this);
    auto *waiting = new QWidget(m_body);
    auto *waitLayout = new QVBoxLayout(waiting);
    waitLayout->addStretch(1);
    waitLayout->addWidget(new app::Spinner(app::colors::primary, 32, waiting), 0, Qt::AlignCenter);
    waitLayout->addStretch(1);
    m_body->addWidget(waiting);
    m_error = new app::LoadErrorView(m_body);
    connect(m_error, &app::LoadErrorView::retryRequested, m_notifier, [this] { m_notifier->load(); });
    m_body->addWidget(m_error);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #F1F5F9; }"));
    m_body->addWidget(m_scroll);
    layout->addWidget(m_body, 1);
    layout->addWidget(footer());

    // Connected before load() is called, so a change the load reports at once still reaches
    // render().
    connect(m_notifier, &MedicalRecordNotifier::changed, this, &MedicalRecordScreen::render);
    // The lambda holds its own reference to the promise and does not touch the dialog. The
    // isFinished() test keeps the result single, because a promise that is already finished must
    // not be given another one.
    connect(this, &QDialog::finished, this, [result = m_result](int code) {
        if (!result->future().isFinished()) {
            result->addResult(code == QDialog::Accepted);
            result->finish();
        }
    });
    // Draws the initial state first, so the page and the buttons already match it when the load
    // begins.
    render();
    m_notifier->load();
}

// Derives the size from the window and the screen. A window 1200 wide on a screen with 900
// available gives 740 by 828 (900 * 92 / 100). A compact one 500 wide gives 476 by 855, and one
// 300 wide still gets 320. Multiplying before dividing keeps the integer percentage from becoming
// zero.
void MedicalRecordScreen::placeInWindow()
{
    const QWidget *window = m_context ? m_context->window() : nullptr;
    const int windowWidth = window ? window->width() : 740;
    const int screenHeight = screen() ? screen()->availableGeometry().height() : 900;
    setMaximumHeight(screenHeight * (m_compact ? 95 : 92) / 100);
    // Never wider than the window it opens over, less small margins.
    resize(m_compact ? qMax(320, windowWidth - 24) : qMin(740, windowWidth - 24),
           screenHeight * (m_compact ? 95 : 92) / 100);
    // Once shown, a resized window keeps the record centred over it.
    if (window && isVisible())
        move(window->geometry().center().x() - width() / 2, y());
}

// Watches the window under the dialog, not the dialog itself. The event is passed on to the base
// class and not consumed, so the window still handles its own resize.
bool MedicalRecordScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_context && watched == m_context->window() && event->type() == QEvent::Resize) {
        // The mode is settled before the size, because placeInWindow() reads m_compact. The second
        // call is still needed when the mode stays the same and the width alone has changed.
        setCompact(m_context->window()->width() < kCompactBelow);
        placeInWindow();
    }
    return QDialog::eventFilter(watched, event);
}

// Switches between the two layouts by rebuilding the footer and the sections. The header is kept,
// as nothing in it depends on the mode. A resize that stays on the same side of kCompactBelow
// returns at once, so the fields are not rebuilt under the user's hands.
void MedicalRecordScreen::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // A field being typed in hands its text to the notifier before the sections are laid out
    // again: every entry lives in the notifier's state.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The footer is the last item the constructor puts in this layout, and it is added back in
    // last place below. A widget added after it would be deleted here in its stead.
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (QLayoutItem *old = column->takeAt(column->count() - 1)) {
        delete old->widget();
        delete old;
    }
    // The buttons in these lists died with the old footer. They must be cleared before footer()
    // appends the new ones, or render() would reach deleted buttons.
    m_pdfButtons.clear();
    m_shareButtons.clear();
    column->addWidget(footer());
    if (m_sections) {
        // takeWidget() hands the page over to the caller, and deleting the page deletes the
        // sections inside it. The pointer is reset so that render() builds them again in the new
        // mode.
        delete m_scroll->takeWidget();
        m_sections = nullptr;
    }
    // Comes after the new footer, since it writes to m_save and to the button lists. The sections
    // come back at once if the record is loaded, otherwise when the load ends.
    render();
    placeInWindow();
}

// Covers a dialog destroyed without finished(), for example together with its parent window: the
// waiting caller gets false instead of a future that never gets a result.
MedicalRecordScreen::~MedicalRecordScreen()
{
    if (!m_result->future().isFinished()) {
        m_result->addResult(false);
        m_result->finish();
    }
}

// Returns without waiting for the user. The dialog deletes itself once closed, so callers should
// hold on to the future rather than to the dialog.
QFuture<bool> MedicalRecordScreen::show(QWidget *context, const std::optional<QString> &level,
                                        const std::optional<QString> &className,
                                        const data::StudentRecord &student, MedicalRecordServices services)
{
    auto *dialog = new MedicalRecordScreen(context, level, className, student, std::move(services));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Taken before open(), while the dialog surely exists. The future keeps its own shared state
    // and stays valid after the dialog is gone.
    QFuture<bool> done = dialog->m_result->future();
    dialog->open();
    return done;
}

// Joins class and level: class "6A" with level "Collège" gives "6A (Collège) · Carnet Médical". A
// missing or empty class name becomes "Classe", and a missing or empty level leaves out the
// brackets.
QString MedicalRecordScreen::subtitle() const
{
    QString text = m_className && !m_className->isEmpty() ? *m_className : QStringLiteral("Classe");
    text += u' ';
    if (m_level && !m_level->isEmpty())
        text += u'(' + *m_level + u')';
    return text + QStringLiteral(" · Carnet Médical");
}

// Called once by the constructor. It sets m_avatar and m_headerReport, which renderAvatar() and
// render() use later, so it has to run before the first render().
QWidget *MedicalRecordScreen::header()
{
    const data::StudentRecord &student = m_notifier->student();
    const bool girl = data::isGirl(student.gender.value_or(QString()));
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("medicalHeader"));
    // The selector names this one frame, so the border does not spread to the widgets inside it.
    bar->setStyleSheet(QStringLiteral("QFrame#medicalHeader { background: white; border-bottom: 1px solid"
                                      " #E2E8F0; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 10, 12);
    row->setSpacing(12);

    m_avatar = new QToolButton(bar);
    m_avatar->setFixedSize(60, 60);
    m_avatar->setToolTip(QStringLiteral("Modifier la photo de l'élève"));
    m_avatar->setAccessibleName(QStringLiteral("Modifier la photo de l'élève"));
    m_avatar->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_avatar, &QToolButton::clicked, this, [this] { showPhotoSheet(); });
    row->addWidget(m_avatar);
    renderAvatar();

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    QLabel *name = app::plainLabel(student.name, QStringLiteral("font-size: 17px; font-weight: 800;"), bar);
    name->setWordWrap(false);
    name->setObjectName(QStringLiteral("studentName"));
    nameRow->addWidget(name, 1);
    QLabel *badge = app::plainLabel(girl ? QStringLiteral("♀") : QStringLiteral("♂"),
                                    QStringLiteral("color: white; background: %1; border-radius: 8px;"
                                                   " padding: 1px 7px; font-weight: 800;")
                                        .arg(girl ? QStringLiteral("#E91E63") : QStringLiteral("#2196F3")),
                                    bar);
    badge->setAccessibleName(girl ? QStringLiteral("Fille") : QStringLiteral("Garçon"));
    nameRow->addWidget(badge);
    nameRow->addStretch(1);
    titles->addLayout(nameRow);
    QLabel *sub = app::plainLabel(subtitle(), QStringLiteral("font-size: 12px; color: #64748B;"), bar);
    sub->setObjectName(QStringLiteral("subtitle"));
    titles->addWidget(sub);
    row->addLayout(titles, 1);

    // Each call also appends the button to the row, so the order of the calls below is the order
    // on screen.
    const auto iconButton = [&](const QString &icon, const QString &tip) {
        auto *b = new QToolButton(bar);
        b->setText(icon);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; padding: 6px; }"));
        row->addWidget(b, 0, Qt::AlignTop);
        return b;
    };
    {
        QToolButton *pdf =
            iconButton(QStringLiteral("📄"), QStringLiteral("Enregistrer rapport PDF (ZozidORE/Medical)"));
        connect(pdf, &QToolButton::clicked, this, [this] { saveReportPdf(); });
        QToolButton *share =
            iconButton(QStringLiteral("📤"), QStringLiteral("Partager rapport médical (PDF)"));
        connect(share, &QToolButton::clicked, this, [this] { shareReportPdf(); });
        // The order matters: render() treats the first entry as the button that saves the PDF and
        // the second as the one that shares it.
        m_headerReport = {pdf, share};
    }
    QToolButton *close = iconButton(QStringLiteral("✕"), QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    return bar;
}

// Rebuilds the picture from the notifier's state. render() does not call this, so code that
// changes the photo has to do it, as pickPhoto() and removePhoto() do.
void MedicalRecordScreen::renderAvatar()
{
    const data::StudentRecord &student = m_notifier->student();
    const bool girl = data::isGirl(student.gender.value_or(QString()));
    // Limited to direct children because each one deletes its own descendants. A nested widget in
    // this list would be deleted a second time.
    qDeleteAll(m_avatar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    classes::StudentAvatar::Options options;
    options.name = student.name;
    options.gender = student.gender.value_or(QString());
    // Read from the state and not from the student, so a photo picked while the dialog is open
    // appears.
    options.photo = m_notifier->state().photoPath;
    options.size = 56;
    options.circular = true;
    options.color = girl ? QColor(0xE9, 0x1E, 0x63) : QColor(0x21, 0x96, 0xF3);
    auto *avatar = new classes::StudentAvatar(options, m_avatar);
    // The picture and the camera badge lie on top of the tool button. They let the mouse through
    // so that a click anywhere on them still opens the photo sheet.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar->move(0, 0);
    // A child created after its parent is on screen stays hidden until it is shown, which is the
    // case each time the photo changes.
    avatar->show();
    QLabel *camera = app::plainLabel(QStringLiteral("📷"),
                                     QStringLiteral("background: white; border: 1px solid #CBD5E1;"
                                                    " border-radius: 10px; font-size: 10px; padding: 1px;"),
                                     m_avatar);
    camera->setAttribute(Qt::WA_TransparentForMouseEvents);
    camera->adjustSize();
    // Puts the badge in the lower right corner of the 60 by 60 button. A label 20 wide and 18 high
    // lands at (40, 42), hence adjustSize() before its size is read.
    camera->move(60 - camera->width(), 60 - camera->height());
    camera->show();
}

// Builds the action bar for the current mode, replaces m_save and appends to both button lists. On
// a rebuild the caller clears those lists first and then calls render(), because the new buttons
// start out enabled.
QWidget *MedicalRecordScreen::footer()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("medicalFooter"));
    bar->setStyleSheet(QStringLiteral("QFrame#medicalFooter { background: white; border-top: 1px solid"
                                      " #E2E8F0; }"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    QPushButton *close =
        footerButton(m_compact ? QStringLiteral("Fermer") : QStringLiteral("Annuler"), kTextStyle, bar);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton *pdf = nullptr;
    QPushButton *share = nullptr;
    {
        pdf = footerButton(QStringLiteral("Enregistrer PDF"), kOutlined, bar);
        share = footerButton(m_compact ? QStringLiteral("Partager") : QStringLiteral("Partager PDF"),
                             kOutlined, bar);
        connect(pdf, &QPushButton::clicked, this, [this] { saveReportPdf(); });
        connect(share, &QPushButton::clicked, this, [this] { shareReportPdf(); });
        m_pdfButtons.append(pdf);
        m_shareButtons.append(share);
    }
    m_save = footerButton(m_compact ? QStringLiteral("✓ Enregistrer le carnet")
                                    : QStringLiteral("✓ Enregistrer le carnet médical"),
                          kFilled, bar);
    // The spoken name leaves out the check mark. render() later changes the text alone, so this
    // name also stays during a save.
    m_save->setAccessibleName(m_compact ? QStringLiteral("Enregistrer le carnet")
                                        : QStringLiteral("Enregistrer le carnet médical"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Compact puts the save button on a row of its own below the others. The wide layout keeps
    // them all on one row, pushed to the right.
    if (m_compact) {
        row->addWidget(close);
        row->addStretch(1);
        if (pdf) {
            row->addWidget(pdf);
            row->addWidget(share);
        }
        column->addLayout(row);
        column->addWidget(m_save);
    } else {
        row->addStretch(1);
        row->addWidget(close);
        if (pdf) {
            row->addWidget(pdf);
            row->addWidget(share);
        }
        row->addWidget(m_save);
        column->addLayout(row);
    }
    return bar;
}

// Brings the page and the buttons in line with the notifier's state, on each changed() and after a
// layout switch. A load error is tested first and so wins over the loading flag.
void MedicalRecordScreen::render()
{
    const MedicalRecordState &s = m_notifier->state();
    if (!s.loadError.isEmpty()) {
        m_error->setMessage(s.loadError);
        m_body->setCurrentWidget(m_error);
    } else if (s.isLoading) {
        m_body->setCurrentIndex(0);
    } else {
        // The sections are created after the load because their constructor copies the form's
        // texts into the fields. Later calls refresh the existing ones, which keeps the cursor and
        // the scroll position.
        if (!m_sections) {
            m_sections = new MedicalRecordSections(m_notifier, m_compact);
            auto *page = new QWidget;
            auto *pad = new QVBoxLayout(page);
            pad->setContentsMargins(14, 14, 14, 14);
            pad->addWidget(m_sections);
            m_scroll->setWidget(page);
        } else {
            m_sections->refresh();
        }
        m_body->setCurrentWidget(m_scroll);
    }
    m_save->setEnabled(s.canSave());
    m_save->setText(s.isSaving ? QStringLiteral("Enregistrement…")
                               : (m_compact ? QStringLiteral("✓ Enregistrer le carnet")
                                            : QStringLiteral("✓ Enregistrer le carnet médical")));
    // Saving a PDF and sharing one have separate busy flags, so one running does not disable the
    // other's buttons. Both wait for the load, as a report is built from the loaded form.
    for (QPushButton *b : std::as_const(m_pdfButtons))
        b->setEnabled(!s.isSavingPdf && !s.isLoading);
    for (QPushButton *b : std::as_const(m_shareButtons))
        b->setEnabled(!s.isSharing && !s.isLoading);
    if (m_headerReport.size() == 2) {
        m_headerReport.at(0)->setEnabled(!s.isSavingPdf && !s.isLoading);
        m_headerReport.at(1)->setEnabled(!s.isSharing && !s.isLoading);
    }
}

// Anchored to the widget that opened the dialog when there is one. save() shows its message just
// before accept(), and a message tied to this dialog would lose its anchor when it closes.
void MedicalRecordScreen::snack(const QString &text, const QColor &color, int seconds)
{
    QWidget *anchor = m_context ? m_context : this;
    app::SnackBar::show(anchor, text, {.duration = std::chrono::seconds(seconds), .background = color});
}

// Success closes the dialog with Accepted, which is what makes the future from show() true. On a
// refusal or a failure the dialog stays open with the entries in place, and the notifier's message
// says why.
QFuture<void> MedicalRecordScreen::save()
{
    return platform::onContext(m_notifier->save(), this)
        .then([this](const MedicalRecordNotifier::SaveOutcome &outcome) {
            if (outcome.saved) {
                snack(outcome.message, kGreen, 4);
                accept();
            } else {
                snack(outcome.message, kRed, 4);
            }
        });
}

// Offers the photo actions in a bottom sheet. Removal is listed when the state holds a photo at
// the moment the sheet is built.
void MedicalRecordScreen::showPhotoSheet()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(16, 8, 16, 16);
    v->addWidget(app::BottomSheet::grabHandle(content));
    v->addWidget(app::plainLabel(QStringLiteral("Photo de ") + m_notifier->student().name,
                                 QStringLiteral("font-size: 16px; font-weight: 800;"), content));
    const auto entry = [&](const QString &text, auto action) {
        auto *b = new QPushButton(text, content);
        b->setAccessibleName(text);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px; border: none;"
                                        " background: transparent; color: #0F172A; }"));
        // The sheet is looked up on click, since content is placed in it after these buttons are
        // made. It is closed first and the action is handed to openLater(), so the file dialog
        // does not open from inside the sheet's own click handler.
        connect(b, &QPushButton::clicked, this, [this, content, action] {
            if (app::BottomSheet *sheet = app::BottomSheet::of(content))
                sheet->close();
            app::openLater(this, [this, action] { action(this); });
        });
        v->addWidget(b);
    };
    entry(QStringLiteral("Choisir depuis la galerie"), [](MedicalRecordScreen *s) { s->pickPhoto(); });
    if (m_notifier->state().photoPath)
        entry(QStringLiteral("Supprimer la photo"), [](MedicalRecordScreen *s) { s->removePhoto(); });
    app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Photo de l'élève")});
}

// A cancelled choice returns a finished future and changes nothing. The content is not requested,
// because the notifier works from the path.
QFuture<void> MedicalRecordScreen::pickPhoto()
{
    const std::optional<platform::PickedFile> picked =
        m_services.files->pickFile(this, {.title = QStringLiteral("Photo de l'élève"),
                                          .extensions = platform::PhotoStore::allowedExtensions(),
                                          .withContent = false});
    if (!picked)
        return platform::readyFuture();
    return platform::onContext(m_notifier->pickPhoto(picked->path), this)
        .then([this](const MedicalRecordNotifier::SaveOutcome &outcome) {
            // A failed pick carries an empty message, so there is nothing to show and the old
            // picture stays.
            if (outcome.saved) {
                renderAvatar();
                snack(outcome.message, kGreen, 2);
            }
        });
}

// The result is not looked at: the avatar is redrawn from the state either way, so it shows the
// photo the record has after the attempt.
QFuture<void> MedicalRecordScreen::removePhoto()
{
    return platform::onContext(m_notifier->removePhoto(), this).then([this](bool) { renderAvatar(); });
}

QFuture<void> MedicalRecordScreen::saveReportPdf()
{
    return runReport(false);
}

QFuture<void> MedicalRecordScreen::shareReportPdf()
{
    return runReport(true);
}

// Builds the report from the form as it stands, unsaved entries included, and either shares it or
// saves it. The work is done within this call, so the returned future is already finished.
QFuture<void> MedicalRecordScreen::runReport(bool share)
{
    const MedicalRecordState &s = m_notifier->state();
    // A second request of the same kind while one is busy is dropped without a message.
    if (s.isLoading || (share ? s.isSharing : s.isSavingPdf))
        return platform::readyFuture();
    // An entry that cannot be read as a number stops the report, instead of being printed wrongly
    // or left out unnoticed. The snack bar names it.
    if (const std::optional<QString> unreadable = unreadableEntry(s.form)) {
        snack(*unreadable + QStringLiteral(" Le rapport n'est pas créé."), kRed, 4);
        return platform::readyFuture();
    }
    const std::optional<RunVma> runVma = s.runVma;
    // Raises the flag of this kind and passes the other one through unchanged: sharing calls
    // setPdfBusy(isSavingPdf, true), saving calls setPdfBusy(true, isSharing).
    m_notifier->setPdfBusy(share ? s.isSavingPdf : true, share ? true : s.isSharing);
    platform::Launcher &launcher = *m_services.launcher;
    const StudentMedicalRecord record = m_notifier->recordFromForm();
    const data::StudentRecord student = m_notifier->shownStudent();
    const exportkit::ExportResult written =
        share ? MedicalReportPdf::buildAndShare(m_level, m_className, record, student, launcher, runVma)
              : MedicalReportPdf::buildAndSave(m_level, m_className, record, student, launcher, runVma);
    // Read again after the build, so that lowering this kind's flag writes back the current value
    // of the other one.
    const MedicalRecordState &now = m_notifier->state();
    m_notifier->setPdfBusy(share ? now.isSavingPdf : false, share ? false : now.isSharing);
    if (!written.ok()) {
        // The log line is a fixed text. The error itself goes to the user alone, in keeping with
        // the rule that health values stay out of the log.
        platform::Log::line(QStringLiteral("MedicalReportPdf: report not written"));
        snack((share ? QStringLiteral("Erreur partage PDF : ")
                     : QStringLiteral("Erreur enregistrement PDF : ")) +
                  written.error,
              kRed, 4);
    } else if (!share) {
        // Sharing has no success message here, saving does.
        snack(QStringLiteral("✅ Rapport médical enregistré avec succès"), kGreen, 3);
    }
    return platform::readyFuture();
}

} // namespace zoz::health
