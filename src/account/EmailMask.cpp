#include "account/EmailMask.h"

namespace zoz::account {

QString maskEmail(const QString &email)
{
    const QString trimmed = email.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    if (trimmed.isEmpty())
        return QStringLiteral("(sans e-mail)");
    // Without an @ (-1) or with nothing before it (0) no domain is kept: "karim" gives "k***".
    if (at <= 0)
        return trimmed.left(1) + QStringLiteral("***");
    return trimmed.left(1) + QStringLiteral("***") + trimmed.mid(at);
}

} // namespace zoz::account
