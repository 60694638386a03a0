#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::guidance {

// The columns of the backend's "app_configuration" row (id 1) that the program copies or reads.
// A column that is null or missing is none: the setting stored before stays.
struct AppConfiguration
{
    std::optional<bool> storeEnabled;
    std::optional<bool> promoModalEnabled;
    std::optional<QString> promoModalTitle;
    std::optional<QString> promoModalMessage;
    std::optional<QString> promoModalSku;
    std::optional<QString> promoModalImageUrl;
    // A whole decimal number; 0 when the value does not read as one ("2.5", "deux").
    std::optional<qint64> promoModalVersion;
    // The digits of the number; none when the value holds no digit.
    std::optional<QString> supportWhatsapp;
    // Trimmed; none when empty.
    std::optional<QString> supportEmail;

    static AppConfiguration fromMap(const QVariantMap &row);
};

// The support contacts of the row, trimmed; empty when null.
struct SupportContacts
{
    QString whatsapp;
    QString email;

    static SupportContacts fromMap(const QVariantMap &row);
};

// The boolean true or a text that is exactly "true" ("True", 1 and "yes" are not).
bool isTrueFlag(const QVariant &value);
// Every decimal digit of text, in order.
QString digitsOnly(const QString &text);

} // namespace zoz::guidance
