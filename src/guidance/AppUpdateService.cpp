/*
 * Reads one remote row, turns it into a notice and hands it back through a future that carries a
 * value even when the read fails or takes too long. fetchNotice() starts the reader, bounds it
 * with kReadTimeoutMs, then gives the row, the current version and a lookup into the stored
 * preferences to appNoticeFromRow(). Failures end as an empty optional and a log line, so a caller
 * needs no error branch of its own.
 */
#include "guidance/AppUpdateService.h"

#include "app/startup/GuidanceSettings.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Async.h"
#include "platform/async/Timeout.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/RestQuery.h"

#include <QCoreApplication>
#include <QPromise>

namespace zoz::guidance {

namespace {

QFuture<std::optional<QVariantMap>> readNoticeRow(platform::backend::BackendClient *client)
{
    // A null client becomes a failed future instead of a throw, so it reaches the same error
    // callback in fetchNotice() as a failed request.
    if (!client)
        return platform::failedFuture<std::optional<QVariantMap>>("backend not available");
    return client->selectOne(platform::backend::RestQuery(QStringLiteral("app_configuration"))
                                 .select(appNoticeColumns())
                                 .eq(QStringLiteral("id"), 1)
                                 .limit(1));
}

void logFailure(const QString &error)
{
    platform::Log::line(
        QStringLiteral(
            "AppUpdateService: Pas de vérification possible (hors-ligne ou table non disponible: ") +
        error + u')');
}

} // namespace

AppUpdateService &AppUpdateService::instance()
{
    static AppUpdateService *service = new AppUpdateService(); // lives as long as the program
    return *service;
}

// An empty reader is replaced here, so fetchNotice() can call m_reader without a test;
// m_currentVersion may stay empty and is tested at each use.
AppUpdateService::AppUpdateService(Reader reader, std::function<QString()> currentVersion, QObject *parent)
    : QObject(parent)
    , m_reader(reader ? std::move(reader)
                      : Reader([] { return readNoticeRow(platform::backend::BackendClient::instance()); }))
    , m_currentVersion(std::move(currentVersion))
{}

QString AppUpdateService::currentVersion() const
{
    return m_currentVersion ? m_currentVersion() : QCoreApplication::applicationVersion();
}

bool AppUpdateService::isNewerThanCurrent(const QString &version) const
{
    return isNewerThan(version, currentVersion());
}

QFuture<std::optional<AppNotice>> AppUpdateService::fetchNotice()
{
    // Shared because QPromise cannot be copied, while give is copied into both callbacks below.
    auto promise = std::make_shared<QPromise<std::optional<AppNotice>>>();
    promise->start();
    QFuture<std::optional<AppNotice>> out = promise->future();
    const auto give = [promise](const std::optional<AppNotice> &notice) {
        promise->addResult(notice);
        promise->finish();
    };
    QFuture<std::optional<QVariantMap>> read;
    // The reader may throw before it has returned a future, which the error callback below would
    // not see.
    try {
        read = m_reader();
    } catch (const std::exception &e) {
        logFailure(QString::fromUtf8(e.what()));
        give(std::nullopt);
        return out;
    }
    platform::whenDone(
        platform::withTimeout(read, kReadTimeoutMs, this), this,
        [this, give](const std::optional<QVariantMap> &row) {
            if (!row) {
                give(std::nullopt);
                return;
            }
            // An exception from reading the row must still lead to give(), or the future would be
            // left without a result.
            try {
                give(appNoticeFromRow(*row, currentVersion(), app::makerWebsite(), [](const QString &key) {
                    return platform::Preferences::getBool(key, false);
                }));
            } catch (const std::exception &e) {
                logFailure(QString::fromUtf8(e.what()));
                give(std::nullopt);
            }
        },
        [give](const std::exception_ptr &e) {
            logFailure(platform::errorText(e));
            give(std::nullopt);
        });
    return out;
}

} // namespace zoz::guidance
