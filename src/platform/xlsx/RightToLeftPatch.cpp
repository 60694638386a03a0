#include "platform/xlsx/RightToLeftPatch.h"

#include "platform/Log.h"
#include "platform/xlsx/ZipArchive.h"
#include "platform/xlsx/ZipWriter.h"

#include <QStringDecoder>

namespace zoz::platform::xlsx {

namespace {

constexpr qint64 kMaxEntryBytes = 256LL * 1024 * 1024;

bool isSheetPart(QString name)
{
    name.replace(u'\\', u'/');
    return name.contains(u"worksheets/") && name.endsWith(u".xml");
}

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
    if (replaceFirst(u"<sheetView ", QStringLiteral("<sheetView rightToLeft=\"1\" ")))
        return out;
    if (replaceFirst(u"<sheetView/>", QStringLiteral("<sheetView rightToLeft=\"1\" workbookViewId=\"0\"/>")))
        return out;
    replaceFirst(u"<sheetViews>",
                 QStringLiteral("<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/>"));
    return out;
}

QByteArray enforceRightToLeft(const QByteArray &xlsx)
{
    QString error;
    const auto fail = [&xlsx](const QString &why) {
        Log::program(QStringLiteral("Right-to-left patch skipped: ") + why);
        return xlsx;
    };
    const std::unique_ptr<ZipArchive> in = ZipArchive::open(xlsx, &error);
    if (!in)
        return fail(error);
    ZipWriter out;
    for (const QString &name : in->entryNames()) {
        if (name.endsWith(u'/'))
            continue; // a folder entry
        std::optional<QByteArray> content = in->read(name, kMaxEntryBytes, &error);
        if (!content)
            return fail(error);
        if (isSheetPart(name)) {
            if (const std::optional<QString> text = strictUtf8(*content)) {
                const QString patched = rightToLeftSheetXml(*text);
                if (patched != *text)
                    content = patched.toUtf8();
            }
        }
        if (!out.addFile(name, *content, &error))
            return fail(error);
    }
    const QByteArray bytes = out.finish(&error);
    if (bytes.isEmpty())
        return fail(error);
    return bytes;
}

} // namespace zoz::platform::xlsx
