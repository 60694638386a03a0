/*
 * Builds chat and mail links from plain texts and decides which URLs may be opened. Each builder
 * checks its address first, percent-encodes the free text and then parses strictly, so the caller
 * gets a valid URL or none.
 */
#include "domain/guidance/SupportLinks.h"

#include "domain/guidance/AppConfiguration.h"
#include "domain/guidance/SupportTexts.h"

#include <QRegularExpression>

namespace zoz::guidance {

namespace {

QString encoded(const QString &text)
{
    // Encoding keeps an "&" or "#" typed in a message from ending the text parameter early.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

std::optional<QUrl> whatsappLink(const QString &number, const QString &text, const QString &base)
{
    const QString digits = digitsOnly(number);
    if (digits.isEmpty())
        return std::nullopt;
    const QUrl url(base + digits + QStringLiteral("?text=") + encoded(text), QUrl::StrictMode);
    // The caller may pass another base, so the scheme of the finished link is tested as well.
    if (!url.isValid() || !isOpenableLink(url))
        return std::nullopt;
    return url;
}

bool isPlainEmailAddress(const QString &address)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9._+\\-']+@[A-Za-z0-9](?:[A-Za-z0-9\\-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9\\-]*[A-Za-z0-9])?)+$"));
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

std::optional<QUrl> mailtoLink(const QString &address, const QString &subject, const QString &body)
{
    const QString to = address.trimmed();
    if (!isPlainEmailAddress(to))
        return std::nullopt;
    const QUrl url(
        QStringLiteral("mailto:") + to + u'?' +
            encodeQueryParameters({{QStringLiteral("subject"), subject}, {QStringLiteral("body"), body}}),
        QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // An https URL without a host is refused; for the other two the scheme alone decides.
    if (scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return true;
    return scheme == u"whatsapp";
}

} // namespace zoz::guidance
