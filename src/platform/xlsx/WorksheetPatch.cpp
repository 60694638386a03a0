/*
 * Edits a worksheet part as a pugixml tree and turns it back into bytes with the rest of its
 * markup kept. parse() checks the encoding, loads the tree and remembers the root, the sheet data,
 * the namespace prefix and the raw bytes before the root. The edits then find their row, cell or
 * column entry by walking the tree with one shared numbering rule, and create what is missing at
 * its sorted place. toBytes() joins the remembered head to the printed tree, and since it changes
 * nothing it can be called between edits.
 */
#include "platform/xlsx/WorksheetPatch.h"

#include "platform/Log.h"
#include "platform/xlsx/XlsxReader.h"

#include <QStringDecoder>

#include <pugixml.hpp>

#include <cstring>
#include <limits>

namespace zoz::platform::xlsx {

namespace {

const QString kNoSheetData = QStringLiteral("Structure Excel invalide : balise <sheetData> introuvable.");
const QString kNotUtf8 = QStringLiteral("La feuille de calcul n'est pas un texte UTF-8 valide.");
const QString kNotXml = QStringLiteral("La feuille de calcul n'est pas un document XML valide.");
const QString kTooLarge = QStringLiteral("Fichier Excel trop volumineux : il n'a pas pu être lu.");

// Whitespace-only text, comments and the declaration are kept so the part is written back as it
// came; a DOCTYPE is skipped, never processed.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_pi;

QLatin1String localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return QLatin1String(colon ? colon + 1 : name);
}

// The type test matters because the parse options keep processing instructions in the tree, and
// those have names too.
bool isElement(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && localName(node) == QLatin1String(name);
}

pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, name))
            return c;
    }
    return {};
}

void removeChildren(pugi::xml_node node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c;) {
        // The sibling is taken first, because removing a node destroys it and the links it holds.
        const pugi::xml_node next = c.next_sibling();
        if (isElement(c, name))
            node.remove_child(c);
        c = next;
    }
}

void setAttribute(pugi::xml_node node, const char *name, const QByteArray &value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value.constData());
}

// Letters have no zero digit, hence the n - 1 in both steps. Column 0 gives "A"; column 27 starts
// with n = 28, gives 'B' from 27 % 26 = 1, then n = 1 gives 'A', so the result is "AB".
QByteArray columnLetters(int column)
{
    QByteArray letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

// The reader's numbering: a row's "r" when it reads as a number from 1, else the one after.
struct Positioned
{
    pugi::xml_node node;
    int position = 0; // row number from 1, or column index from 0
};

// Visits rows in document order, not in number order, until visit returns false. Rows with r="5",
// no r and r="3" are numbered 5, 6 and 3.
template <typename Visit> void forEachRow(const pugi::xml_node &sheetData, Visit visit)
{
    int next = 1;
    for (pugi::xml_node r = sheetData.first_child(); r; r = r.next_sibling()) {
        if (!isElement(r, "row"))
            continue;
        const int given = r.attribute("r").as_int();
        const int number = given >= 1 ? given : next;
        // At the largest int the counter stays put, since adding one would be signed overflow.
        next = number < std::numeric_limits<int>::max() ? number + 1 : number;
        if (!visit(Positioned{r, number}))
            return;
    }
}

// Works as forEachRow does, with columns: cells "B2", none and "F2" get 1, 2 and 5. The row part
// of a reference is read but not used, so a cell belongs to the row element that holds it.
template <typename Visit> void forEachCell(const pugi::xml_node &row, Visit visit)
{
    int next = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (!isElement(c, "c"))
            continue;
        int column = next;
        int ignoredRow = 0;
        // A missing attribute reads as an empty string, which leaves column at the running
        // position.
        if (const char *ref = c.attribute("r").value(); *ref)
            parseCellReference(QString::fromLatin1(ref), &column, &ignoredRow);
        next = column + 1;
        if (!visit(Positioned{c, column}))
            return;
    }
}

// Steps over declarations, processing instructions and comments to the first other "<", which
// opens the root element. Each step jumps to the closing mark, so a "<" inside a comment is not
// taken for the root. An unclosed mark or a text without a root gives none, as a DOCTYPE does.
std::optional<QByteArray> prologOf(const QByteArray &xml)
{
    for (qsizetype at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at + 1)) {
        if (xml.mid(at, 2) == "<?") {
            at = xml.indexOf("?>", at);
        } else if (xml.mid(at, 4) == "<!--") {
            at = xml.indexOf("-->", at);
        } else if (xml.mid(at, 2) == "<!") {
            return std::nullopt; // a DOCTYPE
        } else {
            return xml.left(at);
        }
        if (at < 0)
            break;
    }
    return std::nullopt;
}

class ByteWriter : public pugi::xml_writer
{
public:
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

// The node handles point into doc and are valid as long as it lives. Impl stays at one heap
// address, so moving a WorksheetPatch moves the pointer and leaves the handles good.
struct WorksheetPatch::Impl
{
    pugi::xml_document doc;
    pugi::xml_node worksheet;
    pugi::xml_node sheetData;
    QByteArray prefix; // the namespace prefix of the sheet's elements ("x:"), mostly none
    // The bytes before the root element (a byte-order mark, the declaration, comments), kept as
    // they came; none when they hold a DOCTYPE, which is not written back.
    std::optional<QByteArray> prolog;
    int cellStyles = 0;

    QByteArray name(const char *local) const { return prefix + local; }

    pugi::xml_node findRow(int number) const
    {
        pugi::xml_node found;
        forEachRow(sheetData, [&](const Positioned &r) {
            if (r.position == number)
                found = r.node; // a later row of the same number replaces the earlier, as read
            return true;
        });
        return found;
    }

    // Runs through the whole row without stopping, so the last cell of a repeated column wins, as
    // with rows. A null node means there is none.
    pugi::xml_node findCell(const pugi::xml_node &row, int column) const
    {
        pugi::xml_node found;
        forEachCell(row, [&](const Positioned &c) {
            if (c.position == column)
                found = c.node;
            return true;
        });
        return found;
    }

    // Returns the existing row, or inserts one before the first row with a greater number: with
    // rows 1, 2 and 5, row 3 goes in front of 5. When no row is greater, it is appended.
    pugi::xml_node ensureRow(int number)
    {
        if (pugi::xml_node row = findRow(number))
            return row;
        Positioned after;
        forEachRow(sheetData, [&](const Positioned &r) {
            if (r.position > number) {
                after = r;
                return false;
            }
            return true;
        });
        pugi::xml_node row;
        // The row before the new one has a smaller number, so a row after it without "r" keeps its own.
        if (after.node)
            row = sheetData.insert_child_before(name("row").constData(), after.node);
        else
            row = sheetData.append_child(name("row").constData());
        setAttribute(row, "r", QByteArray::number(number));
        return row;
    }

    // Creates the row first if needed, then places the cell by column as ensureRow places rows.
    // Row 7, column 2 is written as "C7". The style fills a gap and does not replace an "s" that
    // is already there.
    pugi::xml_node ensureCell(int rowNumber, int column, std::optional<int> style)
    {
        pugi::xml_node row = ensureRow(rowNumber);
        if (pugi::xml_node cell = findCell(row, column)) {
            if (style && !cell.attribute("s"))
                setAttribute(cell, "s", QByteArray::number(*style));
            return cell;
        }
        Positioned after;
        forEachCell(row, [&](const Positioned &c) {
            if (c.position > column) {
                after = c;
                return false;
            }
            return true;
        });
        pugi::xml_node cell;
        if (after.node)
            cell = row.insert_child_before(name("c").constData(), after.node);
        else
            cell = row.append_child(name("c").constData());
        setAttribute(cell, "r", columnLetters(column) + QByteArray::number(rowNumber));
        if (style)
            setAttribute(cell, "s", QByteArray::number(*style));
        return cell;
    }

    // A value child placed where the schema wants it: after <f>, before <extLst>.
    pugi::xml_node addValueChild(pugi::xml_node cell, const char *local)
    {
        // Both forms of value go, whichever is about to be written, so a cell that changes from
        // text to number or is set twice ends up with a single value.
        removeChildren(cell, "v");
        removeChildren(cell, "is");
        if (pugi::xml_node ext = child(cell, "extLst"))
            return cell.insert_child_before(name(local).constData(), ext);
        return cell.append_child(name(local).constData());
    }
};

WorksheetPatch::WorksheetPatch()
    : d(std::make_unique<Impl>())
{}
WorksheetPatch::WorksheetPatch(WorksheetPatch &&other) noexcept = default;
WorksheetPatch &WorksheetPatch::operator=(WorksheetPatch &&other) noexcept = default;
WorksheetPatch::~WorksheetPatch() = default;

PatchResult<WorksheetPatch> WorksheetPatch::parse(const QByteArray &sheetXml, const QByteArray &stylesXml)
{
    // The check comes before the parse because pugixml is told to take the bytes as UTF-8 and does
    // not itself refuse malformed sequences.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(sheetXml); // the decoder runs when its result is taken
    if (utf8.hasError())
        return PatchResult<WorksheetPatch>::failure(kNotUtf8);
    WorksheetPatch patch;
    Impl &d = *patch.d;
    d.prolog = prologOf(sheetXml);
    const pugi::xml_parse_result r =
        d.doc.load_buffer(sheetXml.constData(), size_t(sheetXml.size()), kParseOptions, pugi::encoding_utf8);
    if (r.status == pugi::status_out_of_memory)
        return PatchResult<WorksheetPatch>::failure(kTooLarge);
    if (!r) {
        Log::program(QStringLiteral("Worksheet patch: ") + QString::fromUtf8(r.description()));
        return PatchResult<WorksheetPatch>::failure(kNotXml);
    }
    d.worksheet = child(d.doc, "worksheet");
    d.sheetData = child(d.worksheet, "sheetData");
    // Children of a null node are null, so this one test also covers a part whose root is not a
    // worksheet.
    if (!d.sheetData)
        return PatchResult<WorksheetPatch>::failure(kNoSheetData);
    // New elements must share the root's namespace: from "x:worksheet" the prefix is "x:", and
    // name("row") gives "x:row". An unprefixed root leaves it empty.
    const char *rootName = d.worksheet.name();
    if (const char *colon = std::strrchr(rootName, ':'))
        d.prefix = QByteArray(rootName, qsizetype(colon - rootName + 1));
    if (!stylesXml.isEmpty()) {
        pugi::xml_document styles;
        // Styles that do not parse leave the count at 0 and do not refuse the sheet.
        if (styles.load_buffer(stylesXml.constData(), size_t(stylesXml.size()))) {
            for (pugi::xml_node xf = child(child(styles, "styleSheet"), "cellXfs").first_child(); xf;
                 xf = xf.next_sibling())
                d.cellStyles += isElement(xf, "xf") ? 1 : 0;
        }
    }
    return patch;
}

void WorksheetPatch::hideRows(const QList<int> &rowNumbers)
{
    for (const int number : rowNumbers) {
        // Each number costs a walk over the sheet's rows, so the time grows with rows times
        // numbers. An unknown number is skipped without creating a row.
        pugi::xml_node row = d->findRow(number);
        if (!row)
            continue;
        const QLatin1String hidden(row.attribute("hidden").value());
        // Both spellings of a true value count as hidden, and such a row keeps its attribute as
        // written.
        if (hidden != QLatin1String("1") && hidden != QLatin1String("true"))
            setAttribute(row, "hidden", "1");
    }
}

void WorksheetPatch::setColumn(int column, std::optional<double> width, bool hidden)
{
    const int number = column + 1; // <col> counts from 1
    pugi::xml_node cols = child(d->worksheet, "cols");
    // The schema wants the column entries ahead of the sheet data, hence this place.
    if (!cols)
        cols = d->worksheet.insert_child_before(d->name("cols").constData(), d->sheetData);
    pugi::xml_node entry;
    pugi::xml_node before; // the first entry past the column
    for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
        if (!isElement(c, "col"))
            continue;
        const int min = c.attribute("min").as_int();
        const int max = c.attribute("max").as_int();
        if (min < 1 || max < min)
            continue; // bounds that do not read are left as they are
        if (min <= number && number <= max) {
            entry = c;
            break;
        }
        // The entries are taken to be sorted by min, so the first one past the column ends the
        // search and marks where a new entry belongs.
        if (min > number) {
            before = c;
            break;
        }
    }
    // For column 2 (number 3) and an entry with min 2 and max 5, the pieces become 2-2, 3-3 and
    // 4-5.
    if (entry) {
        const int min = entry.attribute("min").as_int();
        const int max = entry.attribute("max").as_int();
        // The copies are made before the entry's own bounds are narrowed: the left one inherits
        // the old min, the right one the old max, and each needs just its inner bound set.
        if (min < number)
            cols.insert_copy_before(entry, entry).attribute("max").set_value(number - 1);
        if (max > number)
            cols.insert_copy_after(entry, entry).attribute("min").set_value(number + 1);
        entry.attribute("min").set_value(number);
        entry.attribute("max").set_value(number);
    } else {
        entry = before ? cols.insert_child_before(d->name("col").constData(), before)
                       : cols.append_child(d->name("col").constData());
        setAttribute(entry, "min", QByteArray::number(number));
        setAttribute(entry, "max", QByteArray::number(number));
    }
    // Without a width the entry keeps the one it has, which after a split is the width of the
    // former range.
    if (width)
        setAttribute(entry, "width", QByteArray::number(*width, 'g', 15));
    if (hidden)
        setAttribute(entry, "hidden", "1");
    else
        entry.remove_attribute("hidden");
    if (width)
        setAttribute(entry, "customWidth", "1");
}

// Adding a row number turns the letters into a full cell reference, so the cell parser serves here
// too: "M" is read as "M1" and gives column 12.
std::optional<int> WorksheetPatch::columnStyle(const QString &letters) const
{
    int column = -1;
    int ignoredRow = 0;
    if (!parseCellReference(letters + u'1', &column, &ignoredRow))
        return std::nullopt;
    std::optional<int> style;
    forEachRow(d->sheetData, [&](const Positioned &r) {
        forEachCell(r.node, [&](const Positioned &c) {
            if (c.position == column && c.node.attribute("s"))
                style = c.node.attribute("s").as_int();
            // Returning false once a style is found ends the row; the same test in the outer walk
            // then ends the sheet.
            return !style;
        });
        return !style;
    });
    return style;
}

int WorksheetPatch::cellStyleCount() const
{
    return d->cellStyles;
}

void WorksheetPatch::setNumber(int row, int column, const QString &text, std::optional<int> style)
{
    pugi::xml_node cell = d->ensureCell(row, column, style);
    // A cell without "t" is a number by default. If t="s" stayed, the new value would be read as
    // an index into the shared strings.
    cell.remove_attribute("t");
    d->addValueChild(cell, "v").text().set(text.toUtf8().constData());
}

void WorksheetPatch::setInlineString(int row, int column, const QString &text, std::optional<int> style)
{
    pugi::xml_node cell = d->ensureCell(row, column, style);
    setAttribute(cell, "t", "inlineStr");
    pugi::xml_node t = d->addValueChild(cell, "is").append_child(d->name("t").constData());
    // Without this mark a reader may drop blanks at either end of the text. The empty test must
    // come first, since front() and back() need at least one character.
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        t.append_attribute("xml:space").set_value("preserve");
    t.text().set(text.toUtf8().constData());
}

void WorksheetPatch::clearValue(int row, int column)
{
    // Uses the lookups that do not create anything, so clearing an absent cell leaves the sheet as
    // it was.
    const pugi::xml_node r = d->findRow(row);
    pugi::xml_node cell = r ? d->findCell(r, column) : pugi::xml_node();
    if (!cell)
        return;
    removeChildren(cell, "v");
    removeChildren(cell, "is");
    cell.remove_attribute("t");
}

QByteArray WorksheetPatch::toBytes() const
{
    ByteWriter out;
    // Without a kept head the whole tree is printed, comments before the root included, and
    // pugixml is told not to add a declaration of its own.
    if (!d->prolog) {
        d->doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        return out.bytes;
    }
    out.bytes = *d->prolog;
    // Starts at the root, since the nodes before it are already in the copied head, and goes on
    // through its siblings so that a comment after the root is kept.
    for (pugi::xml_node n = d->worksheet; n; n = n.next_sibling())
        n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.bytes;
}

} // namespace zoz::platform::xlsx
