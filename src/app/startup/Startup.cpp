#include "app/startup/Startup.h"

#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/ScreenRegistry.h"
#include "app/settings/SettingsNotifier.h"
#include "app/startup/BackendStart.h"
#include "app/startup/FirstFrame.h"
#include "app/startup/QtTranslations.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/LiteralAmpersands.h"
#include "app/widgets/ModalLayers.h"
#include "app/widgets/ScrollAreaAccessible.h"
#include "app/widgets/ToolButtonAccessible.h"
#include "data/DatabaseHelper.h"
#include "data/DatabaseReplacement.h"
#include "data/RepositoryHub.h"
#include "data/sql/SqlError.h"
#include "platform/Log.h"
#include "platform/backend/BackendClient.h"
#include "platform/async/Async.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace zoz::app {

Startup::Startup(ProgramParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_hub(m_parts.hub ? m_parts.hub : &data::RepositoryHub::instance())
    , m_settings(m_parts.settings ? m_parts.settings : &SettingsNotifier::instance())
{
    if (!m_parts.signedIn)
        m_parts.signedIn = [] { return hasBackendSession(platform::backend::BackendClient::instance()); };
}

Startup::~Startup() = default;

void Startup::start()
{
    // As the executable shows it; the theme's whole palette comes with the start.
    auto first = showFirstWindow(m_parts.firstFrameHold);
    start(std::move(first.window), first.hold);
}

void Startup::start(std::unique_ptr<QMainWindow> shown, QObject *hold)
{
    m_window = std::move(shown);
    m_hold = hold;
    const QPointer<QMainWindow> window = m_window.get(); // the shell's once the steps ran through
    QApplication::setPalette(buildAppTheme(m_settings->state().sunlightMode).palette);
    // The program's fonts are registered on a thread of the pool (fontconfig's part of the start),
    // with the fallbacks of the glyphs they lack, while the X server maps the window and the
    // database opens on its worker: the shell's own loadAppFonts() then finds them ready. Any
    // earlier, the thread would hold the font database while the show needs it; any later, while
    // the shell is built.
    QThreadPool::globalInstance()->start([] { prepareFontFallbacks(); });
    m_account = m_parts.account();
    m_guidance = m_parts.guidance();
    // SQLite and its worker; the French date names come with QLocale and need no loading.
    data::DatabaseHelper::initDatabaseFactory();
    platform::onContext(m_hub->init(), this)
        .then([this] {
            if (const auto recovered = data::replacement::takeStartNotice())
                Q_EMIT notice(*recovered);
            loadTourFlag();
        })
        .onFailed([this](const std::exception &e) {
            const auto *file = dynamic_cast<const data::DatabaseFileError *>(&e);
            platform::Log::program(QStringLiteral("impossible d'ouvrir la base de données (") +
                                   QString::fromUtf8(e.what()) + u')');
            Q_EMIT failed(file ? file->userMessage()
                               : QStringLiteral("Impossible d'ouvrir la base de données locale."));
        });
    // While the database opens.
    if (window)
        window->setWindowIcon(appIcon(AppIcon::logo, Qt::white));
}

void Startup::loadTourFlag()
{
    platform::onContext(m_guidance->loadProductTourFlag(), this)
        .then([this] { startBackendStep(); })
        .onFailed([this] { startBackendStep(); });
}

void Startup::startBackendStep()
{
    platform::onContext(startBackend(this), this).then([this](bool) { startAccount(); });
}

void Startup::startAccount()
{
    const auto logError = [](const QString &reason) {
        platform::Log::program(QStringLiteral("Erreur AccountService au démarrage (") + reason + u')');
    };
    const auto next = [this, logError] {
        try {
            m_account->fetchAppConfiguration();
        } catch (const std::exception &e) {
            logError(QString::fromUtf8(e.what()));
        }
        startApp();
    };
    QFuture<bool> check;
    try {
        check = m_account->checkOnboardingCompleted();
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()));
        next();
        return;
    }
    platform::onContext(check, this)
        .then([next](bool) { next(); })
        .onFailed([next, logError](const std::exception &e) {
            logError(QString::fromUtf8(e.what()));
            next();
        });
}

void Startup::startApp()
{
    ScreenRegistry registry;
    for (const auto &add : m_parts.screens)
        add(registry);
    m_app = std::make_unique<ZozidoreApp>(*m_account, *m_guidance, std::move(registry), std::move(m_window),
                                          m_settings, m_parts.signedIn, nullptr, false);
    // The reads the first screen asked for while it was built come first on the worker: it goes
    // into the window with its data, laid out and painted once. A read that takes longer than
    // the hold's limit lets it show its own wait.
    platform::onContext(m_hub->run([](data::RepositoryHub &) {}), this).then([this](QFuture<void>) {
        showFirstScreen();
    });
    QTimer::singleShot(m_parts.firstFrameHold, this, &Startup::showFirstScreen);
}

void Startup::showFirstScreen()
{
    if (!m_app || m_app->screensShown())
        return;
    m_app->showScreens();
    delete m_hold; // the first screen is painted whole
    Q_EMIT started();
}

QObject *startProgram(std::unique_ptr<QMainWindow> shown, QObject *hold, ProgramParts parts)
{
    installQtTranslations(*qApp);
    ScrollAreaAccessible::installFactory();
    ToolButtonAccessible::installFactory();
    LiteralAmpersands::install();
    ModalLayers::install();

    auto *startup = new Startup(std::move(parts));
    QObject::connect(startup, &Startup::failed, startup, [](const QString &message) {
        QMessageBox::critical(nullptr, QStringLiteral("ZozidORE"), message);
        QCoreApplication::exit(1);
    });
    QObject::connect(startup, &Startup::notice, startup, [](const QString &message) {
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("ZozidORE"), message);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    startup->start(std::move(shown), hold);
    return startup;
}

} // namespace zoz::app
