#include "platform/xlsx/XlsxReader.h"

#include "platform/xlsx/WorkbookParts.h"
#include "platform/xlsx/ZipArchive.h"

#include <QHash>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <new>

namespace zoz::platform::xlsx {

namespace {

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

QString text(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

// Strips a namespace prefix ("x:row" -> "row").
QLatin1String localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return QLatin1String(colon ? colon + 1 : name);
}

pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (localName(c) == QLatin1String(name))
            return c;
    }
    return {};
}

// The visible text of a shared or inline string: its plain text or all of its runs, without
// phonetic hints.
QString stringItem(const pugi::xml_node &si)
{
    QString out;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        const QLatin1String name = localName(c);
        if (name == QLatin1String("t")) {
            out += text(c);
        } else if (name == QLatin1String("r")) {
            if (pugi::xml_node t = child(c, "t"))
                out += text(t);
        }
    }
    return out;
}

struct Relationship
{
    QString target;
    QString type;
};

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

bool isTooLarge(const QString &why)
{
    return why.startsWith(QLatin1String("part too large")) ||
           why.startsWith(QLatin1String("archive too large"));
}

// The value of one <c> element; Empty when it holds nothing readable.
Cell readCell(const pugi::xml_node &c, const QList<QString> &shared, const QList<FormatKind> &styleKinds,
              bool date1904)
{
    Cell cell;
    const QString type = QString::fromLatin1(c.attribute("t").value());
    const pugi::xml_node v = child(c, "v");
    const QString value = v ? text(v) : QString();
    if (type == u"s") {
        bool ok = false;
        const int idx = value.toInt(&ok);
        if (ok && idx >= 0 && idx < shared.size()) {
            cell.kind = Cell::Kind::Text;
            cell.text = shared.at(idx);
        }
    } else if (type == u"inlineStr") {
        cell.kind = Cell::Kind::Text;
        cell.text = stringItem(child(c, "is"));
    } else if (type == u"str") {
        cell.kind = Cell::Kind::Text;
        cell.text = value;
    } else if (type == u"b") {
        if (v) {
            cell.kind = Cell::Kind::Bool;
            cell.boolean = value.trimmed() == u"1" || value.trimmed() == u"true";
        }
    } else if (type == u"e") {
        cell.kind = Cell::Kind::Error;
        cell.text = value;
    } else if (type == u"d") {
        const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
        if (dt.isValid()) {
            cell.kind = dt.time() == QTime(0, 0) ? Cell::Kind::Date : Cell::Kind::DateTime;
            cell.dateTime = dt;
        }
    } else if (v && !value.isEmpty()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number)) {
            cell.number = number;
            const int style = c.attribute("s").as_int(0);
            const FormatKind kind =
                style >= 0 && style < styleKinds.size() ? styleKinds.at(style) : FormatKind::Plain;
            switch (kind) {
            case FormatKind::Plain:
                cell.kind = Cell::Kind::Number;
                break;
            case FormatKind::Date:
                cell.kind = Cell::Kind::Date;
                cell.dateTime = serialToDateTime(number, date1904);
                break;
            case FormatKind::DateTime:
                cell.kind = Cell::Kind::DateTime;
                cell.dateTime = serialToDateTime(number, date1904);
                break;
            case FormatKind::Time:
                cell.kind = Cell::Kind::Time;
                cell.dateTime = serialToDateTime(number - std::floor(number), false);
                break;
            }
        }
    }
    return cell;
}

} // namespace

QString resolveTarget(const QString &baseFolder, const QString &target)
{
    QString path = target;
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/'))
        path.prepend(baseFolder);
    QStringList out;
    for (const QString &p : path.split(u'/', Qt::SkipEmptyParts)) {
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
    return bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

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
    if (zip.contains(QStringLiteral("_rels/.rels"))) {
        auto rels = zip.read(QStringLiteral("_rels/.rels"), limits.maxPartBytes, &partError);
        if (!rels)
            return fail(partError);
        for (const Relationship &r : relationships(*rels, {})) {
            if (r.type.endsWith(QLatin1String("/officeDocument")))
                parts.workbook = r.target;
        }
    }
    const qsizetype slash = parts.workbook.lastIndexOf(u'/');
    const QString folder = parts.workbook.left(slash + 1);
    auto workbookXml = zip.read(parts.workbook, limits.maxPartBytes, &partError);
    if (!workbookXml)
        return fail(isTooLarge(partError) ? partError
                                          : QStringLiteral("not an xlsx workbook (") + partError + u')');
    parts.sharedStrings = folder + QStringLiteral("sharedStrings.xml");
    parts.styles = folder + QStringLiteral("styles.xml");
    QHash<QString, Relationship> targets;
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
        const QString v = QString::fromUtf8(pr.attribute("date1904").value());
        parts.date1904 = v == u"1" || v == u"true";
    }
    for (pugi::xml_node s = child(root, "sheets").first_child(); s; s = s.next_sibling()) {
        if (localName(s) != QLatin1String("sheet"))
            continue;
        QString rid;
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
            const QLatin1String n(a.name());
            if (n == QLatin1String("r:id") ||
                (rid.isEmpty() && (n == QLatin1String("id") || n.endsWith(QLatin1String(":id")))))
                rid = QString::fromUtf8(a.value());
        }
        const Relationship r = targets.value(rid);
        if (r.type.endsWith(QLatin1String("/chartsheet")) || r.type.endsWith(QLatin1String("/dialogsheet")))
            continue;
        if (parts.sheets.size() >= limits.maxSheets)
            return fail(QStringLiteral("archive too large: too many sheets"));
        parts.sheets.append({QString::fromUtf8(s.attribute("name").value()), r.target});
    }
    return parts;
}

bool parseCellReference(const QString &ref, int *column, int *row)
{
    int col = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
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

QDateTime serialToDateTime(double serial, bool date1904)
{
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    QDate date = epoch.addDays(qint64(days));
    if (ms >= 86400000) {
        date = date.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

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
        if (inQuote) {
            if (c == u'"')
                inQuote = false;
            continue;
        }
        if (c == u'"') {
            inQuote = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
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

std::optional<Workbook> readWorkbookOrThrow(const QByteArray &bytes, QString *error, const Limits &limits,
                                            ReadFailure *failure)
{
    auto fail = [&](const QString &why) -> std::optional<Workbook> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    auto tooLarge = [&](const QString &why) {
        if (failure)
            *failure = ReadFailure::TooLarge;
        return fail(why);
    };
    auto failPart = [&](const QString &why) { return isTooLarge(why) ? tooLarge(why) : fail(why); };
    if (isCompoundFile(bytes)) {
        if (failure)
            *failure = ReadFailure::LegacyXls;
        return fail(QStringLiteral("a legacy .xls workbook (compound file)"));
    }
    QString zipError;
    bool tooManyEntries = false;
    auto zip = ZipArchive::open(bytes, &zipError, limits.maxEntries, &tooManyEntries);
    if (!zip && tooManyEntries)
        return tooLarge(zipError);
    if (!zip)
        return fail(QStringLiteral("not an xlsx workbook (") + zipError + u')');
    zip->setInflatedBudget(limits.maxTotalBytes);

    bool partsTooLarge = false;
    const std::optional<WorkbookParts> parts = readWorkbookParts(*zip, limits, &zipError, &partsTooLarge);
    if (!parts)
        return partsTooLarge ? tooLarge(zipError) : fail(zipError);
    Workbook book;
    book.date1904 = parts->date1904;
    QString partError;
    const QString &sharedStringsPath = parts->sharedStrings;
    const QString &stylesPath = parts->styles;

    QList<QString> shared;
    if (zip->contains(sharedStringsPath)) {
        auto bytesSst = zip->read(sharedStringsPath, limits.maxPartBytes, &partError);
        if (!bytesSst)
            return failPart(partError);
        pugi::xml_document doc;
        if (!parseXml(doc, *bytesSst, error, sharedStringsPath))
            return std::nullopt;
        for (pugi::xml_node si = child(doc, "sst").first_child(); si; si = si.next_sibling()) {
            if (localName(si) == QLatin1String("si"))
                shared.append(stringItem(si));
            if (shared.size() > limits.maxCells)
                return tooLarge(QStringLiteral("too many shared strings"));
        }
    }

    QList<FormatKind> styleKinds; // by cell style index
    if (auto bytesStyles = zip->read(stylesPath, limits.maxPartBytes, nullptr)) {
        pugi::xml_document doc;
        if (parseXml(doc, *bytesStyles, nullptr, {})) {
            const pugi::xml_node root = child(doc, "styleSheet");
            QHash<int, QString> codes;
            for (pugi::xml_node f = child(root, "numFmts").first_child(); f; f = f.next_sibling())
                codes.insert(f.attribute("numFmtId").as_int(),
                             QString::fromUtf8(f.attribute("formatCode").value()));
            for (pugi::xml_node xf = child(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
                const int id = xf.attribute("numFmtId").as_int();
                styleKinds.append(classifyNumberFormat(id, codes.value(id)));
            }
        }
    }

    qint64 cells = 0;
    for (const WorkbookParts::SheetPart &entry : parts->sheets) {
        Sheet sheet;
        sheet.name = entry.name;
        const QString &part = entry.part;
        if (part.isEmpty() || !zip->contains(part)) {
            book.sheets.append(sheet); // a sheet without a readable part has no rows
            continue;
        }
        auto sheetBytes = zip->read(part, limits.maxPartBytes, &partError);
        if (!sheetBytes)
            return failPart(partError);
        pugi::xml_document doc;
        if (!parseXml(doc, *sheetBytes, error, part))
            return std::nullopt;
        const pugi::xml_node data = child(child(doc, "worksheet"), "sheetData");
        int nextRow = 0;
        for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
            if (localName(r) != QLatin1String("row"))
                continue;
            int rowIndex = nextRow;
            if (pugi::xml_attribute ra = r.attribute("r"); ra && ra.as_int() >= 1)
                rowIndex = ra.as_int() - 1;
            nextRow = rowIndex < limits.maxRows ? rowIndex + 1 : limits.maxRows;
            QList<Cell> row;
            int nextCol = 0;
            for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                if (localName(c) != QLatin1String("c"))
                    continue;
                int col = nextCol;
                int ignoredRow = 0;
                if (const char *ref = c.attribute("r").value(); *ref)
                    parseCellReference(QString::fromLatin1(ref), &col, &ignoredRow);
                nextCol = col + 1;
                // Styled blanks and empty rows cost nothing: the limits count what is kept.
                Cell cell = readCell(c, shared, styleKinds, book.date1904);
                if (cell.isEmpty())
                    continue;
                if (rowIndex >= limits.maxRows || col >= limits.maxColumns) {
                    if (cell.kind == Cell::Kind::Text && cell.text.isEmpty())
                        continue;
                    if (col >= limits.maxColumns)
                        return tooLarge(QStringLiteral("too many columns"));
                    sheet.truncated = true; // rows past the limit are left out, and the sheet says so
                    break;
                }
                // A row is kept padded up to its last cell, so the padding counts too.
                if (row.size() <= col) {
                    cells += col + 1 - row.size();
                    if (cells > limits.maxCells)
                        return tooLarge(QStringLiteral("too many cells"));
                    row.resize(col + 1);
                }
                row[col] = std::move(cell);
            }
            if (row.isEmpty())
                continue;
            if (sheet.rows.size() <= rowIndex)
                sheet.rows.resize(rowIndex + 1);
            sheet.rows[rowIndex] = std::move(row);
        }
        // Trailing rows without any cell are not rows of the sheet.
        while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
            sheet.rows.removeLast();
        book.sheets.append(sheet);
    }
    if (book.sheets.isEmpty())
        return fail(QStringLiteral("workbook has no sheets"));
    return book;
}

} // namespace

std::optional<Workbook> readWorkbook(const QByteArray &bytes, QString *error, const Limits &limits,
                                     ReadFailure *failure)
{
    if (failure)
        *failure = ReadFailure::NotAWorkbook;
    try {
        return readWorkbookOrThrow(bytes, error, limits, failure);
    } catch (const std::bad_alloc &) {
        if (failure)
            *failure = ReadFailure::TooLarge;
        if (error)
            *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
}

} // namespace zoz::platform::xlsx
