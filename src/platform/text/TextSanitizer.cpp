#include "platform/text/TextSanitizer.h"

#include <QRegularExpression>

#include <algorithm>

namespace zoz::platform {

QString sanitizeText(const QString &text, int maxLength)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression controls(
        QStringLiteral("[\\x{0000}-\\x{0008}\\x{000B}\\x{000C}\\x{000E}-\\x{001F}\\x{007F}]"));
    // Most texts hold neither a tag's opening nor a control character: nothing to take out.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'<' || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
    });
    QString out = text;
    if (!plain) {
        out.remove(tags);
        out.remove(controls);
    }
    out = out.trimmed();
    if (maxLength >= 0 && out.size() > maxLength)
        out.truncate(maxLength);
    return out;
}

} // namespace zoz::platform
