#include "platform/xlsx/ZipArchive.h"

#include <QHash>

#include <zip.h>

namespace zoz::platform::xlsx {

struct ZipArchive::Impl
{
    QByteArray bytes; // the source keeps pointing at this buffer
    zip_t *archive = nullptr;
    qint64 budget = -1; // inflated bytes still allowed; -1: unbounded
    QStringList names;
    QHash<QString, zip_uint64_t> indexByKey;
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
    if (entries > maxEntries) {
        if (error)
            *error = QStringLiteral("archive too large: %1 entries").arg(entries);
        if (tooLarge)
            *tooLarge = true;
        return nullptr;
    }
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *name = zip_get_name(out->d->archive, zip_uint64_t(i), 0);
        const QString text = name ? QString::fromUtf8(name) : QString();
        out->d->names.append(text);
        const QString key = keyOf(text);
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

void ZipArchive::setInflatedBudget(qint64 bytes)
{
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
    if (!readInPieces(key, maxBytes, error, [&out](QByteArrayView piece) {
            out.append(piece);
            return true;
        }))
        return std::nullopt;
    return out;
}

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
    if (found == d->indexByKey.cend() || zip_stat_index(d->archive, *found, 0, &st) != 0)
        return fail(QStringLiteral("missing part ") + name);
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes))
        return fail(QStringLiteral("part too large: ") + name);
    zip_file_t *file = zip_fopen_index(d->archive, *found, 0);
    if (!file)
        return fail(QStringLiteral("cannot open part ") + name);
    qint64 inflated = 0;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            ok = fail(QStringLiteral("cannot read part ") + name);
            break;
        }
        if (got == 0)
            break;
        // The declared size may lie: the cap holds on what is actually inflated.
        if (inflated + got > maxBytes) {
            ok = fail(QStringLiteral("part too large: ") + name);
            break;
        }
        if (d->budget >= 0 && inflated + got > d->budget) {
            ok = fail(QStringLiteral("archive too large: inflated bytes past the budget at ") + name);
            break;
        }
        inflated += got;
        if (!sink(QByteArrayView(buffer, qsizetype(got)))) {
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    if (d->budget >= 0)
        d->budget -= inflated;
    return ok;
}

} // namespace zoz::platform::xlsx
