/*
 * Replaces parts inside an xlsx archive held in memory and encodes the result with libzip. open()
 * lists the entries, indexes the files by key and locates the workbook's parts; callers then pick
 * a part, read it and hand back new bytes, which wait in memory. finish() applies the waiting
 * bytes to a copy of the archive, together with the renaming and dropping of entries, and can run
 * a single time. The entry's index in the archive links these stages, so the stored name list must
 * keep the archive's order. Failures come back as a message for the user, most with a technical
 * detail in the log.
 */
#include "platform/xlsx/XlsxPatch.h"

#include "platform/Log.h"
#include "platform/xlsx/WorkbookParts.h"
#include "platform/xlsx/ZipArchive.h"

#include <QHash>

#include <zip.h>

#include <cstdlib>
#include <cstring>

#include <map>
#include <new>

namespace zoz::platform::xlsx {

namespace {

const QString kUnreadable = QStringLiteral("Ce fichier n'est pas un classeur Excel lisible.");
const QString kLegacyXls = QStringLiteral(
    "Format .xls non pris en charge : enregistrez le fichier au format .xlsx (Excel 2007 ou plus récent).");
const QString kTooLarge = QStringLiteral("Fichier Excel trop volumineux : il n'a pas pu être lu.");
const QString kDamaged =
    QStringLiteral("Le classeur Excel est endommagé : une de ses parties ne peut pas être lue.");
const QString kEncodingFailed = QStringLiteral("Échec de la génération des octets Excel.");
const QString kFinished = QStringLiteral("Le classeur Excel a déjà été généré.");

bool isTooLarge(const QString &why)
{
    return why.startsWith(QLatin1String("part too large")) ||
           why.startsWith(QLatin1String("archive too large"));
}

// Keeps the two audiences apart: detail goes to the log, message to the caller.
template <typename T> PatchResult<T> failed(const QString &message, const QString &detail)
{
    Log::program(QStringLiteral("Xlsx patch: ") + detail);
    return PatchResult<T>::failure(message);
}

bool isWorksheetKey(const QString &key)
{
    return key.startsWith(QLatin1String("xl/worksheets/")) && key.endsWith(QLatin1String(".xml"));
}

} // namespace

struct XlsxPatch::Impl
{
    QByteArray bytes; // the patch's own copy; the caller's buffer is never written
    Limits limits;
    std::unique_ptr<ZipArchive> reader;
    QStringList names;                       // every entry as stored, by index
    QStringList fileKeys;                    // the file entries' keys, in archive order
    QHash<QString, zip_uint64_t> indexByKey; // file entries only
    std::optional<WorkbookParts> workbook;   // none when the package names no readable workbook
    // Keyed by entry index, so a second replacement of a part overwrites the first. finish() lends
    // these buffers to libzip, and they must stay in place until the archive is closed.
    std::map<zip_uint64_t, QByteArray> replaced;
    bool finished = false;
};

XlsxPatch::XlsxPatch()
    : d(std::make_unique<Impl>())
{}
XlsxPatch::XlsxPatch(XlsxPatch &&other) noexcept = default;
XlsxPatch &XlsxPatch::operator=(XlsxPatch &&other) noexcept = default;
XlsxPatch::~XlsxPatch() = default;

PatchResult<XlsxPatch> XlsxPatch::open(const QByteArray &bytes, const Limits &limits)
{
    if (isCompoundFile(bytes))
        return failed<XlsxPatch>(kLegacyXls, QStringLiteral("a legacy .xls workbook"));
    // Reading the workbook's parts can throw when memory runs out; here that becomes an ordinary
    // failure, and the half-built patch is destroyed on the way out.
    try {
        XlsxPatch patch;
        Impl &d = *patch.d;
        d.bytes = bytes;
        d.limits = limits;
        QString error;
        bool tooLarge = false;
        d.reader = ZipArchive::open(d.bytes, &error, limits.maxEntries, &tooLarge);
        if (!d.reader)
            return failed<XlsxPatch>(tooLarge ? kTooLarge : kUnreadable, error);
        // Set ahead of readWorkbookParts, which does the first reading through this reader.
        d.reader->setInflatedBudget(limits.maxTotalBytes);
        d.names = d.reader->entryNames();
        for (int i = 0; i < d.names.size(); ++i) {
            const QString key = ZipArchive::keyOf(d.names.at(i));
            // Skipped entries still use up their number, so i stays the entry's index in the
            // archive.
            if (key.isEmpty() || key.endsWith(u'/'))
                continue; // a folder entry
            // With two entries behind one key, read() and replace() could not tell which is meant,
            // so the file is refused.
            if (d.indexByKey.contains(key))
                return failed<XlsxPatch>(kUnreadable, QStringLiteral("two entries named ") + key);
            d.indexByKey.insert(key, zip_uint64_t(i));
            d.fileKeys.append(key);
        }
        d.workbook = readWorkbookParts(*d.reader, limits, &error, &tooLarge);
        // Exceeding a bound is fatal here, but an unreadable workbook part is not: worksheetPart()
        // can still choose by entry name.
        if (!d.workbook && tooLarge)
            return failed<XlsxPatch>(kTooLarge, error);
        return patch;
    } catch (const std::bad_alloc &) {
        return failed<XlsxPatch>(kTooLarge, QStringLiteral("out of memory"));
    }
}

QStringList XlsxPatch::parts() const
{
    return d->fileKeys;
}

bool XlsxPatch::contains(const QString &part) const
{
    return d->indexByKey.contains(part);
}

// Goes from the surest source to the loosest: the workbook's sheet of that exact name or else its
// first sheet, a worksheet key containing the name, "sheet1.xml", then the first worksheet key in
// the archive. An unknown name therefore gives some other sheet as long as there is one.
PatchResult<QString> XlsxPatch::worksheetPart(const QString &sheetName) const
{
    if (d->workbook && !d->workbook->sheets.isEmpty()) {
        const QList<WorkbookParts::SheetPart> &sheets = d->workbook->sheets;
        const WorkbookParts::SheetPart *chosen = &sheets.first();
        for (const WorkbookParts::SheetPart &s : sheets) {
            if (s.name == sheetName) {
                chosen = &s;
                break;
            }
        }
        // The workbook may name a part that the archive does not hold, or none at all for this
        // sheet; the search by key then takes over.
        if (contains(chosen->part))
            return chosen->part;
    }
    // Ignores case, so "Sheet2" finds "xl/worksheets/sheet2.xml". An empty name is contained in
    // every key and takes the first worksheet.
    const QString lower = sheetName.toLower();
    for (const QString &key : d->fileKeys) {
        if (isWorksheetKey(key) && key.toLower().contains(lower))
            return key;
    }
    if (contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return QStringLiteral("xl/worksheets/sheet1.xml");
    for (const QString &key : d->fileKeys) {
        if (isWorksheetKey(key))
            return key;
    }
    return PatchResult<QString>::failure(QStringLiteral("Feuille de calcul ") + sheetName +
                                         QStringLiteral(" introuvable dans le template Excel."));
}

QString XlsxPatch::stylesPart() const
{
    return d->workbook && contains(d->workbook->styles) ? d->workbook->styles : QString();
}

PatchResult<QByteArray> XlsxPatch::read(const QString &part) const
{
    if (d->finished)
        return PatchResult<QByteArray>::failure(kFinished);
    const auto index = d->indexByKey.constFind(part);
    if (index == d->indexByKey.cend())
        return failed<QByteArray>(kDamaged, QStringLiteral("no part ") + part);
    // Bytes waiting to be written come before the archive's, so a second edit of a part builds on
    // the first.
    if (const auto r = d->replaced.find(*index); r != d->replaced.end())
        return r->second;
    try {
        QString error;
        std::optional<QByteArray> bytes = d->reader->read(part, d->limits.maxPartBytes, &error);
        if (!bytes)
            return failed<QByteArray>(isTooLarge(error) ? kTooLarge : kDamaged, error);
        return std::move(*bytes);
    } catch (const std::bad_alloc &) {
        return failed<QByteArray>(kTooLarge, QStringLiteral("out of memory reading ") + part);
    }
}

// Stores the bytes without checking them; nothing is encoded before finish(). A part that the
// archive does not hold is refused, so this cannot add entries.
PatchResult<> XlsxPatch::replace(const QString &part, const QByteArray &bytes)
{
    if (d->finished)
        return PatchResult<>::failure(kFinished);
    const auto index = d->indexByKey.constFind(part);
    if (index == d->indexByKey.cend())
        return failed<std::monostate>(kDamaged, QStringLiteral("no part to replace: ") + part);
    d->replaced[*index] = bytes;
    return std::monostate{};
}

PatchResult<QByteArray> XlsxPatch::finish()
{
    if (d->finished)
        return PatchResult<QByteArray>::failure(kFinished);
    // Set before the first step that can fail, so a failed finish() cannot be tried again. It also
    // keeps read() away from the reader, which is released next.
    d->finished = true;
    d->reader.reset();
    // Backslash names and folder entries call for a new archive even when no part was replaced.
    bool renamesOrDrops = false;
    for (const QString &name : std::as_const(d->names))
        renamesOrDrops = renamesOrDrops || name.contains(u'\\') || name.endsWith(u'/');
    if (d->replaced.empty() && !renamesOrDrops)
        return d->bytes; // nothing to change: the archive as it came

    const auto encodingFailed = [](const QString &detail) {
        return failed<QByteArray>(kEncodingFailed, detail);
    };
    zip_error_t zerr;
    zip_error_init(&zerr);
    // libzip owns a copy: when it writes the new archive it may share the unchanged head of the
    // old buffer and free it later with free(), which must never reach the QByteArray's memory.
    void *owned = std::malloc(size_t(d->bytes.size()));
    if (!owned)
        return encodingFailed(QStringLiteral("out of memory"));
    std::memcpy(owned, d->bytes.constData(), size_t(d->bytes.size()));
    zip_source_t *source = zip_source_buffer_create(owned, zip_uint64_t(d->bytes.size()), 1, &zerr);
    // The source takes over the buffer when it is created; if that fails, the buffer is still ours
    // to free.
    if (!source)
        std::free(owned);
    zip_t *archive = source ? zip_open_from_source(source, 0, &zerr) : nullptr;
    if (!archive) {
        const QString detail = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        // libzip takes the source over when the open succeeds. After a failure it still belongs to
        // this function.
        if (source)
            zip_source_free(source);
        return encodingFailed(detail);
    }
    zip_error_fini(&zerr);
    // Adds a reference of our own, as closing or discarding the archive releases the one it holds.
    // Each way out from here must release ours.
    zip_source_keep(source); // read back once the archive is closed
    const auto abandon = [&](const QString &detail) {
        // The error text belongs to the archive, so it is copied before the discard.
        const QString why = detail + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(source);
        return encodingFailed(why);
    };

    // libzip records deletions and renames until the close without shifting the indexes, so the
    // numbers noted in open() hold through both loops.
    for (int i = 0; i < d->names.size(); ++i) {
        const QString &name = d->names.at(i);
        const QString key = ZipArchive::keyOf(name);
        if (key.isEmpty() || key.endsWith(u'/')) {
            if (zip_delete(archive, zip_uint64_t(i)) != 0)
                return abandon(QStringLiteral("cannot drop the folder entry ") + name);
        } else if (key != name) {
            if (zip_file_rename(archive, zip_uint64_t(i), key.toUtf8().constData(), ZIP_FL_ENC_UTF_8) != 0)
                return abandon(QStringLiteral("cannot rename ") + name);
        }
    }
    for (const auto &[index, content] : d->replaced) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The time is read before the replacement, because the new source does not carry the old
        // entry's time stamp.
        const bool timed = zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME);
        // The last argument 0 means that libzip borrows the bytes and does not free them; it reads
        // them during zip_close.
        zip_source_t *part = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!part)
            return abandon(QStringLiteral("cannot hold a part"));
        if (zip_file_replace(archive, index, part, 0) != 0) {
            // A successful replacement passes the source to the archive; after a failed one it
            // must be freed here.
            zip_source_free(part);
            return abandon(QStringLiteral("cannot replace a part"));
        }
        // The entry keeps its time stamp, so patching the same file twice gives the same bytes.
        if (timed && zip_file_set_mtime(archive, index, st.mtime, 0) != 0)
            return abandon(QStringLiteral("cannot keep a part's time stamp"));
    }
    // A failed close leaves the archive open, so abandon() can still ask it for the reason and
    // discard it.
    if (zip_close(archive) != 0)
        return abandon(QStringLiteral("cannot encode the archive"));

    QByteArray out;
    if (zip_source_open(source) == 0) {
        char buffer[65536];
        for (;;) {
            const zip_int64_t got = zip_source_read(source, buffer, sizeof buffer);
            if (got <= 0) {
                // A negative count is a read error. What was gathered so far is dropped, so a
                // cut-off archive ends in the empty check below instead of being returned.
                if (got < 0)
                    out.clear();
                break;
            }
            out.append(buffer, qsizetype(got));
        }
        zip_source_close(source);
    }
    zip_source_free(source);
    // The close has read the borrowed buffers, so they can go now and not earlier.
    d->replaced.clear();
    if (out.isEmpty())
        return encodingFailed(QStringLiteral("the encoded archive is empty"));
    return out;
}

} // namespace zoz::platform::xlsx
