/*
 * Finds, through a package's relationship parts, which entries of a zip hold the workbook, its
 * styles, its shared strings and its worksheets. readWorkbookParts goes from the package
 * relationships to the workbook part, then to that part's own relationships, and last joins the
 * workbook's sheet list to them by relationship id. Targets become archive keys as they are read,
 * so later steps can look them up directly. Conventional part names stand in where the
 * relationships say nothing. A failed read or parse of the workbook ends the search, with a flag
 * that tells an exceeded bound from a damaged file.
 */
#include "platform/xlsx/WorkbookParts.h"

#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/ZipArchive.h"

#include <QHash>

#include <pugixml.hpp>

#include <cstring>
#include <new>

namespace zoz::platform::xlsx {

namespace {

// Default options: no DTD processing, only the predefined entities.
bool parseXml(pugi::xml_document &doc, const QByteArray &bytes, QString *error, const QString &part)
{
    const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    // Running out of memory says nothing about the XML, so it leaves as an exception instead of a
    // parse error; XlsxPatch::open() catches it and reports a file that is too large.
    if (r.status == pugi::status_out_of_memory)
        throw std::bad_alloc();
    if (!r) {
        if (error)
            *error = part + QStringLiteral(": ") + QString::fromUtf8(r.description());
        return false;
    }
    return true;
}

// Lets "x:sheet" and "sheet" compare equal. The result points into the document's own memory, so
// it must not outlive the document.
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

struct Relationship
{
    QString target;
    QString type;
};

// Maps each Id to its target, already resolved against folder. Bytes that do not parse give an
// empty map, which leaves the caller with its default part names; a repeated Id keeps the last
// entry.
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

// The bound is recognised by the start of the message, so the wording of these messages is part of
// the contract: the "too many sheets" refusal below begins with "archive too large" for this
// reason.
bool isTooLarge(const QString &why)
{
    return why.startsWith(QLatin1String("part too large")) ||
           why.startsWith(QLatin1String("archive too large"));
}

} // namespace

QString resolveTarget(const QString &baseFolder, const QString &target)
{
    QString path = target;
    path.replace(u'\\', u'/');
    // With baseFolder "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
    // "/xl/styles.xml" skips the prefix and becomes "xl/styles.xml".
    if (!path.startsWith(u'/'))
        path.prepend(baseFolder);
    QStringList out;
    for (const QString &p : path.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"..") {
            // A ".." at the root has nothing to remove and is dropped, so "../../a.xml" from "xl/"
            // gives "a.xml".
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
    // For "xl/workbook.xml" the folder is "xl/" and the relationships are sought in
    // "xl/_rels/workbook.xml.rels". Without a slash lastIndexOf gives -1, left(0) is empty, and
    // the workbook sits at the root.
    const qsizetype slash = parts.workbook.lastIndexOf(u'/');
    const QString folder = parts.workbook.left(slash + 1);
    auto workbookXml = zip.read(parts.workbook, limits.maxPartBytes, &partError);
    if (!workbookXml)
        return fail(isTooLarge(partError) ? partError
                                          : QStringLiteral("not an xlsx workbook (") + partError + u')');
    // Defaults beside the workbook, which the relationships below may override.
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
        // The attribute "r:id" wins wherever it stands; another prefix counts while no id has been
        // found. "sheetId" does not match, as it has no colon before its ending.
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
            const QLatin1String n(a.name());
            if (n == QLatin1String("r:id") ||
                (rid.isEmpty() && (n == QLatin1String("id") || n.endsWith(QLatin1String(":id")))))
                rid = QString::fromUtf8(a.value());
        }
        // An id without a relationship gives empty strings: the empty type passes the chart test,
        // and the sheet stays listed with an empty part.
        const Relationship r = targets.value(rid);
        if (r.type.endsWith(QLatin1String("/chartsheet")) || r.type.endsWith(QLatin1String("/dialogsheet")))
            continue;
        if (parts.sheets.size() >= limits.maxSheets)
            return fail(QStringLiteral("archive too large: too many sheets"));
        parts.sheets.append({QString::fromUtf8(s.attribute("name").value()), r.target});
    }
    return parts;
}

} // namespace zoz::platform::xlsx
