/*
 * Builds a zip archive in a libzip memory buffer and returns its bytes. The constructor opens the
 * archive over that buffer, addFile and addDirectory register entries, and finish closes the
 * archive, which is when the contents are encoded, then reads the buffer back. The added contents
 * must therefore live until the close, and the buffer must outlive it. A failed opening is not
 * thrown but kept in openError and reported by the later calls.
 */
#include "platform/xlsx/ZipWriter.h"

#include <zip.h>

#include <cstdio>
#include <list>

namespace zoz::platform::xlsx {

struct ZipWriter::Impl
{
    zip_source_t *target = nullptr; // the memory the archive is written into
    zip_t *archive = nullptr;
    std::list<QByteArray> contents; // libzip reads them only when the archive is closed
    QString openError;

    // After a successful finish only target is left to free; before it, the archive gives up its
    // own reference first and ours goes last.
    ~Impl()
    {
        if (archive)
            zip_discard(archive);
        if (target)
            zip_source_free(target);
    }
};

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

ZipWriter::ZipWriter()
    : d(std::make_unique<Impl>())
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    d->target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (d->target) {
        d->archive = zip_open_from_source(d->target, ZIP_TRUNCATE, &zerr);
        // Taken only on success: if the opening failed, the single reference is still ours and
        // Impl frees it.
        if (d->archive)
            zip_source_keep(d->target); // the archive's close would free it otherwise
    }
    if (!d->archive)
        d->openError = QString::fromUtf8(zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::addFile(const QString &name, const QByteArray &content, QString *error, Method method)
{
    // A null archive has two causes: it never opened, and openError says why, or finish has
    // already closed it.
    if (!d->archive) {
        setError(error, d->openError.isEmpty() ? QStringLiteral("archive closed") : d->openError);
        return false;
    }
    // Keeping our own QByteArray holds the data alive after the caller lets go of theirs; libzip
    // is told not to free it.
    const QByteArray &kept = d->contents.emplace_back(content);
    zip_source_t *source = zip_source_buffer(d->archive, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source) {
        setError(error, QString::fromUtf8(zip_strerror(d->archive)));
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    // Without ZIP_FL_OVERWRITE, a name already in the archive is refused. The archive owns source
    // only once this succeeds, so the failure branch frees it.
    const zip_int64_t index = zip_file_add(d->archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        setError(error, QString::fromUtf8(zip_strerror(d->archive)));
        return false;
    }
    if (method == Method::Store &&
        zip_set_file_compression(d->archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
        setError(error, QString::fromUtf8(zip_strerror(d->archive)));
        return false;
    }
    return true;
}

bool ZipWriter::addDirectory(const QString &name, QString *error)
{
    if (!d->archive) {
        setError(error, d->openError.isEmpty() ? QStringLiteral("archive closed") : d->openError);
        return false;
    }
    if (zip_dir_add(d->archive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
        setError(error, QString::fromUtf8(zip_strerror(d->archive)));
        return false;
    }
    return true;
}

QByteArray ZipWriter::finish(QString *error)
{
    if (!d->archive) {
        setError(error, d->openError.isEmpty() ? QStringLiteral("archive closed") : d->openError);
        return {};
    }
    // On failure libzip leaves the archive open, so the pointer stays set for the destructor to
    // discard.
    if (zip_close(d->archive) != 0) {
        setError(error, QString::fromUtf8(zip_strerror(d->archive)));
        return {};
    }
    // The close has freed the handle; clearing it keeps the destructor from discarding it again.
    // Only now may the contents go.
    d->archive = nullptr;
    d->contents.clear();

    QByteArray out;
    zip_source_t *src = d->target;
    if (zip_source_open(src) != 0) {
        setError(error, QStringLiteral("cannot read the written archive"));
        return {};
    }
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_source_read(src, buffer, sizeof buffer);
        if (got < 0) {
            zip_source_close(src);
            setError(error, QStringLiteral("cannot read the written archive"));
            return {};
        }
        if (got == 0)
            break;
        out.append(buffer, qsizetype(got));
    }
    zip_source_close(src);
    // Empty bytes are the sign of failure, so they come with a message here too.
    if (out.isEmpty())
        setError(error, QStringLiteral("empty archive"));
    return out;
}

} // namespace zoz::platform::xlsx
