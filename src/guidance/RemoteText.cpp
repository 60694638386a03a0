/*
 * Shortens an overlong text to a limit that includes the ellipsis.
 */
#include "guidance/RemoteText.h"

namespace zoz::guidance {

QString boundedRemoteText(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // For a limit of 40, 39 characters stay and "…" is the 40th.
    qsizetype keep = qMax<qsizetype>(0, maxChars - 1);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return QStringView(text).first(keep).trimmed().toString() + u'…';
}

} // namespace zoz::guidance
