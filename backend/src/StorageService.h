#pragma once

#include "Answer.h"
#include "AuthService.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::server {

struct UploadRequest
{
    QString bucket;
    QString path;
    QByteArray content;
    QString contentType;
    QString cacheControl;
    bool upsert = false;
    QByteArray metadataHeader; // base64 of a JSON object, or empty
};

// Objects of the storage buckets. The one bucket, "teacher_backups", holds a folder per user
// named by the user's id; a signed-in user reads, writes and lists only their own folder.
class StorageService
{
public:
    static constexpr const char *kBucket = "teacher_backups";
    // Bytes one user may keep in all their objects: a user keeps two copies of their database.
    static constexpr qint64 kDefaultQuotaBytes = 300ll * 1024 * 1024;

    explicit StorageService(std::shared_ptr<data::Database> db, qint64 quotaBytes = kDefaultQuotaBytes);

    Answer upload(const UploadRequest &request, const std::optional<AuthContext> &user);
    Answer download(const QString &bucket, const QString &path, const std::optional<AuthContext> &user);
    // What is known of an object without its content: size, type, dates and the metadata it was
    // uploaded with.
    Answer info(const QString &bucket, const QString &path, const std::optional<AuthContext> &user);
    Answer list(const QString &bucket, const QByteArray &body, const std::optional<AuthContext> &user);
    // Copies an object of the user's folder within its bucket (a JSON body of "bucketId",
    // "sourceKey" and "destinationKey"), its content type, cache control and metadata with it.
    Answer copy(const QByteArray &body, bool upsert, const std::optional<AuthContext> &user);

    // The refusal for a bucket and path the user may not use, or none. An upload is checked
    // with it before its body is read.
    std::optional<Answer> checkAccess(const QString &bucket, const QString &path,
                                      const std::optional<AuthContext> &user) const;
    // The refusal for an object of that size that would take the user past their quota (the
    // object it replaces not counted), or none. The user may use the path (checkAccess).
    std::optional<Answer> checkQuota(const QString &bucket, const QString &path, qint64 size,
                                     const AuthContext &user) const;

private:
    std::optional<Answer> quotaRefusal(data::Database &db, const QString &bucket, const QString &path,
                                       qint64 size, const AuthContext &user) const;

    std::shared_ptr<data::Database> m_db;
    qint64 m_quotaBytes;
};

} // namespace zoz::server
