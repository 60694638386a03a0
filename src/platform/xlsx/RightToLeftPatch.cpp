/*
 * Switches the worksheets of an xlsx package to right-to-left display by editing their XML as
 * text. Changed sheets are handed to one XlsxPatch, and finish() then gives the new package. If
 * opening, reading, replacing or finishing fails, the reason is logged and the caller gets the
 * input bytes back, not a half-patched workbook.
 */
#include "platform/xlsx/RightToLeftPatch.h"

#include "platform/Log.h"
#include "platform/xlsx/XlsxPatch.h"

#include <QStringDecoder>

namespace zoz::platform::xlsx {

namespace {

// The ending leaves out the relationship parts beside the sheets, whose names end in .rels.
bool isSheetPart(const QString &part)
{
    return part.contains(u"worksheets/") && part.endsWith(u".xml");
}

// Refuses malformed bytes, because their replacement characters would otherwise be written back
// into the sheet.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString rightToLeftSheetXml(const QString &xml)
{
    if (xml.contains(u"rightToLeft=\"1\""))
        return xml;
    QString out = xml;
    const auto replaceFirst = [&out](QStringView from, const QString &to) {
        const qsizetype at = out.indexOf(from);
        if (at < 0)
            return false;
        out.replace(at, from.size(), to);
        return true;
    };
    // The space at the end of the pattern keeps it from matching the enclosing sheetViews element.
    if (replaceFirst(u"<sheetView ", QStringLiteral("<sheetView rightToLeft=\"1\" ")))
        return out;
    if (replaceFirst(u"<sheetView/>", QStringLiteral("<sheetView rightToLeft=\"1\" workbookViewId=\"0\"/>")))
        return out;
    // The result is ignored: a sheet without a plain sheetViews opening comes back unchanged.
    replaceFirst(u"<sheetViews>",
                 QStringLiteral("<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/>"));
    return out;
}

QByteArray enforceRightToLeft(const QByteArray &xlsx)
{
    const auto fail = [&xlsx](const QString &why) {
        Log::program(QStringLiteral("Right-to-left patch skipped: ") + why);
        return xlsx;
    };
    PatchResult<XlsxPatch> patch = XlsxPatch::open(xlsx);
    if (!patch)
        return fail(patch.error());
    for (const QString &part : patch->parts()) {
        if (!isSheetPart(part))
            continue;
        const PatchResult<QByteArray> content = patch->read(part);
        if (!content)
            return fail(content.error());
        const std::optional<QString> text = strictUtf8(*content);
        // A sheet that is not valid UTF-8 stays as it was, while the others are still patched.
        if (!text)
            continue;
        const QString patched = rightToLeftSheetXml(*text);
        if (patched == *text)
            continue;
        if (const PatchResult<> replaced = patch->replace(part, patched.toUtf8()); !replaced)
            return fail(replaced.error());
    }
    const PatchResult<QByteArray> bytes = patch->finish();
    if (!bytes)
        return fail(bytes.error());
    return *bytes;
}

} // namespace zoz::platform::xlsx
