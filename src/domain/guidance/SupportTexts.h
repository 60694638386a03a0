#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace zoz::guidance {

// The contact reasons of the support sheet and the request types of the form, in list order.
QStringList supportReasons();
QStringList supportRequestCategories();

// What the support sheet shows once its load has ended.
struct SupportInfo
{
    QString helpMessage;
    std::optional<QString> whatsapp; // as stored, trimmed; none when empty
    std::optional<QString> email;    // trimmed; none when empty or not an e-mail address
    bool unavailable = false;
};

QStringList supportInfoColumns();
// From the configuration row; none (no row) gives the unavailable texts.
SupportInfo supportInfoFromRow(const std::optional<QVariantMap> &row);
// After a failure or the time-out.
SupportInfo supportInfoUnreachable();

// Each key and value percent-encoded (UTF-8, a space as "%20"), "key=value" joined by "&".
QString encodeQueryParameters(const QList<std::pair<QString, QString>> &parameters);

// The footer that identifies the teacher's account: from the signed-in user's e-mail and
// metadata; none for both without a user.
QString supportAccountFooter(const std::optional<QString> &email, const QVariantMap &metadata);

// The e-mail and WhatsApp texts of a reason, each followed by the footer.
QString supportEmailSubject(const QString &reason);
QString supportEmailBody(const QString &reason, const QString &footer);
QString supportWhatsappText(const QString &reason, const QString &footer);

} // namespace zoz::guidance
