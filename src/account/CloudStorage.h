#pragma once

#include "account/SignedInUser.h"
#include "platform/backend/BackendTypes.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zoz::platform::backend {
class BackendClient;
}

namespace zoz::account {

// The signed-in user's side of the hosted backend that the sync uses: who is signed in, and the
// objects of the "teacher_backups" bucket. Failures arrive as platform::backend::BackendError.
class CloudStorage
{
public:
    static constexpr char kBucket[] = "teacher_backups";

    using ClientSource = std::function<platform::backend::BackendClient *()>;
    // Without a source: the program's one client (none after an offline start).
    explicit CloudStorage(ClientSource client = {});
    virtual ~CloudStorage();

    virtual std::optional<SignedInUser> currentUser() const;
    virtual QFuture<void> upload(const QString &path, const QByteArray &bytes,
                                 const platform::backend::UploadOptions &options);
    // A missing object fails with NotFound.
    virtual QFuture<QByteArray> download(const QString &path);
    // The client's default page: at most 100 entries, by name.
    virtual QFuture<QList<platform::backend::StorageObject>> list(const QString &folder);
    // The metadata the object was uploaded with; a missing object fails with NotFound.
    virtual QFuture<QVariantMap> metadata(const QString &path);
    // A copy made on the server, replacing what lies at `to`; no byte goes through this computer.
    virtual QFuture<void> copy(const QString &from, const QString &to);

    platform::backend::BackendClient *client() const;

private:
    ClientSource m_client;
};

} // namespace zoz::account
