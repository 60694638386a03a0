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
    const QString name = keyOf(key);
    const auto found = d->indexByKey.constFind(name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (found == d->indexByKey.cend() || zip_stat_index(d->archive, *found, 0, &st) != 0) {
        if (error)
            *error = QStringLiteral("missing part ") + name;
        return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
        if (error)
            *error = QStringLiteral("part too large: ") + name;
        return std::nullopt;
    }
    zip_file_t *file = zip_fopen_index(d->archive, *found, 0);
    if (!file) {
        if (error)
            *error = QStringLiteral("cannot open part ") + name;
        return std::nullopt;
    }
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            zip_fclose(file);
            if (error)
                *error = QStringLiteral("cannot read part ") + name;
            return std::nullopt;
        }
        if (got == 0)
            break;
        // The declared size may lie: the cap holds on what is actually inflated.
        if (out.size() + got > maxBytes) {
            zip_fclose(file);
            if (error)
                *error = QStringLiteral("part too large: ") + name;
            return std::nullopt;
        }
        if (d->budget >= 0 && out.size() + got > d->budget) {
            zip_fclose(file);
            if (error)
                *error = QStringLiteral("archive too large: inflated bytes past the budget at ") + name;
            return std::nullopt;
        }
        out.append(buffer, qsizetype(got));
    }
    zip_fclose(file);
    if (d->budget >= 0)
        d->budget -= out.size();
    return out;
}

} // namespace zoz::platform::xlsx
