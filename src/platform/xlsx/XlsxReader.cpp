/*
 * Turns the bytes of an .xlsx archive into a Workbook of typed cells, or into a failure kind, a
 * technical cause and a French sentence. readWorkbook wraps readWorkbookOrThrow, which opens the
 * zip, locates the parts through the relationships, then loads shared strings and style kinds
 * before the sheets, because cells refer to both by index. Small XML parts are parsed whole with
 * pugixml; strings, styles and sheets are streamed through XmlScanner into handlers that follow
 * the open elements with a Path. Sheets are scanned in parallel, each with its own Budget
 * reporting to one atomic Allowance. A handler stops a scan by returning false, usually after
 * leaving a Refusal in its budget, and scanPart decides which cause is reported.
 */
#include "platform/xlsx/XlsxReader.h"

#include "platform/async/Parallel.h"
#include "platform/xlsx/WorkbookParts.h"
#include "platform/xlsx/XmlScanner.h"
#include "platform/xlsx/ZipArchive.h"

#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QThread>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <variant>
#include <vector>

namespace zoz::platform::xlsx {

namespace {

// Running out of memory is thrown rather than returned, so that readWorkbook reports it as a
// workbook too big to read and not as broken XML. Other parse failures return false, with the
// part's name before pugixml's description when error is given.
bool parseXml(pugi::xml_document &doc, const QByteArray &bytes, QString *error, const QString &part)
{
    // Default options: no DTD processing, only the predefined entities.
    const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (r.status == pugi::status_out_of_memory)
        throw std::bad_alloc();
    if (!r) {
        if (error)
            *error = part + QStringLiteral(": ") + QString::fromUtf8(r.description());
        return false;
    }
    return true;
}

// Strips a namespace prefix ("x:row" -> "row").
QLatin1String localName(const pugi::xml_node &node)
{
    // The last colon is the one that counts, and a name without a colon is returned whole. The
    // result points into the node's own name, so it is valid only as long as the document is.
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return QLatin1String(colon ? colon + 1 : name);
}

// First child element with that local name, whatever its prefix. When there is none the result is
// a null node, on which pugixml's accessors are harmless, so calls such as child(child(doc, "a"),
// "b").first_child() need no test in between.
pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (localName(c) == QLatin1String(name))
            return c;
    }
    return {};
}

// One entry of a .rels part: target is already an archive key, resolved against the folder of the
// part that owns the relationships, and type is the full type string, which callers match by its
// ending.
struct Relationship
{
    QString target;
    QString type;
};

// Maps each Id to its relationship. Unparsable XML gives an empty map instead of an error, which
// leaves the caller with its default part names; when an Id is repeated, the last entry wins.
QHash<QString, Relationship> relationships(const QByteArray &bytes, const QString &folder)
{
    QHash<QString, Relationship> out;
    pugi::xml_document doc;
    if (!parseXml(doc, bytes, nullptr, {}))
        return out;
    for (pugi::xml_node r = child(doc, "Relationships").first_child(); r; r = r.next_sibling()) {
        if (localName(r) != QLatin1String("Relationship"))
            continue;
        out.insert(QString::fromUtf8(r.attribute("Id").value()),
                   {resolveTarget(folder, QString::fromUtf8(r.attribute("Target").value())),
                    QString::fromUtf8(r.attribute("Type").value())});
    }
    return out;
}

// Size failures are told from damage by the first words of the message alone. These prefixes must
// therefore stay in step with the messages that ZipArchive and readWorkbookParts produce:
// rewording one would turn a "too large" refusal into "not a workbook".
bool isTooLarge(const QString &why)
{
    return why.startsWith(QLatin1String("part too large")) ||
           why.startsWith(QLatin1String("archive too large"));
}

} // namespace

// Makes an archive key from a relationship target. With the base "xl/", "worksheets/sheet1.xml"
// gives "xl/worksheets/sheet1.xml", "../docProps/app.xml" gives "docProps/app.xml", and
// "/xl/styles.xml" ignores the base because it starts at the archive's root.
QString resolveTarget(const QString &baseFolder, const QString &target)
{
    QString path = target;
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/'))
        path.prepend(baseFolder);
    QStringList out;
    for (const QString &p : path.split(u'/', Qt::SkipEmptyParts)) {
        // A ".." with nothing left to remove is dropped, so a target can't climb above the root of
        // the archive.
        if (p == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (p != u".") {
            out.append(p);
        }
    }
    return out.join(u'/');
}

bool isCompoundFile(const QByteArray &bytes)
{
    // The length is given explicitly so that exactly the eight signature bytes are compared;
    // shorter input simply doesn't match.
    return bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

// Finds the workbook, shared strings and styles parts and lists the sheets in workbook order.
// Names default to the usual ones and are replaced by what the relationships say. tooLarge must
// not be null, while error may be; both describe the failure when nullopt is returned.
std::optional<WorkbookParts> readWorkbookParts(const ZipArchive &zip, const Limits &limits, QString *error,
                                               bool *tooLarge)
{
    *tooLarge = false;
    auto fail = [&](const QString &why) -> std::optional<WorkbookParts> {
        *tooLarge = isTooLarge(why);
        if (error)
            *error = why;
        return std::nullopt;
    };
    WorkbookParts parts;
    parts.workbook = QStringLiteral("xl/workbook.xml");
    QString partError;
    // The package relationships are optional: without them, or without an officeDocument entry,
    // the default "xl/workbook.xml" stands. If the part exists but can't be read, the whole read
    // fails.
    if (zip.contains(QStringLiteral("_rels/.rels"))) {
        auto rels = zip.read(QStringLiteral("_rels/.rels"), limits.maxPartBytes, &partError);
        if (!rels)
            return fail(partError);
        for (const Relationship &r : relationships(*rels, {})) {
            if (r.type.endsWith(QLatin1String("/officeDocument")))
                parts.workbook = r.target;
        }
    }
    // For "xl/workbook.xml" the slash is at 2 and the folder is "xl/", slash included. A workbook
    // at the root has no slash: lastIndexOf gives -1, left(0) is empty, and the names built from
    // the folder stay correct.
    const qsizetype slash = parts.workbook.lastIndexOf(u'/');
    const QString folder = parts.workbook.left(slash + 1);
    auto workbookXml = zip.read(parts.workbook, limits.maxPartBytes, &partError);
    // A size error is passed on unwrapped because fail() looks at the start of the text: behind
    // "not an xlsx workbook (" the prefix would no longer be recognised.
    if (!workbookXml)
        return fail(isTooLarge(partError) ? partError
                                          : QStringLiteral("not an xlsx workbook (") + partError + u')');
    parts.sharedStrings = folder + QStringLiteral("sharedStrings.xml");
    parts.styles = folder + QStringLiteral("styles.xml");
    QHash<QString, Relationship> targets;
    // The relationships of a part sit in a "_rels" folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const QString relsPath =
        folder + QStringLiteral("_rels/") + parts.workbook.mid(folder.size()) + QStringLiteral(".rels");
    if (zip.contains(relsPath)) {
        auto rels = zip.read(relsPath, limits.maxPartBytes, &partError);
        if (!rels)
            return fail(partError);
        targets = relationships(*rels, folder);
        for (const Relationship &r : std::as_const(targets)) {
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                parts.sharedStrings = r.target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                parts.styles = r.target;
        }
    }

    pugi::xml_document wb;
    if (!parseXml(wb, *workbookXml, &partError, parts.workbook))
        return fail(partError);
    const pugi::xml_node root = child(wb, "workbook");
    if (pugi::xml_node pr = child(root, "workbookPr")) {
        // Both spellings of an XML boolean are accepted. A missing attribute or element reads as
        // an empty string and leaves date1904 as it was.
        const QString v = QString::fromUtf8(pr.attribute("date1904").value());
        parts.date1904 = v == u"1" || v == u"true";
    }
    for (pugi::xml_node s = child(root, "sheets").first_child(); s; s = s.next_sibling()) {
        if (localName(s) != QLatin1String("sheet"))
            continue;
        QString rid;
        // The relationship id is looked for by name because its prefix is the file's choice.
        // "r:id" wins wherever it stands; otherwise the first "id" or "…:id" is taken. "sheetId"
        // matches neither form, so the sheet's own number is never mistaken for the relationship.
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
            const QLatin1String n(a.name());
            if (n == QLatin1String("r:id") ||
                (rid.isEmpty() && (n == QLatin1String("id") || n.endsWith(QLatin1String(":id")))))
                rid = QString::fromUtf8(a.value());
        }
        // An id with no relationship gives an empty one: the sheet is still listed, with an empty
        // part, and readWorkbookOrThrow later gives it no rows.
        const Relationship r = targets.value(rid);
        // Chart and dialog sheets have no cell grid. They are skipped before the count below, so
        // they don't use up maxSheets.
        if (r.type.endsWith(QLatin1String("/chartsheet")) || r.type.endsWith(QLatin1String("/dialogsheet")))
            continue;
        // Tested before the append, so the list never passes maxSheets. The "archive too large"
        // prefix makes fail() set tooLarge, and readWorkbookOrThrow looks for "too many sheets" to
        // choose its sentence.
        if (parts.sheets.size() >= limits.maxSheets)
            return fail(QStringLiteral("archive too large: too many sheets"));
        parts.sheets.append({QString::fromUtf8(s.attribute("name").value()), r.target});
    }
    return parts;
}

// Splits a reference into zero-based column and row. "AB12" gives A = 1, then 1 * 26 + 2 = 28, so
// column 27 and row 11. Lower-case letters are accepted. On failure neither output is written.
bool parseCellReference(const QString &ref, int *column, int *row)
{
    int col = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // 16384 is column XFD, the last one in the format. Testing inside the loop also stops a
        // long run of letters before col can overflow.
        if (col > 16384)
            return false;
        ++i;
    }
    // Rejects a reference without letters ("12") or without anything after them ("AB").
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *column = col - 1;
    *row = r - 1;
    return true;
}

// A serial is days since the epoch plus a fraction of a day: 45000.75 in the 1900 system is 15
// March 2023 at 18:00. The result is in UTC so that no daylight-saving shift of the local zone
// moves the time written in the cell.
QDateTime serialToDateTime(double serial, bool date1904)
{
    // The 1900 system counts a 29 February 1900 that never existed. Starting at 30 December 1899
    // absorbs that extra day for later dates: serial 61 gives 1 March 1900.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    QDate date = epoch.addDays(qint64(days));
    // Rounding can reach a full day: a fraction of 0.999999999 rounds to 86400000 ms, which is no
    // valid time of day. It is carried over to midnight of the next day.
    if (ms >= 86400000) {
        date = date.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// Says whether a number with this format is to be read as a date, a time, both or a plain number.
// The ids tested first are built-in formats, decided without looking at formatCode; other ids
// depend on the letters of their code, and an empty code means plain.
FormatKind classifyNumberFormat(int numFmtId, const QString &formatCode)
{
    if ((numFmtId >= 14 && numFmtId <= 17) || (numFmtId >= 27 && numFmtId <= 31) ||
        (numFmtId >= 34 && numFmtId <= 36) || (numFmtId >= 50 && numFmtId <= 58))
        return FormatKind::Date;
    if (numFmtId == 22)
        return FormatKind::DateTime;
    if ((numFmtId >= 18 && numFmtId <= 21) || (numFmtId >= 45 && numFmtId <= 47) || numFmtId == 32 ||
        numFmtId == 33)
        return FormatKind::Time;
    if (formatCode.isEmpty())
        return FormatKind::Plain;
    // Only the first section counts; quoted text, escapes and [colour] or [$-locale] blocks are not tokens.
    bool date = false;
    bool time = false;
    bool inQuote = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        // Inside quotes nothing but the closing quote is looked at, so the "d" of a quoted "days"
        // doesn't make a number a date.
        if (inQuote) {
            if (c == u'"')
                inQuote = false;
            continue;
        }
        if (c == u'"') {
            inQuote = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Each of these characters takes the next one as a literal, a width or a filler, so
            // that next character is skipped and can't count as a token.
            ++i;
        } else if (c == u'[') {
            // "[h]:mm" is an elapsed time and is recognised by its block, whereas "[Red]" or a
            // locale block adds nothing. An unclosed bracket takes the rest of the code (mid with
            // -1) and ends the scan.
            const int end = formatCode.indexOf(u']', i);
            const QString block = formatCode.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (block == u"h" || block == u"hh" || block == u"m" || block == u"mm" || block == u"s" ||
                block == u"ss")
                time = true;
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;
        } else {
            // "dd/mm/yyyy hh:mm" sets date at the "d" and time at the "h", so it is DateTime. In
            // "hh:mm" the "h" comes first, the "m" leaves date false, and the result is Time.
            const QChar l = c.toLower();
            if (l == u'd' || l == u'y')
                date = true;
            else if (l == u'h' || l == u's')
                time = true;
            else if (l == u'm')
                date = date || !time; // "m" after "h" is minutes; alone it is a month
        }
    }
    if (date && time)
        return FormatKind::DateTime;
    if (date)
        return FormatKind::Date;
    if (time)
        return FormatKind::Time;
    return FormatKind::Plain;
}

namespace {

// Formats a limit with French digit grouping for the sentences shown to the teacher.
QString number(qint64 n)
{
    return QLocale(QLocale::French).toString(n);
}

// Why a read stopped: the technical cause for the log, the French sentence for the teacher.
struct Refusal
{
    // The three values are copied one by one to readWorkbook's optional outputs.
    ReadFailure failure = ReadFailure::NotAWorkbook;
    QString error;
    QString reason;
};

const QString kNotAWorkbookReason = QStringLiteral("Ce fichier n'est pas un classeur Excel lisible (.xlsx).");
const QString kTooLargeReason =
    QStringLiteral("Le classeur est trop volumineux une fois décompressé : il n'a pas été lu.");

// Builds a size refusal. The general sentence is used unless the caller knows which bound was
// passed and gives a more precise one.
Refusal tooLarge(const QString &error, const QString &reason = kTooLargeReason)
{
    return {ReadFailure::TooLarge, error, reason};
}

// What all the parts of one workbook may keep, shared by the threads that read them.
struct Allowance
{
    // Text is counted down from its limit and cells are counted up from zero. textLeft may go
    // below zero when several threads tell their counts at once; after that every part that tells
    // its text is refused too, which is harmless since the workbook is refused anyway.
    std::atomic<qint64> textLeft;
    std::atomic<qint64> cells{0};

    explicit Allowance(const Limits &l)
        : textLeft(l.maxTextChars)
    {}
};

// What the handlers of one part keep, against the workbook's bounds; the refusal is the part's.
// Counts are told to the shared allowance a stretch at a time, and the rest once the part is read
// (settle), so that the threads reading the other parts seldom touch it. A workbook is refused
// exactly when its parts together pass a bound; a part reads at most one stretch past it first.
struct Budget
{
    static constexpr qint64 kTextStretch = 16384;
    static constexpr qint64 kCellStretch = 1024;

    // Both references must outlive the budget. A Budget belongs to one part and one thread; only
    // the Allowance is shared.
    const Limits &limits;
    Allowance &allowance;
    std::optional<Refusal> refusal;
    qint64 textUntold = 0;
    qint64 cellsUntold = 0;

    Budget(const Limits &l, Allowance &a)
        : limits(l)
        , allowance(a)
    {}
    // Returns false once the workbook's bound is passed, and the handler must then stop. With
    // 15000 characters untold, a piece of 2000 makes 17000, which reaches the stretch and is told
    // in one atomic operation; smaller sums stay local.
    bool takeText(qsizetype chars)
    {
        textUntold += chars;
        return textUntold < kTextStretch || tellText();
    }
    bool takeCells(qint64 count)
    {
        cellsUntold += count;
        return cellsUntold < kCellStretch || tellCells();
    }
    // The part is read: what it counted goes to the allowance.
    bool settle() { return refusal ? false : tellText() && tellCells(); }

private:
    bool tellText()
    {
        // Taking the count and zeroing it in one step keeps settle() from telling the same
        // characters a second time. Relaxed order is enough for the subtraction because only the
        // total matters and no other data is published through it.
        const qint64 n = std::exchange(textUntold, 0);
        if (allowance.textLeft.fetch_sub(n, std::memory_order_relaxed) - n >= 0)
            return true;
        refusal = tooLarge(
            QStringLiteral("too much text"),
            QStringLiteral("Le classeur contient plus de %1 caractères de texte : il n'a pas été lu.")
                .arg(number(limits.maxTextChars)));
        return false;
    }
    bool tellCells()
    {
        // Same scheme as tellText, but counting up: fetch_add returns the earlier total, so n is
        // added again to get the total that this call produced. Reaching maxCells exactly is still
        // allowed.
        const qint64 n = std::exchange(cellsUntold, 0);
        if (allowance.cells.fetch_add(n, std::memory_order_relaxed) + n <= limits.maxCells)
            return true;
        refusal =
            tooLarge(QStringLiteral("too many cells"),
                     QStringLiteral("Le classeur compte plus de %1 cellules remplies : il n'a pas été lu.")
                         .arg(number(limits.maxCells)));
        return false;
    }
};

// The text of one element, decoded as its pieces come and counted against the budget.
class TextCollector
{
public:
    // The decoder is reset so that an incomplete character at the end of the previous element
    // can't spill into this one.
    void start()
    {
        m_on = true;
        m_decoder.resetState();
    }
    void stop() { m_on = false; }
    bool on() const { return m_on; }
    // The decoder keeps its state between pieces, so a character cut in two by the inflated blocks
    // is decoded correctly: the first byte of "é" yields nothing, and the second yields the
    // letter. Text that arrives while collecting is off is ignored and not counted.
    bool add(QByteArrayView utf8, QString &into, Budget &budget)
    {
        if (!m_on)
            return true;
        const QString piece = m_decoder.decode(utf8);
        into += piece;
        return budget.takeText(piece.size());
    }

private:
    bool m_on = false;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

// name == literal (sameBytes on a literal's bytes).
template <size_t N> bool same(QByteArrayView name, const char (&literal)[N])
{
    // N counts the literal's terminating zero, which is not part of the name.
    return sameBytes(name, QByteArrayView(literal, N - 1));
}

// The path of open elements, by local name.
class Path
{
public:
    void push(QByteArrayView name)
    {
        m_starts.push_back(qsizetype(m_names.size()));
        m_names.append(name.data(), size_t(name.size()));
    }
    void pop()
    {
        if (m_starts.empty())
            return;
        m_names.resize(size_t(m_starts.back()));
        m_starts.pop_back();
    }
    int depth() const { return int(m_starts.size()); }
    // The n-th open element from the innermost (0: the innermost).
    QByteArrayView up(int n) const
    {
        const qsizetype count = qsizetype(m_starts.size());
        if (n >= count)
            return {};
        const qsizetype i = count - 1 - n;
        const qsizetype end = i + 1 < count ? m_starts[size_t(i + 1)] : qsizetype(m_names.size());
        return QByteArrayView(m_names.data() + m_starts[size_t(i)], end - m_starts[size_t(i)]);
    }

private:
    std::string m_names; // one after the other
    std::vector<qsizetype> m_starts;
};

// The visible text of a shared or inline string item: its plain text or all of its runs,
// without phonetic hints. Fed with the elements below the item.
class StringItem
{
public:
    QString text;

    void reset() { text.clear(); }
    // Called for an element opened below the item; relative: the path from the item down.
    void startBelow(const Path &path, int itemDepth)
    {
        const int below = path.depth() - itemDepth;
        const QByteArrayView name = path.up(0);
        // A "t" directly below the item is plain text, and one inside an "r" is a run of rich
        // text. The "t" of a phonetic hint has another parent ("rPh") and is left out.
        if (same(name, "t") && (below == 1 || (below == 2 && same(path.up(1), "r"))))
            m_collector.start();
    }
    void end(QByteArrayView name)
    {
        if (same(name, "t"))
            m_collector.stop();
    }
    bool add(QByteArrayView utf8, Budget &budget) { return m_collector.add(utf8, text, budget); }

private:
    TextCollector m_collector;
};

// Fills the list of shared strings in file order, since cells refer to them by position. The item
// element is at depth 2, under the root.
class SharedStringsHandler : public XmlScanner::Handler
{
public:
    SharedStringsHandler(QList<QString> &shared, Budget &budget)
        : m_shared(shared)
        , m_budget(budget)
    {}

    bool startElement(QByteArrayView name, const XmlScanner::Attributes &) override
    {
        m_path.push(name);
        if (m_path.depth() == 2 && name == "si" && m_path.up(1) == "sst") {
            m_inItem = true;
            m_item.reset();
        } else if (m_inItem) {
            m_item.startBelow(m_path, 2);
        }
        return true;
    }
    bool endElement(QByteArrayView name) override
    {
        m_path.pop();
        // The path has just been popped, so a depth of 1 means that the item itself closed. It is
        // appended even when it has no text: leaving it out would shift the index of every string
        // after it.
        if (m_inItem && m_path.depth() == 1) {
            m_inItem = false;
            m_shared.append(m_item.text);
            // The text budget can't bound a long run of empty items, so their number is limited as
            // well, by the same figure as the cells.
            if (m_shared.size() > m_budget.limits.maxCells) {
                m_budget.refusal =
                    tooLarge(QStringLiteral("too many shared strings"),
                             QStringLiteral("Le classeur contient plus de %1 textes : il n'a pas été lu.")
                                 .arg(number(m_budget.limits.maxCells)));
                return false;
            }
        } else if (m_inItem) {
            m_item.end(name);
        }
        return true;
    }
    bool text(QByteArrayView utf8) override { return !m_inItem || m_item.add(utf8, m_budget); }

private:
    QList<QString> &m_shared;
    Budget &m_budget;
    Path m_path;
    bool m_inItem = false;
    StringItem m_item;
};

// The number format kind of each cell style, by style index.
class StylesHandler : public XmlScanner::Handler
{
public:
    QList<FormatKind> kinds;

    bool startElement(QByteArrayView name, const XmlScanner::Attributes &attributes) override
    {
        m_path.push(name);
        // Both kinds of entry sit at depth 3, below a list that is itself below the root. The
        // parent's name matters for "xf": cells index the entries of cellXfs, and other lists use
        // the same element name.
        if (m_path.depth() != 3 || m_path.up(2) != "styleSheet")
            return true;
        if (name == "numFmt" && m_path.up(1) == "numFmts") {
            m_codes.insert(XmlScanner::attribute(attributes, "numFmtId").toInt(),
                           QString::fromUtf8(XmlScanner::attribute(attributes, "formatCode")));
        } else if (name == "xf" && m_path.up(1) == "cellXfs") {
            if (kinds.size() >= kMaxStyles)
                return false;
            m_ids.append(XmlScanner::attribute(attributes, "numFmtId").toInt());
        }
        return true;
    }
    bool endElement(QByteArrayView) override
    {
        m_path.pop();
        return true;
    }
    bool text(QByteArrayView) override { return true; }

    // Must be called after the scan. Classification waits until then so that it doesn't depend on
    // whether the format codes come before or after the cell formats. An id without a code of its
    // own is passed with an empty one.
    void finish()
    {
        for (const int id : std::as_const(m_ids))
            kinds.append(classifyNumberFormat(id, m_codes.value(id)));
    }

private:
    // Excel itself stops at 64,000 cell formats.
    static constexpr qsizetype kMaxStyles = 65536;
    Path m_path;
    QHash<int, QString> m_codes;
    QList<int> m_ids;
};

// QByteArrayView::toInt, without its general parsing for the plain digits that nearly every
// index and reference of a sheet is.
int toInt(QByteArrayView v, bool *ok = nullptr)
{
    // Nine digits reach at most 999999999, which fits an int, so the loop needs no overflow test.
    // Empty, longer, signed or otherwise unusual input goes to Qt's parser, which also sets ok to
    // false when it fails.
    if (v.isEmpty() || v.size() > 9)
        return v.toInt(ok);
    int n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return v.toInt(ok);
        n = n * 10 + (c - '0');
    }
    if (ok)
        *ok = true;
    return n;
}

// parseCellReference on the bytes of an attribute.
bool parseCellReference(QByteArrayView ref, int *column, int *row)
{
    // Follows the same rules as the QString version: "C7" gives column 2 and row 6, and the
    // outputs are untouched on failure, which SheetHandler relies on.
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        char c = ref.at(i);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        col = col * 26 + (c - 'A' + 1);
        if (col > 16384)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = toInt(ref.sliced(i), &ok);
    if (!ok || r < 1)
        return false;
    *column = col - 1;
    *row = r - 1;
    return true;
}

// UTF-16 units of valid UTF-8: every byte but the continuation ones, and two for a four-byte one.
qsizetype utf16Length(QByteArrayView utf8)
{
    // "é" (C3 A9) counts 1 for its first byte and 0 for the second; an emoji starting with F0
    // counts 2, its surrogate pair. As only first bytes count, a character split between two
    // pieces is counted once. The cast to uchar is needed because char may be signed.
    qsizetype n = 0;
    for (const char c : utf8) {
        const auto b = uchar(c);
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0;
    }
    return n;
}

// Builds one sheet from worksheet (depth 1), sheetData (2), row (3), c (4) and v or is (5).
// Opening a cell resets the cell state, text fills it, and closing it turns it into a Cell in
// m_row; closing the row moves m_row into the sheet. The flags say which of these levels is open,
// so stray text is ignored.
class SheetHandler : public XmlScanner::Handler
{
public:
    SheetHandler(Sheet &sheet, const QList<QString> &shared, const QList<FormatKind> &styleKinds,
                 bool date1904, Budget &budget)
        : m_sheet(sheet)
        , m_shared(shared)
        , m_styleKinds(styleKinds)
        , m_date1904(date1904)
        , m_budget(budget)
        , m_limits(budget.limits)
    {}

    bool startElement(QByteArrayView name, const XmlScanner::Attributes &attributes) override
    {
        m_path.push(name);
        const int depth = m_path.depth();
        if (depth == 3 && same(name, "row") && same(m_path.up(1), "sheetData") &&
            same(m_path.up(2), "worksheet")) {
            // A row without a usable number follows the one before it. After r="5" the index is 4
            // and the next unnumbered row gets index 5.
            m_rowIndex = m_nextRow;
            if (const int r = toInt(XmlScanner::attribute(attributes, "r")); r >= 1)
                m_rowIndex = r - 1;
            // The counter stops at maxRows, so a huge row number can't make it overflow. Rows from
            // there on are still scanned, and endCell refuses them if they hold a value.
            m_nextRow = m_rowIndex < m_limits.maxRows ? m_rowIndex + 1 : m_limits.maxRows;
            m_row.clear();
            m_row.reserve(m_lastRowCells);
            m_nextCol = 0;
            m_inRow = true;
        } else if (m_inRow && depth == 4 && same(name, "c")) {
            m_inCell = true;
            m_type = typeOf(XmlScanner::attribute(attributes, "t"));
            m_style = toInt(XmlScanner::attribute(attributes, "s"));
            // The next column is the default, and a parsed reference replaces it; a bad reference
            // leaves m_col alone. After a cell "C1" (column 2), a cell without a reference lands
            // in column 3. The row in the reference is ignored, since the enclosing row decides.
            m_col = m_nextCol;
            int ignoredRow = 0;
            if (const QByteArrayView ref = XmlScanner::attribute(attributes, "r"); !ref.isEmpty())
                parseCellReference(ref, &m_col, &ignoredRow);
            m_nextCol = m_col + 1;
            // resize(0) keeps the buffer for the next cell, where clear() would release it.
            if (!m_value.isEmpty())
                m_value.resize(0);
            m_hasValue = false;
            m_inline.reset();
            m_inInline = false;
        } else if (m_inCell && depth == 5 && same(name, "v")) {
            m_hasValue = true;
            m_inValue = true;
        } else if (m_inCell && depth == 5 && same(name, "is")) {
            m_inInline = true;
        } else if (m_inInline) {
            // The "is" element itself is at depth 5 and was taken by the branch above, so only its
            // descendants get here.
            m_inline.startBelow(m_path, 5);
        }
        return true;
    }

    bool endElement(QByteArrayView name) override
    {
        // Read before the pop, so it is the depth of the element being closed, the same number
        // that startElement saw for it.
        const int depth = m_path.depth();
        m_path.pop();
        if (m_inRow && depth == 3)
            return endRow();
        if (m_inCell && depth == 4) {
            m_inCell = false;
            return endCell();
        }
        // Closing a direct child of the cell ends both kinds of text; for children other than v
        // and is the flags are already false. Deeper elements go to the inline item, which waits
        // for the end of its "t".
        if (m_inCell && depth == 5) {
            m_inValue = false;
            m_inInline = false;
        } else if (m_inInline) {
            m_inline.end(name);
        }
        return true;
    }

    bool text(QByteArrayView utf8) override
    {
        if (!m_inCell)
            return true;
        if (m_inInline)
            return m_inline.add(utf8, m_budget);
        // Text of other children, such as a formula's expression, is neither kept nor counted.
        if (!m_inValue)
            return true;
        // The raw bytes are gathered and decoded only when the cell closes, so a character split
        // between pieces does no harm. The budget still counts UTF-16 units, like the other texts;
        // digits of numbers and string indexes count as well.
        m_value.append(utf8);
        return m_budget.takeText(utf16Length(utf8));
    }

private:
    // Leaves the refusal in the budget, where scanPart finds it, and returns the false that stops
    // the scan.
    bool refuse(const QString &error, const QString &reason)
    {
        m_budget.refusal = tooLarge(error, reason);
        return false;
    }

    bool endCell()
    {
        // Styled blanks and empty rows cost nothing: the limits count what is kept.
        Cell cell = readCell();
        if (cell.isEmpty() || (cell.kind == Cell::Kind::Text && cell.text.isEmpty() &&
                               (m_rowIndex >= m_limits.maxRows || m_col >= m_limits.maxColumns)))
            return true;
        // Comes before any growth of m_row, so a far-off reference can't cause a large allocation.
        if (m_col >= m_limits.maxColumns)
            return refuse(
                QStringLiteral("too many columns"),
                QStringLiteral("La feuille « %1 » a des valeurs au-delà de la colonne %2 : le classeur "
                               "n'a pas été lu.")
                    .arg(m_sheet.name, number(m_limits.maxColumns)));
        // Since no cell is stored past this point for a row beyond the bound, endRow can resize
        // the sheet to m_rowIndex + 1 without a test of its own.
        if (m_rowIndex >= m_limits.maxRows)
            return refuse(QStringLiteral("too many rows"),
                          QStringLiteral("La feuille « %1 » dépasse %2 lignes : le classeur n'a pas été lu.")
                              .arg(m_sheet.name, number(m_limits.maxRows)));
        // A shared string is kept once, but each cell that shows it counts its text.
        if (m_type == Type::Shared && !m_budget.takeText(cell.text.size()))
            return false;
        // A row is kept padded up to its last cell, so the padding counts too.
        if (m_row.size() <= m_col) {
            // With 2 cells in the row, a value in column F (index 5) takes 5 + 1 - 2 = 4 cells,
            // three of them padding. A cell that falls inside the existing row takes none.
            if (!m_budget.takeCells(m_col + 1 - m_row.size()))
                return false;
            m_row.resize(m_col + 1);
        }
        // When two cells name the same column, the later one replaces the earlier one.
        m_row[m_col] = std::move(cell);
        return true;
    }

    bool endRow()
    {
        m_inRow = false;
        if (m_row.isEmpty())
            return true;
        // Rows missing from the file become empty rows, so a row's index in the list is its
        // position in the sheet. A second row with the same number replaces the first if it has
        // cells.
        if (m_sheet.rows.size() <= m_rowIndex)
            m_sheet.rows.resize(m_rowIndex + 1);
        m_lastRowCells = std::max<qsizetype>(m_row.size(), 4);
        m_sheet.rows[m_rowIndex] = std::move(m_row);
        // The moved-from list is replaced by a fresh one so that the next row starts from a known
        // empty state.
        m_row = {};
        return true;
    }

    // The value of the <c> element just read; Empty when it holds nothing readable.
    Cell readCell() const
    {
        Cell cell;
        if (m_type == Type::Shared) {
            bool ok = false;
            const int idx = m_value.toInt(&ok);
            // An index that isn't a number or lies outside the list leaves the cell Empty rather
            // than failing the whole sheet.
            if (ok && idx >= 0 && idx < m_shared.size()) {
                cell.kind = Cell::Kind::Text;
                cell.text = m_shared.at(idx);
            }
        } else if (m_type == Type::Inline) {
            cell.kind = Cell::Kind::Text;
            cell.text = m_inline.text;
        } else if (m_type == Type::Formula) {
            cell.kind = Cell::Kind::Text;
            cell.text = QString::fromUtf8(m_value);
        } else if (m_type == Type::Bool) {
            // Without a "v" the cell stays Empty; otherwise it would read as false.
            if (m_hasValue) {
                cell.kind = Cell::Kind::Bool;
                const QByteArray v = m_value.trimmed();
                cell.boolean = v == "1" || v == "true";
            }
        } else if (m_type == Type::Error) {
            cell.kind = Cell::Kind::Error;
            cell.text = QString::fromUtf8(m_value);
        } else if (m_type == Type::Date) {
            const QDateTime dt = QDateTime::fromString(QString::fromUtf8(m_value), Qt::ISODate);
            if (dt.isValid()) {
                // An ISO value at midnight counts as a date without a time, so "2024-03-15" and
                // "2024-03-15T00:00:00" give the same kind.
                cell.kind = dt.time() == QTime(0, 0) ? Cell::Kind::Date : Cell::Kind::DateTime;
                cell.dateTime = dt;
            }
        } else if (m_hasValue && !m_value.isEmpty()) {
            bool ok = false;
            const double number = m_value.toDouble(&ok);
            if (ok && std::isfinite(number)) {
                // The raw number is kept for dates and times too, next to the converted dateTime.
                cell.number = number;
                // A cell without a style attribute has style 0. An index outside the list, as when
                // the styles could not be read, falls back to a plain number.
                const FormatKind kind = m_style >= 0 && m_style < m_styleKinds.size()
                                            ? m_styleKinds.at(m_style)
                                            : FormatKind::Plain;
                switch (kind) {
                case FormatKind::Plain:
                    cell.kind = Cell::Kind::Number;
                    break;
                case FormatKind::Date:
                    cell.kind = Cell::Kind::Date;
                    cell.dateTime = serialToDateTime(number, m_date1904);
                    break;
                case FormatKind::DateTime:
                    cell.kind = Cell::Kind::DateTime;
                    cell.dateTime = serialToDateTime(number, m_date1904);
                    break;
                case FormatKind::Time:
                    cell.kind = Cell::Kind::Time;
                    // Only the fraction is a time of day: 1.25 becomes 0.25, that is 06:00. The
                    // 1900 epoch is used whatever the workbook says, so equal times give equal
                    // values in both date systems.
                    cell.dateTime = serialToDateTime(number - std::floor(number), false);
                    break;
                }
            }
        }
        return cell;
    }

    // The handler owns none of what it refers to. The shared strings and style kinds are read by
    // several sheet handlers at once, so they must not change while sheets are scanned.
    Sheet &m_sheet;
    const QList<QString> &m_shared;
    const QList<FormatKind> &m_styleKinds;
    const bool m_date1904;
    Budget &m_budget;
    const Limits &m_limits;
    Path m_path;

    bool m_inRow = false;
    int m_rowIndex = 0;
    int m_nextRow = 0;
    QList<Cell> m_row;
    qsizetype m_lastRowCells = 4; // the room a row is given: as many cells as the row before
    int m_nextCol = 0;

    // The cell's "t": a number (any type not known here) unless it says otherwise.
    enum class Type { Number, Shared, Inline, Formula, Bool, Error, Date };
    static Type typeOf(QByteArrayView t)
    {
        if (same(t, "s"))
            return Type::Shared;
        if (same(t, "inlineStr"))
            return Type::Inline;
        if (same(t, "str"))
            return Type::Formula;
        if (same(t, "b"))
            return Type::Bool;
        if (same(t, "e"))
            return Type::Error;
        if (same(t, "d"))
            return Type::Date;
        return Type::Number;
    }

    bool m_inCell = false;
    Type m_type = Type::Number;
    int m_style = 0;
    int m_col = 0;
    QByteArray m_value; // the <v> text as written (UTF-8)
    bool m_hasValue = false;
    bool m_inValue = false;
    bool m_inInline = false;
    StringItem m_inline;
};

// Scans one part as it is inflated; the refusal, if any, says why it stopped.
std::optional<Refusal> scanPart(const ZipArchive &zip, const QString &part, const Limits &limits,
                                XmlScanner::Handler &handler, Budget &budget)
{
    XmlScanner scanner(handler);
    QString error;
    // The scanner's answer to each piece is handed back to the archive, so a handler that returns
    // false also ends the inflating.
    const bool read = zip.readInPieces(part, limits.maxPartBytes, &error,
                                       [&scanner](QByteArrayView piece) { return scanner.feed(piece); });
    // Asked first because a refusal also makes the read fail: looking at read before it would
    // report a passed bound as a damaged file. It is also where the last, partly filled stretches
    // are counted, so it can refuse a part that was read to its end.
    if (!budget.settle())
        return budget.refusal;
    // An error text means that the archive failed. A failed read without one means that the
    // scanner stopped, and its own error is used below.
    if (!read && !error.isEmpty())
        return isTooLarge(error) ? tooLarge(error)
                                 : Refusal{ReadFailure::NotAWorkbook, error, kNotAWorkbookReason};
    if (!read || !scanner.finish())
        return Refusal{ReadFailure::NotAWorkbook, part + QStringLiteral(": ") + scanner.error(),
                       kNotAWorkbookReason};
    return std::nullopt;
}

// Returns the workbook or the refusal; running out of memory leaves as std::bad_alloc for
// readWorkbook to catch.
std::variant<Workbook, Refusal> readWorkbookOrThrow(const QByteArray &bytes, const Limits &limits,
                                                    const SheetTaker &take)
{
    // Tested before the archive is opened, since the zip reader could only say that this isn't a
    // zip, while the user can be told to save the file in the other format.
    if (isCompoundFile(bytes))
        return Refusal{
            ReadFailure::LegacyXls, QStringLiteral("a legacy .xls workbook (compound file)"),
            QStringLiteral("Format .xls non pris en charge : enregistrez le fichier au format .xlsx, "
                           "puis choisissez-le à nouveau.")};
    QString zipError;
    bool tooManyEntries = false;
    auto zip = ZipArchive::open(bytes, &zipError, limits.maxEntries, &tooManyEntries);
    if (!zip && tooManyEntries)
        return tooLarge(zipError);
    if (!zip)
        return Refusal{ReadFailure::NotAWorkbook, QStringLiteral("not an xlsx workbook (") + zipError + u')',
                       kNotAWorkbookReason};
    // Set before the first part is read, so that the total covers the workbook and relationship
    // parts as well as the sheets.
    zip->setInflatedBudget(limits.maxTotalBytes);

    bool partsTooLarge = false;
    const std::optional<WorkbookParts> parts = readWorkbookParts(*zip, limits, &zipError, &partsTooLarge);
    // This case is picked out by its text to give a sentence with the actual limit. It must come
    // before the general size refusal, which it would otherwise fall into.
    if (!parts && zipError.contains(QLatin1String("too many sheets")))
        return tooLarge(zipError,
                        QStringLiteral("Le classeur compte plus de %1 feuilles : il n'a pas été lu.")
                            .arg(number(limits.maxSheets)));
    if (!parts)
        return partsTooLarge ? tooLarge(zipError)
                             : Refusal{ReadFailure::NotAWorkbook, zipError, kNotAWorkbookReason};
    Workbook book;
    book.date1904 = parts->date1904;
    Allowance allowance(limits);

    QList<QString> shared;
    if (zip->contains(parts->sharedStrings)) {
        // One budget per part, all on the same allowance: what the shared strings use up is no
        // longer available to the sheets.
        Budget budget(limits, allowance);
        SharedStringsHandler handler(shared, budget);
        if (auto refusal = scanPart(*zip, parts->sharedStrings, limits, handler, budget))
            return *refusal;
    }

    QList<FormatKind> styleKinds; // by cell style index; styles that cannot be read leave numbers plain
    if (zip->contains(parts->styles)) {
        StylesHandler handler;
        Allowance own(limits); // the styles' text counts against bounds of its own
        Budget ignored(limits, own);
        // Only a size failure stops the workbook here. After any other one, the formats collected
        // so far are still classified, and cells with a higher style index are read as plain
        // numbers.
        if (auto refusal = scanPart(*zip, parts->styles, limits, handler, ignored);
            refusal && refusal->failure == ReadFailure::TooLarge)
            return *refusal;
        handler.finish();
        styleKinds = std::move(handler.kinds);
    }

    // The sheets are read side by side; the bounds hold on all of them together, and the first
    // sheet that fails, in workbook order, gives the refusal.
    const qsizetype count = parts->sheets.size();
    // Both vectors have their full size before the threads start. Each job writes only its own
    // elements, so no lock is needed and nothing is moved under another thread.
    std::vector<Sheet> sheets(static_cast<size_t>(count));
    std::vector<std::optional<Refusal>> refusals(static_cast<size_t>(count));
    forEachInParallel(int(count), QThread::idealThreadCount(), [&]() -> std::function<void(int)> {
        return [&](int i) {
            const WorkbookParts::SheetPart &entry = parts->sheets.at(i);
            Sheet &sheet = sheets[size_t(i)];
            sheet.name = entry.name;
            // A sheet without a readable part has no rows.
            if (!entry.part.isEmpty() && zip->contains(entry.part)) {
                Budget budget(limits, allowance);
                SheetHandler handler(sheet, shared, styleKinds, book.date1904, budget);
                refusals[size_t(i)] = scanPart(*zip, entry.part, limits, handler, budget);
                // Trailing rows without any cell are not rows of the sheet.
                while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
                    sheet.rows.removeLast();
            }
            // Ran on the thread that read the sheet, so take may be called from several threads at
            // once and out of order; i gives the sheet's place. A sheet can be handed over even
            // though another one later makes the whole workbook be refused.
            if (take && !refusals[size_t(i)]) {
                Sheet taken;
                taken.name = sheet.name;
                // After the swap, taken holds the rows and sheet keeps only the name, so the
                // returned workbook still lists every sheet in order without holding the cells
                // twice.
                std::swap(taken, sheet);
                take(i, std::move(taken));
            }
        };
    });
    // Going through the results by index makes the reported cause follow workbook order and not
    // which thread finished first.
    for (qsizetype i = 0; i < count; ++i) {
        if (refusals[size_t(i)])
            return *refusals[size_t(i)];
        book.sheets.append(std::move(sheets[size_t(i)]));
    }
    // Also reached by a workbook whose sheets are all charts or dialogs, as readWorkbookParts
    // leaves those out.
    if (book.sheets.isEmpty())
        return Refusal{ReadFailure::NotAWorkbook, QStringLiteral("workbook has no sheets"),
                       kNotAWorkbookReason};
    return book;
}

} // namespace

std::optional<Workbook> readWorkbook(const QByteArray &bytes, QString *error, const Limits &limits,
                                     ReadFailure *failure, QString *reason)
{
    // An empty SheetTaker tests as false, so the rows stay in the returned workbook.
    return readWorkbook(bytes, SheetTaker(), error, limits, failure, reason);
}

// The entry point with a taker. Each output pointer may be null. Success is told by the returned
// value alone: failure is then set to its default kind, and error and reason are left as they
// were.
std::optional<Workbook> readWorkbook(const QByteArray &bytes, const SheetTaker &take, QString *error,
                                     const Limits &limits, ReadFailure *failure, QString *reason)
{
    Refusal refusal;
    try {
        auto read = readWorkbookOrThrow(bytes, limits, take);
        if (Workbook *book = std::get_if<Workbook>(&read)) {
            if (failure)
                *failure = ReadFailure::NotAWorkbook;
            return std::move(*book);
        }
        refusal = std::get<Refusal>(std::move(read));
    } catch (const std::bad_alloc &) {
        // Lack of memory is reported as a size failure with its own sentence. Only std::bad_alloc
        // is caught; other exceptions, including those thrown by take, are not handled here.
        refusal = {ReadFailure::TooLarge, QStringLiteral("out of memory"),
                   QStringLiteral("Mémoire insuffisante pour lire ce classeur : il n'a pas été lu.")};
    }
    if (failure)
        *failure = refusal.failure;
    if (error)
        *error = refusal.error;
    if (reason)
        *reason = refusal.reason;
    return std::nullopt;
}

} // namespace zoz::platform::xlsx
