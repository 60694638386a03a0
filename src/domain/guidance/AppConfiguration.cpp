/*
 * Reads the backend's configuration row into typed values. Columns pass through present, which
 * folds a missing, invalid or null entry into none, and textOf adds the conversion to text. The
 * two fromMap readers share these helpers but keep the support number differently:
 * AppConfiguration reduces it to digits, SupportContacts only trims it.
 */
#include "domain/guidance/AppConfiguration.h"

namespace zoz::guidance {

namespace {

std::optional<QVariant> present(const QVariantMap &row, const char *column)
{
    const auto it = row.constFind(QString::fromLatin1(column));
    if (it == row.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return *it;
}

std::optional<QString> textOf(const QVariantMap &row, const char *column)
{
    if (const auto value = present(row, column))
        return value->toString();
    return std::nullopt;
}

} // namespace

// The type is tested before the value because QVariant's own toBool would also accept non-zero
// numbers and texts such as "yes".
bool isTrueFlag(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == u"true";
}

// Compares with the ASCII range, so digits of other scripts, which QChar::isDigit accepts, are
// dropped too.
QString digitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

AppConfiguration AppConfiguration::fromMap(const QVariantMap &row)
{
    AppConfiguration out;
    if (const auto value = present(row, "store_enabled"))
        out.storeEnabled = isTrueFlag(*value);
    if (const auto value = present(row, "promo_modal_enabled"))
        out.promoModalEnabled = isTrueFlag(*value);
    out.promoModalTitle = textOf(row, "promo_modal_title");
    out.promoModalMessage = textOf(row, "promo_modal_message");
    out.promoModalSku = textOf(row, "promo_modal_sku");
    out.promoModalImageUrl = textOf(row, "promo_modal_image_url");
    // Going through text lets a whole number of another type pass: a double 3.0 becomes "3" and
    // reads as 3.
    if (const auto value = textOf(row, "promo_modal_version")) {
        bool ok = false;
        const qint64 version = value->toLongLong(&ok);
        out.promoModalVersion = ok ? version : 0;
    }
    if (const auto value = textOf(row, "support_whatsapp")) {
        const QString digits = digitsOnly(value->trimmed());
        // A text without digits, such as "n/a", leaves the field none instead of storing an empty
        // number.
        if (!digits.isEmpty())
            out.supportWhatsapp = digits;
    }
    if (const auto value = textOf(row, "support_email")) {
        const QString email = value->trimmed();
        if (!email.isEmpty())
            out.supportEmail = email;
    }
    return out;
}

SupportContacts SupportContacts::fromMap(const QVariantMap &row)
{
    return {textOf(row, "support_whatsapp").value_or(QString()).trimmed(),
            textOf(row, "support_email").value_or(QString()).trimmed()};
}

} // namespace zoz::guidance
