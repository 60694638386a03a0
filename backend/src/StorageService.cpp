/*
 * Keeps files as rows of storage_objects and answers uploads, copies, details, downloads and
 * folder listings. Before they touch the database these calls go through checkAccess(), which ties
 * the first path segment to the id of the signed-in user. Uploads and copies then look up the
 * target, check the quota and write within one transaction; the lambda records what happened and
 * the answer is built after it. Folders have no rows of their own: list() derives them from the
 * slashes in object names.
 */
#include "StorageService.h"

#include "Crypto.h"

#include "data/sql/Database.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zoz::server {

namespace {

// Path and segment lengths are counted in QString's UTF-16 units, not in bytes. The metadata limit
// applies after base64 decoding.
constexpr int kMaxPathLength = 1024;
constexpr int kMaxSegmentLength = 255;
constexpr int kMaxMetadataBytes = 8 * 1024;
constexpr int kDefaultListLimit = 100;
constexpr int kMaxListLimit = 1000;

// UTC with milliseconds and a fixed width, so comparing two such texts compares their times;
// list() sorts on that.
QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Accepts a relative path of non-empty segments. checkAccess() runs this before it compares the
// first segment, so "." and ".." cannot stand anywhere in a path that it accepts.
bool isValidPath(const QString &path)
{
    if (path.isEmpty() || path.size() > kMaxPathLength)
        return false;
    // split() keeps empty parts, so a leading, doubled or trailing slash is refused: "u1//a" gives
    // "u1", "" and "a".
    for (const QString &segment : path.split(u'/')) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") ||
            segment.size() > kMaxSegmentLength)
            return false;
        for (const QChar c : segment) {
            if (c.category() == QChar::Other_Control || c == u'\\')
                return false;
        }
    }
    return true;
}

Answer notFound()
{
    return Answer::storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
}

// name is the last part that list() cut out, not the full path. The times have to stay at the top
// level, because list() reads its sort key there.
QJsonObject fileEntry(const QString &name, const data::Row &row)
{
    // No access time is stored, so last_accessed_at repeats the time of the last change.
    const QString updated = row.value(QStringLiteral("updated_at")).toString();
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
        {QStringLiteral("updated_at"), updated},
        {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()},
        {QStringLiteral("last_accessed_at"), updated},
        {QStringLiteral("metadata"),
         QJsonObject{{QStringLiteral("size"), row.value(QStringLiteral("size")).toLongLong()},
                     {QStringLiteral("mimetype"), row.value(QStringLiteral("content_type")).toString()},
                     {QStringLiteral("cacheControl"), row.value(QStringLiteral("cache_control")).toString()},
                     {QStringLiteral("lastModified"), updated},
                     {QStringLiteral("contentLength"), row.value(QStringLiteral("size")).toLongLong()},
                     {QStringLiteral("httpStatusCode"), 200}}}};
}

// A null id and null times tell a folder from a file. The nulls also make the sort in list() fall
// back to the name.
QJsonObject folderEntry(const QString &name)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("id"), QJsonValue::Null},
            {QStringLiteral("updated_at"), QJsonValue::Null},
            {QStringLiteral("created_at"), QJsonValue::Null},
            {QStringLiteral("last_accessed_at"), QJsonValue::Null},
            {QStringLiteral("metadata"), QJsonValue::Null}};
}

// "3600" is how the clients pass a max-age; the hosted storage answers with the full header.
QString cacheControlHeader(const QString &given)
{
    // "3600" becomes "max-age=3600", while "no-cache" passes through unchanged. Empty input gets
    // one hour.
    const QString value = given.trimmed();
    if (value.isEmpty())
        return QStringLiteral("max-age=3600");
    bool isNumber = false;
    // Only the success flag matters; the original digits go into the header.
    value.toLongLong(&isNumber);
    return isNumber ? QStringLiteral("max-age=") + value : value;
}

} // namespace

StorageService::StorageService(std::shared_ptr<data::Database> db, qint64 quotaBytes)
    : m_db(std::move(db))
    , m_quotaBytes(quotaBytes)
{}

// Runs outside the write transaction, so the result can be outdated by the time the data is
// stored. upload() therefore repeats the test.
std::optional<Answer> StorageService::checkQuota(const QString &bucket, const QString &path, qint64 size,
                                                 const AuthContext &user) const
{
    return quotaRefusal(*m_db, bucket, path, size, user);
}

// Returns no value when the object fits. It takes the database as a parameter so that upload() and
// copy() can run it on the handle of their transaction.
std::optional<Answer> StorageService::quotaRefusal(data::Database &db, const QString &bucket,
                                                   const QString &path, qint64 size,
                                                   const AuthContext &user) const
{
    // The object at the target path is left out of the sum, since its bytes are about to be
    // replaced. With a quota of 100 and objects of 60 and 30, replacing the 60 by 70 counts 30 +
    // 70 and fits. coalesce turns the NULL sum of a user without objects into 0.
    const qint64 used = db.scalar(QStringLiteral("SELECT coalesce(sum(size), 0) FROM storage_objects "
                                                 "WHERE owner = ? AND NOT (bucket = ? AND name = ?)"),
                                  {user.userId, bucket, path})
                            .toLongLong();
    // Filling the quota exactly is allowed.
    if (used + size <= m_quotaBytes)
        return std::nullopt;
    // Whole division, for the message alone: a quota of 1.5 MiB is shown as 1, while the test
    // above uses the exact bytes.
    const qint64 mib = m_quotaBytes / (1024 * 1024);
    return Answer::storageError(
        413, QStringLiteral("QuotaExceeded"),
        QStringLiteral("Espace de stockage du compte plein : %1 Mo au plus pour toutes ses copies.")
            .arg(mib));
}

// Returns the first refusal that applies, or no value when access is granted. No value also means
// that user is set, which the callers rely on when they use *user.
std::optional<Answer> StorageService::checkAccess(const QString &bucket, const QString &path,
                                                  const std::optional<AuthContext> &user) const
{
    if (!user)
        return Answer::storageError(401, QStringLiteral("Unauthorized"),
                                    QStringLiteral("Invalid or missing JWT"));
    if (bucket != QLatin1String(kBucket))
        return Answer::storageError(404, QStringLiteral("Bucket not found"),
                                    QStringLiteral("Bucket not found"));
    if (!isValidPath(path))
        return Answer::storageError(400, QStringLiteral("InvalidKey"),
                                    QStringLiteral("Invalid key: ") + path.left(80));
    // For user "u1" the path "u1/a.zip" passes and "u2/a.zip" gets 403. The bare "u1" passes as
    // well, which list() needs for the user's top folder.
    if (path.section(u'/', 0, 0) != user->userId)
        return Answer::storageError(403, QStringLiteral("Unauthorized"),
                                    QStringLiteral("new row violates row-level security policy"));
    return std::nullopt;
}

// Stores new content under a path. An existing object is replaced when upsert is set and keeps its
// id and created_at; otherwise the answer is 409.
Answer StorageService::upload(const UploadRequest &request, const std::optional<AuthContext> &user)
{
    if (auto refusal = checkAccess(request.bucket, request.path, user))
        return *refusal;
    QString metadata;
    if (!request.metadataHeader.isEmpty()) {
        // With the abort option a wrong character makes decoding fail instead of being skipped.
        // The parsed document is used only after the checks below have passed.
        const auto decoded =
            QByteArray::fromBase64Encoding(request.metadataHeader, QByteArray::AbortOnBase64DecodingErrors);
        const QJsonDocument doc = QJsonDocument::fromJson(decoded.decoded);
        if (!decoded || decoded.decoded.size() > kMaxMetadataBytes || !doc.isObject())
            return Answer::storageError(400, QStringLiteral("InvalidRequest"),
                                        QStringLiteral("x-metadata must be a base64 JSON object"));
        // Stored as compact JSON written anew, not as the bytes that were sent.
        metadata = QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    }
    const QString contentType = request.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                              : request.contentType.left(255);
    const QString cacheControl = cacheControlHeader(request.cacheControl).left(255);

    // A return inside the lambda leaves the lambda alone, so these variables carry the outcome
    // out. An early return there means that nothing was written.
    bool duplicate = false;
    std::optional<Answer> overQuota;
    QString id;
    m_db->transaction([&](data::Database &db) {
        const QString now = nowIso();
        // An empty id stands for "no such object"; the branches below decide between insert and
        // update by it.
        id = db.scalar(QStringLiteral("SELECT id FROM storage_objects WHERE bucket = ? AND name = ?"),
                       {request.bucket, request.path})
                 .toString();
        if (!id.isEmpty() && !request.upsert) {
            duplicate = true;
            return;
        }
        // Checked again here: uploads that arrive together must not pass the quota between them.
        overQuota = quotaRefusal(db, request.bucket, request.path, request.content.size(), *user);
        if (overQuota)
            return;
        // Without metadata the column gets NULL, so replacing an object without sending the header
        // drops its old metadata.
        const QVariant meta = metadata.isEmpty() ? QVariant() : QVariant(metadata);
        if (id.isEmpty()) {
            id = crypto::newUuid();
            db.execute(QStringLiteral("INSERT INTO storage_objects (id, bucket, name, owner, content, size, "
                                      "content_type, cache_control, user_metadata, created_at, updated_at) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, request.bucket, request.path, user->userId, request.content,
                        qlonglong(request.content.size()), contentType, cacheControl, meta, now, now});
        } else {
            // id and created_at are not in the list and so keep their values; owner, content, size
            // and updated_at change together.
            db.execute(QStringLiteral(
                           "UPDATE storage_objects SET owner = ?, content = ?, size = ?, content_type = ?, "
                           "cache_control = ?, user_metadata = ?, updated_at = ? WHERE id = ?"),
                       {user->userId, request.content, qlonglong(request.content.size()), contentType,
                        cacheControl, meta, now, id});
        }
    });
    // At most one of overQuota and duplicate is set, because the lambda returns as soon as it
    // finds a duplicate.
    if (overQuota)
        return *overQuota;
    if (duplicate)
        return Answer::storageError(409, QStringLiteral("Duplicate"),
                                    QStringLiteral("The resource already exists"));
    return Answer::json(200,
                        QJsonObject{{QStringLiteral("Key"), QString(request.bucket + u'/' + request.path)},
                                    {QStringLiteral("Id"), id}});
}

// Copies within one bucket by SQL alone, so the content does not pass through this process's own
// variables.
Answer StorageService::copy(const QByteArray &body, bool upsert, const std::optional<AuthContext> &user)
{
    QJsonParseError error{};
    // A body that is not a JSON object gives an empty object here, so both keys are empty and the
    // test below answers 400.
    const QJsonObject in = QJsonDocument::fromJson(body, &error).object();
    const QString bucket = in.value(QStringLiteral("bucketId")).toString();
    const QString from = in.value(QStringLiteral("sourceKey")).toString();
    const QString to = in.value(QStringLiteral("destinationKey")).toString();
    if (error.error != QJsonParseError::NoError || from.isEmpty() || to.isEmpty())
        return Answer::storageError(400, QStringLiteral("InvalidRequest"),
                                    QStringLiteral("bucketId, sourceKey and destinationKey are required"));
    // Both paths are checked, so a user can neither copy out of another user's folder nor into it.
    if (auto refusal = checkAccess(bucket, from, user))
        return *refusal;
    if (auto refusal = checkAccess(bucket, to, user))
        return *refusal;
    bool missing = false, duplicate = false;
    std::optional<Answer> overQuota;
    QString id;
    m_db->transaction([&](data::Database &db) {
        // value(0) gives an empty row when nothing was found, which marks the source as missing.
        // The size is enough for the quota test.
        const data::Row source =
            db.query(QStringLiteral("SELECT size FROM storage_objects WHERE bucket = ? AND name = ?"),
                     {bucket, from})
                .value(0);
        if (source.isEmpty()) {
            missing = true;
            return;
        }
        id = db.scalar(QStringLiteral("SELECT id FROM storage_objects WHERE bucket = ? AND name = ?"),
                       {bucket, to})
                 .toString();
        // Copying an object onto itself without upsert also ends here, since the target exists.
        if (!id.isEmpty() && !upsert) {
            duplicate = true;
            return;
        }
        // The source still counts in the sum: with a quota of 100, copying an object of 60 to a
        // new path makes 120 and is refused.
        overQuota = quotaRefusal(db, bucket, to, source.value(QStringLiteral("size")).toLongLong(), *user);
        // With equal paths and upsert there is nothing to write; the answer is 200 with the
        // existing id.
        if (overQuota || from == to)
            return;
        const QString now = nowIso();
        if (id.isEmpty()) {
            id = crypto::newUuid();
            // Content, type, cache header and metadata come from the source row; id, owner and
            // both times are new.
            db.execute(
                QStringLiteral("INSERT INTO storage_objects (id, bucket, name, owner, content, size, "
                               "content_type, cache_control, user_metadata, created_at, updated_at) "
                               "SELECT ?, bucket, ?, ?, content, size, content_type, cache_control, "
                               "user_metadata, ?, ? FROM storage_objects WHERE bucket = ? AND name = ?"),
                {id, to, user->userId, now, now, bucket, from});
        } else {
            // The subquery fills the columns by position, so both lists must keep the same order.
            // It finds one row at most, as bucket and name are unique together, and the source was
            // found earlier in this transaction.
            db.execute(QStringLiteral("UPDATE storage_objects SET (owner, content, size, content_type, "
                                      "cache_control, user_metadata, updated_at) = (SELECT ?, content, size, "
                                      "content_type, cache_control, user_metadata, ? FROM storage_objects "
                                      "WHERE bucket = ? AND name = ?) WHERE id = ?"),
                       {user->userId, now, bucket, from, id});
        }
    });
    // The three outcomes exclude one another, since the lambda returns at the first it meets.
    if (missing)
        return notFound();
    if (overQuota)
        return *overQuota;
    if (duplicate)
        return Answer::storageError(409, QStringLiteral("Duplicate"),
                                    QStringLiteral("The resource already exists"));
    return Answer::json(
        200, QJsonObject{{QStringLiteral("Key"), QString(bucket + u'/' + to)}, {QStringLiteral("Id"), id}});
}

Answer StorageService::info(const QString &bucket, const QString &path,
                            const std::optional<AuthContext> &user)
{
    if (auto refusal = checkAccess(bucket, path, user))
        return *refusal;
    // content is left out of the columns, so asking about a large object does not load it.
    const data::Row row =
        m_db->query(QStringLiteral("SELECT id, size, content_type, cache_control, user_metadata, created_at, "
                                   "updated_at FROM storage_objects WHERE bucket = ? AND name = ?"),
                    {bucket, path})
            .value(0);
    if (row.isEmpty())
        return notFound();
    // NULL metadata becomes an empty text, which does not parse and yields an empty object, so
    // clients receive {} rather than null.
    const QJsonObject metadata =
        QJsonDocument::fromJson(row.value(QStringLiteral("user_metadata")).toString().toUtf8()).object();
    return Answer::json(
        200,
        QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
                    {QStringLiteral("name"), path},
                    {QStringLiteral("bucket_id"), bucket},
                    {QStringLiteral("size"), row.value(QStringLiteral("size")).toLongLong()},
                    {QStringLiteral("content_type"), row.value(QStringLiteral("content_type")).toString()},
                    {QStringLiteral("cache_control"), row.value(QStringLiteral("cache_control")).toString()},
                    {QStringLiteral("metadata"), metadata},
                    {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()},
                    {QStringLiteral("last_modified"), row.value(QStringLiteral("updated_at")).toString()}});
}

Answer StorageService::download(const QString &bucket, const QString &path,
                                const std::optional<AuthContext> &user)
{
    if (auto refusal = checkAccess(bucket, path, user))
        return *refusal;
    // Reads the whole object into memory, since the answer carries its body as one byte array.
    const data::Row row =
        m_db->query(QStringLiteral("SELECT content, content_type, cache_control, updated_at "
                                   "FROM storage_objects WHERE bucket = ? AND name = ?"),
                    {bucket, path})
            .value(0);
    if (row.isEmpty())
        return notFound();
    Answer a;
    a.status = 200;
    a.body = row.value(QStringLiteral("content")).toByteArray();
    // Type and cache header go out as upload() stored them, defaults included.
    a.contentType = row.value(QStringLiteral("content_type")).toString().toUtf8();
    a.headers.append(
        {QByteArrayLiteral("Cache-Control"), row.value(QStringLiteral("cache_control")).toString().toUtf8()});
    a.headers.append(
        {QByteArrayLiteral("Last-Modified"),
         QDateTime::fromString(row.value(QStringLiteral("updated_at")).toString(), Qt::ISODateWithMs)
             .toString(Qt::RFC2822Date)
             .toUtf8()});
    return a;
}

// Lists one level below the prefix, files and folders together. Matching rows are read, grouped
// and sorted in memory before the requested page is cut out.
Answer StorageService::list(const QString &bucket, const QByteArray &body,
                            const std::optional<AuthContext> &user)
{
    QJsonParseError error{};
    const QJsonObject in = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError)
        return Answer::storageError(400, QStringLiteral("InvalidRequest"),
                                    QStringLiteral("the body must be JSON"));
    QString prefix = in.value(QStringLiteral("prefix")).toString();
    // isValidPath() refuses a trailing slash, so "u1/" has to become "u1" first. A missing prefix
    // stays empty and does not pass the check.
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    if (auto refusal = checkAccess(bucket, prefix, user))
        return *refusal;
    // A missing or non-numeric limit gives 100, 5000 is cut to 1000, and a negative one becomes 0,
    // which returns an empty list.
    const int limit =
        std::clamp(in.value(QStringLiteral("limit")).toInt(kDefaultListLimit), 0, kMaxListLimit);
    const int offset = qMax(0, in.value(QStringLiteral("offset")).toInt(0));
    const QJsonObject sortBy = in.value(QStringLiteral("sortBy")).toObject();
    QString sortColumn = sortBy.value(QStringLiteral("column")).toString(QStringLiteral("name"));
    if (sortColumn == QLatin1String("last_accessed_at"))
        sortColumn = QStringLiteral("updated_at");
    // Other column names fall back to name. The result serves as a JSON key in the sort below and
    // does not enter the SQL text.
    if (sortColumn != QLatin1String("updated_at") && sortColumn != QLatin1String("created_at"))
        sortColumn = QStringLiteral("name");
    const bool descending = sortBy.value(QStringLiteral("order"))
                                .toString()
                                .compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    const QString search = in.value(QStringLiteral("search")).toString();

    // The closing slash keeps a listing of "u1/a" from taking in "u1/ab/x". Comparing with substr
    // instead of LIKE gives % and _ no special meaning.
    const QString folder = prefix + u'/';
    const data::Rows rows =
        m_db->query(QStringLiteral("SELECT id, name, size, content_type, cache_control, created_at, "
                                   "updated_at FROM storage_objects WHERE bucket = ? AND "
                                   "substr(name, 1, ?) = ?"),
                    {bucket, qlonglong(folder.size()), folder});
    QList<QJsonObject> entries;
    QStringList folders;
    for (const data::Row &row : rows) {
        // For the folder "u1/" the name "u1/docs/a.zip" leaves "docs/a.zip" with child "docs",
        // shorter than the rest, so it is a folder. "u1/b.zip" leaves "b.zip" for both and is a
        // file.
        const QString rest = row.value(QStringLiteral("name")).toString().mid(folder.size());
        const QString child = rest.section(u'/', 0, 0);
        // search matches the start of the child's name, ignoring case, and applies to files and
        // folders alike.
        if (!search.isEmpty() && !child.startsWith(search, Qt::CaseInsensitive))
            continue;
        if (child.size() == rest.size())
            entries.append(fileEntry(child, row));
        else if (!folders.contains(child))
            folders.append(child);
    }
    // Folders join before sorting and paging, so they count towards limit and offset.
    for (const QString &f : folders)
        entries.append(folderEntry(f));
    // A null time gives way to the entry's name as the key. Descending order swaps the comparison
    // instead of reversing the result, so entries with equal keys keep their order either way.
    std::stable_sort(entries.begin(), entries.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const QString ka = a.value(sortColumn).toString(a.value(QStringLiteral("name")).toString());
        const QString kb = b.value(sortColumn).toString(b.value(QStringLiteral("name")).toString());
        return descending ? kb < ka : ka < kb;
    });
    QJsonArray out;
    // Of five entries, offset 2 and limit 2 return the third and the fourth. An offset past the
    // end gives an empty array, not an error.
    for (qsizetype i = offset; i < entries.size() && out.size() < limit; ++i)
        out.append(entries.at(i));
    return Answer::json(200, out);
}

} // namespace zoz::server
