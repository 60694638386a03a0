#pragma once

#include <QString>

namespace zoz::account {

// An address fit for the log: its first letter and its domain ("k***@ecole.ma").
QString maskEmail(const QString &email);

} // namespace zoz::account
