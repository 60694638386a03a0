#pragma once

#include "domain/guidance/AppNotice.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::guidance {

// Reads the notice of the remote configuration and remembers, for the run, the update version
// the teacher postponed.
class AppUpdateService : public QObject
{
    Q_OBJECT
public:
    // Row 1 of "app_configuration" with the notice's columns; none when there is no row.
    using Reader = std::function<QFuture<std::optional<QVariantMap>>()>;

    static AppUpdateService &instance();
    // Without a reader it asks the hosted-backend client; without a version, the program's own.
    explicit AppUpdateService(Reader reader = {}, std::function<QString()> currentVersion = {},
                              QObject *parent = nullptr);

    // The notice that is due, or none; never fails (a failure is logged). Bounded in time.
    QFuture<std::optional<AppNotice>> fetchNotice();
    bool isNewerThanCurrent(const QString &version) const;
    // The version the teacher compares against, as the sidebar shows it.
    QString currentVersion() const;

    std::optional<QString> dismissedVersion() const { return m_dismissedVersion; }
    void setDismissedVersion(const QString &version) { m_dismissedVersion = version; }

    static constexpr int kReadTimeoutMs = 8000;

private:
    Reader m_reader;
    std::function<QString()> m_currentVersion;
    std::optional<QString> m_dismissedVersion;
};

} // namespace zoz::guidance
