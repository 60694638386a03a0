/*
 * Frames a running live test: a stack of loading, error and content pages, with the dialogs and
 * sheets that open on top. A subclass calls buildFrame() with its controller; from then on user
 * actions go to the controller, and its signals come back as a composer, a snack bar, a
 * confirmation or the closing of the screen. The back arrow, Escape and the window's close button
 * share one path: requestExit(), then askExit() if the controller signals for it, then
 * confirmExit(). finish() disposes of the controller and gives the dialog its result.
 */
#include "live_tests/LiveTestScreen.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/WindowPlacement.h"
#include "live_tests/LiveWaveController.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::livetests {

namespace {

// The values are page indices in m_pages, so they must follow the order of the addWidget() calls
// in buildFrame().
enum Page { kLoadingPage = 0, kErrorPage = 1, kContentPage = 2 };

// The end-of-wave dialog is answered only by its buttons.
class WaveEndDialog final : public QDialog
{
public:
    using QDialog::QDialog;
    // Escape and the window's close button both end in reject(); doing nothing here keeps the
    // dialog open until a button calls accept().
    void reject() override {}
};

// A kind other than stop, success or error, an empty one included, gets the neutral dark tone.
QColor snackColor(const QString &kind)
{
    return kind == u"stop"      ? QColor(0xE6, 0x51, 0x00)
           : kind == u"success" ? app::colors::success
           : kind == u"error"   ? app::colors::error
                                : QColor(0x33, 0x40, 0x4D);
}

} // namespace

// size applies only without a parent; with one, the screen is placed over the parent's window.
LiveTestScreen::LiveTestScreen(const QString &title, QSize size, const LiveTestsServices &services,
                               QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_back(new QToolButton)
    , m_pages(new QStackedWidget)
    , m_error(new app::LoadErrorView)
{
    // Only this screen's copy of the services is filled in, which lets pickPhoto() use files
    // without a null check.
    if (!m_services.files)
        m_services.files = &platform::FileDialogs::instance();
    setWindowTitle(title);
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("QDialog { background: #F4F6F9; }"));
    if (parent && parent->window())
        app::coverWindowOf(this, parent);
    else
        resize(size);
}

// Must run before the screen can be closed or a composer launched, because reject() and the launch
// handler use m_run unchecked. m_back gets its icon and click handler here but no place in a
// layout; that is left to the caller.
QVBoxLayout *LiveTestScreen::buildFrame(LiveWaveController *controller, const QColor &accent,
                                        const QColor &backColor, const std::function<void()> &retry)
{
    m_run = controller;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_pages);
    auto *loading = new QWidget;
    (new QVBoxLayout(loading))->addWidget(new app::Spinner(accent, 36), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_pages->addWidget(m_error);
    connect(m_error, &app::LoadErrorView::retryRequested, this, retry);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages->addWidget(page);

    m_back->setIcon(app::appIcon(app::AppIcon::back, backColor));
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setAccessibleName(QStringLiteral("Retour"));
    connect(m_back, &QToolButton::clicked, controller, &LiveWaveController::requestExit);

    // The timer has this screen as its context, so a pending call is dropped if the screen is
    // destroyed first.
    connect(controller, &LiveWaveController::composerRequested, this, [this] {
        // After the frame that shows the loaded or finished board.
        QTimer::singleShot(0, this, [this] { showWaveComposer(); });
    });
    connect(controller, &LiveWaveController::snack, this,
            [this](const QString &text, const QString &kind, int ms) {
                app::SnackBar::show(
                    this, text, {.duration = std::chrono::milliseconds(ms), .background = snackColor(kind)});
            });
    connect(controller, &LiveWaveController::exitConfirmationNeeded, this, &LiveTestScreen::askExit);
    // closeRequested carries the bool that finish() turns into Accepted or Rejected.
    connect(controller, &LiveWaveController::closeRequested, this, &LiveTestScreen::finish);
    return layout;
}

void LiveTestScreen::showLoading()
{
    m_pages->setCurrentIndex(kLoadingPage);
}

void LiveTestScreen::showError(const QString &message)
{
    m_error->setMessage(message);
    m_pages->setCurrentIndex(kErrorPage);
}

void LiveTestScreen::showContent()
{
    m_pages->setCurrentIndex(kContentPage);
}

// Searches the child tree on each call instead of keeping a pointer, so a destroyed composer
// cannot be returned.
WaveComposer *LiveTestScreen::composer() const
{
    return findChild<WaveComposer *>();
}

void LiveTestScreen::openComposer(const WaveComposer::Options &options,
                                  const QList<data::StudentRecord> &students, const QSet<qint64> &tested,
                                  const QSet<qint64> &selection, int maxHeightPercent)
{
    auto *content = new WaveComposer(options, students, tested, selection);
    // The sheet stays open until the future of launchWave() completes. The composer may be deleted
    // in the meantime, hence the guard: a plain pointer to content could dangle by the time the
    // continuation runs.
    connect(content, &WaveComposer::launchRequested, this, [this, content](const QSet<qint64> &picked) {
        QPointer<WaveComposer> guard(content);
        platform::onContext(m_run->launchWave(picked), this).then([guard] {
            if (guard)
                app::BottomSheet::of(guard)->close();
        });
    });
    app::BottomSheet::open(
        this, content,
        {.accessibleName = QStringLiteral("Composition de la vague"), .maxHeightPercent = maxHeightPercent});
}

// With untested = 3 the last line reads "Il reste 3 élève(s) non testé(s)." in orange; with 0 or
// less it is the all-tested line in green. remainingWeight is glued onto that colour rule, so it
// has to be a complete style declaration or empty.
void LiveTestScreen::showWaveEnd(const WaveEnd &end)
{
    auto *dialog = new WaveEndDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_waveDialog = dialog;
    dialog->setWindowTitle(end.title);
    dialog->setAccessibleName(end.title);
    auto *layout = new QVBoxLayout(dialog);
    auto *head = new QLabel(end.title);
    head->setObjectName(QStringLiteral("title"));
    head->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    layout->addWidget(head);
    auto *text = new QLabel(end.message);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setStyleSheet(end.messageStyle);
    layout->addWidget(text);
    auto *rest =
        new QLabel(end.untested < 1 ? QStringLiteral("🎉 Tous les élèves de la classe ont été testés !")
                                    : QStringLiteral("Il reste ") + QString::number(end.untested) +
                                          QStringLiteral(" élève(s) non testé(s)."));
    rest->setObjectName(QStringLiteral("remaining"));
    rest->setStyleSheet(
        (end.untested < 1 ? QStringLiteral("color: #158A3D;") : QStringLiteral("color: #EA580C;")) +
        end.remainingWeight);
    layout->addWidget(rest);
    auto *buttons = new QHBoxLayout;
    auto *again = new QPushButton(QStringLiteral("Autre Vague"));
    again->setStyleSheet(end.againStyle);
    auto *quit = new QPushButton(QStringLiteral("Quitter"));
    buttons->addWidget(again);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    // Once accepted, the dialog deletes itself through WA_DeleteOnClose, so m_waveDialog is
    // cleared before the next wave starts.
    connect(again, &QPushButton::clicked, this, [this, dialog] {
        dialog->accept();
        m_waveDialog = nullptr;
        m_run->startNextWave();
    });
    connect(quit, &QPushButton::clicked, this, [this, dialog] {
        dialog->accept();
        m_waveDialog = nullptr;
        finish(true);
    });
    // open() returns at once; the teacher's choice arrives only through the two click handlers
    // above.
    dialog->open();
}

// A cancelled picker yields no value and the controller is not called. Only the path is passed on,
// so the content is not requested.
void LiveTestScreen::pickPhoto(int index)
{
    const std::optional<platform::PickedFile> picked =
        m_services.files->pickFile(this, {.title = QStringLiteral("Photo de l'élève"),
                                          .extensions = platform::PhotoStore::allowedExtensions(),
                                          .withContent = false});
    if (picked)
        m_run->captureRunnerPhoto(index, picked->path);
}

// Both answers go to confirmExit(), so the controller also learns that the test continues.
void LiveTestScreen::askExit()
{
    platform::onContext(
        app::ConfirmDialog::ask(
            this, {.title = QStringLiteral("Arrêter le test en cours ?"),
                   .message = QStringLiteral("Voulez-vous quitter et arrêter le test ? La progression "
                                             "en cours sera interrompue."),
                   .confirmLabel = QStringLiteral("Quitter"),
                   .cancelLabel = QStringLiteral("Continuer le test"),
                   .destructive = true}),
        this)
        .then([this](bool leave) { m_run->confirmExit(leave); });
}

// Until finish() has run, closing is only a request that the controller decides on; afterwards the
// base class closes as usual.
void LiveTestScreen::reject()
{
    if (m_finished)
        QDialog::reject();
    else
        m_run->requestExit();
}

void LiveTestScreen::finish(bool result)
{
    // A repeated call stops here, so the controller is disposed of once and the first result
    // stands.
    if (m_finished)
        return;
    // Set before done(), so that a reject() arriving during the closing goes to QDialog and not to
    // the controller, which is already disposed of.
    m_finished = true;
    m_run->dispose();
    done(result ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace zoz::livetests
