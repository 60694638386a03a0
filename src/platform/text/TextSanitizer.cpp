#include "platform/text/TextSanitizer.h"

#include <QRegularExpression>

namespace zoz::platform {

QString sanitizeText(const QString &text, int maxLength)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression controls(
        QStringLiteral("[\\x{0000}-\\x{0008}\\x{000B}\\x{000C}\\x{000E}-\\x{001F}\\x{007F}]"));
    QString out = text;
    out.remove(tags);
    out.remove(controls);
    out = out.trimmed();
    if (maxLength >= 0 && out.size() > maxLength)
        out.truncate(maxLength);
    return out;
}

} // namespace zoz::platform
