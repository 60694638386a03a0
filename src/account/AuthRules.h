#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zoz::account {

// The misspelt e-mail domains that get a suggestion, each with the domain meant.
const QList<std::pair<QString, QString>> &emailDomainTypos();

// Why an e-mail address is refused, or a typo suggestion; none when it is accepted.
std::optional<QString> validateEmailField(const QString &text);

// A Moroccan mobile or landline number: 0, +212 or 00212, then 5, 6 or 7 and eight digits;
// spaces, hyphens and dots between the digits are allowed.
bool isValidMoroccanPhone(const QString &text);

} // namespace zoz::account
