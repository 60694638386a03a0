#pragma once

#include <QString>

namespace zoz::server {

// Salted, slow password hashes: scrypt with N = 2^15, r = 8, p = 3 (32 MiB of memory per hash).
// The stored text names its own parameters ("scrypt$<N>$<r>$<p>$<salt>$<hash>"), so the cost can
// grow without breaking the hashes already stored.
class PasswordHasher
{
public:
    static constexpr quint64 kCostN = 1u << 15;
    static constexpr quint64 kBlockSizeR = 8;
    static constexpr quint64 kParallelP = 3;

    static QString hash(const QString &password);
    static bool verify(const QString &password, const QString &stored);
    // A stored text of the current cost that no password matches: checking a password against
    // it takes as long as against a real one.
    static const QString &dummyHash();
};

} // namespace zoz::server
