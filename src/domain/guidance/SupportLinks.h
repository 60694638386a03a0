#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zoz::guidance {

// The click-to-chat address that comes before the number ("https://wa.me/").
inline constexpr QLatin1StringView kWhatsappChatBase("https://wa.me/");

// base + the digits of number + "?text=" + text percent-encoded (UTF-8); none without a digit.
std::optional<QUrl> whatsappLink(const QString &number, const QString &text,
                                 const QString &base = QString(kWhatsappChatBase));
// "mailto:" + address + "?subject=…&body=…", both percent-encoded (UTF-8); none when address is
// not a plain e-mail address (one "@", no blank, no "?", "&", "#", "%", "/" or "<>").
std::optional<QUrl> mailtoLink(const QString &address, const QString &subject, const QString &body);
bool isPlainEmailAddress(const QString &address);
// The schemes the program ever opens from remote data: https, mailto and the chat link's.
bool isOpenableLink(const QUrl &url);

} // namespace zoz::guidance
