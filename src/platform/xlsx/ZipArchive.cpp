/*
 * Opens a zip archive held in memory through libzip and hands out its parts in checked pieces.
 * open fills the name list and the key index once; nothing changes them later, so lookups need no
 * lock, while reads on the libzip handle take the mutex. read is a thin collector over
 * readInPieces, which has two paths: raw bytes copied under the lock and decoded outside it, or
 * libzip's own decoding piece by piece. Both end in one deliver step that applies the part cap and
 * the shared budget before the sink sees a piece.
 */
#include "platform/xlsx/ZipArchive.h"

#include <QHash>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zoz::platform::xlsx {

struct ZipArchive::Impl
{
    QByteArray bytes; // the source keeps pointing at this buffer
    zip_t *archive = nullptr;
    // Every call of libzip on the archive, once it is open.
    std::mutex mutex;
    bool bounded = false;
    std::atomic<qint64> budget{0}; // inflated bytes still allowed, when bounded

    // Subtracting first and checking after keeps two threads from spending the same bytes. With
    // 100 left, a piece of 60 leaves 40; a second piece of 60 would give -20, so it is refused and
    // put back, and 40 remain.
    bool take(qint64 count)
    {
        if (!bounded)
            return true;
        if (budget.fetch_sub(count) - count >= 0)
            return true;
        budget.fetch_add(count);
        return false;
    }
    QStringList names;
    QHash<QString, zip_uint64_t> indexByKey;
    // Runs before the members are destroyed, so bytes is still alive while libzip lets go of the
    // source that reads it.
    ~Impl()
    {
        if (archive)
            zip_discard(archive);
    }
};

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::open(const QByteArray &bytes, QString *error, qint64 maxEntries,
                                             bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    std::unique_ptr<ZipArchive> out(new ZipArchive);
    out->d = std::make_unique<Impl>();
    out->d->bytes = bytes;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *src =
        zip_source_buffer_create(out->d->bytes.constData(), zip_uint64_t(out->d->bytes.size()), 0, &zerr);
    if (!src) {
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    // On success the archive owns src and frees it with itself; on failure src is still ours,
    // hence the zip_source_free below.
    out->d->archive = zip_open_from_source(src, ZIP_RDONLY, &zerr);
    if (!out->d->archive) {
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_source_free(src);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    // The count the central directory gives; a hostile archive may list any number of entries.
    const zip_int64_t entries = zip_get_num_entries(out->d->archive, 0);
    // The limit itself is allowed: by default 10000 entries open and 10001 do not. Returning here
    // destroys out, whose Impl discards the archive.
    if (entries > maxEntries) {
        if (error)
            *error = QStringLiteral("archive too large: %1 entries").arg(entries);
        if (tooLarge)
            *tooLarge = true;
        return nullptr;
    }
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *name = zip_get_name(out->d->archive, zip_uint64_t(i), 0);
        // An entry without a name gets an empty string instead of being skipped, so names keeps
        // one item per archive index.
        const QString text = name ? QString::fromUtf8(name) : QString();
        out->d->names.append(text);
        const QString key = keyOf(text);
        // "xl\a.xml" and "xl/a.xml" share one key: entryNames lists both, but reads reach only the
        // earlier one.
        if (!out->d->indexByKey.contains(key)) // the first of a key wins
            out->d->indexByKey.insert(key, zip_uint64_t(i));
    }
    return out;
}

QString ZipArchive::keyOf(const QString &name)
{
    QString key = name;
    key.replace(u'\\', u'/');
    return key;
}

// Replaces what is left of an earlier budget rather than adding to it. bounded is a plain bool, so
// call this before other threads start reading.
void ZipArchive::setInflatedBudget(qint64 bytes)
{
    d->bounded = true;
    d->budget = bytes;
}

QStringList ZipArchive::entryNames() const
{
    return d->names;
}

bool ZipArchive::contains(const QString &key) const
{
    return d->indexByKey.contains(keyOf(key));
}

std::optional<QByteArray> ZipArchive::read(const QString &key, qint64 maxBytes, QString *error) const
{
    QByteArray out;
    // This sink accepts every piece, so false can only mean a failure; the bytes gathered until
    // then are dropped.
    if (!readInPieces(key, maxBytes, error, [&out](QByteArrayView piece) {
            out.append(piece);
            return true;
        }))
        return std::nullopt;
    return out;
}

namespace {

constexpr qsizetype kPiece = 65536;

using Deliver = std::function<bool(QByteArrayView)>;

enum class Flow { Done, Stopped, Corrupt };

// The checksum covers the whole part, so a mismatch is known only after the last piece has reached
// the sink. A part of 150000 bytes goes out as 65536, 65536 and 18928. An empty part delivers
// nothing and passes only with a crc of 0.
Flow storedPieces(const QByteArray &stored, zip_uint32_t crc, const Deliver &deliver)
{
    uLong sum = crc32(0, nullptr, 0);
    for (qsizetype at = 0; at < stored.size(); at += kPiece) {
        const QByteArrayView piece = QByteArrayView(stored).sliced(at, std::min(kPiece, stored.size() - at));
        sum = crc32(sum, reinterpret_cast<const Bytef *>(piece.data()), uInt(piece.size()));
        if (!deliver(piece))
            return Flow::Stopped;
    }
    return sum == crc ? Flow::Done : Flow::Corrupt;
}

Flow inflatePieces(const QByteArray &stored, zip_uint32_t crc, const Deliver &deliver)
{
    z_stream z{};
    // Negative window bits select raw deflate, the form zip uses, without the zlib header and
    // trailer. zlib then verifies no checksum itself, so the loop below keeps its own.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    // Frees zlib's state on every way out, including an exception thrown from deliver.
    struct End
    {
        z_stream &z;
        ~End() { inflateEnd(&z); }
    } end{z};
    const auto *in = reinterpret_cast<const Bytef *>(stored.constData());
    qsizetype left = stored.size();
    // Overwritten on each round, so a sink must copy what it wants to keep before it returns.
    char out[kPiece];
    uLong sum = crc32(0, nullptr, 0);
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            // avail_in is a uInt, too narrow for any qsizetype, so input is fed at most 1 GiB at a
            // time: 2.5 GiB goes in as 1, 1 and 0.5.
            const qsizetype chunk = std::min<qsizetype>(left, qsizetype(1) << 30);
            z.next_in = const_cast<Bytef *>(in);
            z.avail_in = uInt(chunk);
            in += chunk;
            left -= chunk;
        }
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = uInt(kPiece);
        // Once all input is used and the stream has not ended, inflate cannot progress and returns
        // Z_BUF_ERROR; that is what ends the loop for a truncated part.
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (r != Z_OK && r != Z_STREAM_END)
            return Flow::Corrupt; // bad data, or the stream stops short
        const qsizetype produced = kPiece - qsizetype(z.avail_out);
        if (produced > 0) {
            sum = crc32(sum, reinterpret_cast<const Bytef *>(out), uInt(produced));
            if (!deliver(QByteArrayView(out, produced)))
                return Flow::Stopped;
        }
        if (r == Z_STREAM_END)
            return sum == crc ? Flow::Done : Flow::Corrupt;
    }
}

} // namespace

bool ZipArchive::readInPieces(const QString &key, qint64 maxBytes, QString *error,
                              const std::function<bool(QByteArrayView)> &sink) const
{
    const QString name = keyOf(key);
    const auto found = d->indexByKey.constFind(name);
    zip_stat_t st;
    zip_stat_init(&st);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    std::unique_lock lock(d->mutex);
    // The cend test must come first, as found is dereferenced right after it.
    if (found == d->indexByKey.cend() || zip_stat_index(d->archive, *found, 0, &st) != 0)
        return fail(QStringLiteral("missing part ") + name);
    // An early refusal from the declared size, before anything is inflated or charged to the
    // budget.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes))
        return fail(QStringLiteral("part too large: ") + name);

    // Each inflated piece: the caps, then the sink.
    qint64 inflated = 0;
    // With maxBytes at 100000, a first piece of 65536 passes and a second would make 131072, so it
    // is refused although the sink already has the first. Bytes taken from the budget are not
    // given back when the read fails later.
    const Deliver deliver = [&](QByteArrayView piece) {
        // The declared size may lie: the cap holds on what is actually inflated.
        if (inflated + piece.size() > maxBytes)
            return fail(QStringLiteral("part too large: ") + name);
        if (!d->take(piece.size()))
            return fail(QStringLiteral("archive too large: inflated bytes past the budget at ") + name);
        inflated += piece.size();
        return sink(piece); // a refusal of the sink leaves error as it was
    };

    // A deflated or stored part is copied out as it is stored, under the lock, and inflated
    // outside it: threads reading parts of one archive wait on each other only for the copy.
    const zip_uint64_t needed =
        ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    // The size test also bounds the allocation below: a part cannot take more stored bytes than
    // the archive has.
    if ((st.valid & needed) == needed && st.encryption_method == ZIP_EM_NONE &&
        (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE) &&
        st.comp_size <= zip_uint64_t(d->bytes.size())) {
        QByteArray stored(qsizetype(st.comp_size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(d->archive, *found, ZIP_FL_COMPRESSED);
        const zip_int64_t got = file ? zip_fread(file, stored.data(), st.comp_size) : -1;
        if (file)
            zip_fclose(file);
        // Released before any sink runs: the mutex is not recursive, so a sink reading another
        // part of this archive would otherwise deadlock.
        lock.unlock();
        if (got != zip_int64_t(st.comp_size))
            return fail(QStringLiteral("cannot read part ") + name);
        const Flow flow = st.comp_method == ZIP_CM_STORE ? storedPieces(stored, st.crc, deliver)
                                                         : inflatePieces(stored, st.crc, deliver);
        // Only Corrupt needs a message here. After Stopped, deliver has already set one, or the
        // sink refused and error must stay untouched.
        if (flow == Flow::Corrupt)
            return fail(QStringLiteral("cannot read part ") + name);
        return flow == Flow::Done;
    }

    // Other parts, such as encrypted ones or those with another compression method, are decoded by
    // libzip itself, so the lock is held during each zip_fread and released for each deliver.
    zip_file_t *file = zip_fopen_index(d->archive, *found, 0);
    if (!file)
        return fail(QStringLiteral("cannot open part ") + name);
    char buffer[kPiece];
    bool ok = true;
    for (;;) {
        if (!lock.owns_lock())
            lock.lock();
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            ok = fail(QStringLiteral("cannot read part ") + name);
            break;
        }
        if (got == 0)
            break;
        lock.unlock();
        if (!deliver(QByteArrayView(buffer, qsizetype(got)))) {
            ok = false;
            break;
        }
    }
    // The loop ends with the lock held after the last read or a read error, and without it after a
    // refusal; zip_fclose needs it in both cases.
    if (!lock.owns_lock())
        lock.lock();
    zip_fclose(file);
    return ok;
}

} // namespace zoz::platform::xlsx
