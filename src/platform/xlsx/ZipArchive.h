#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zoz::platform::xlsx {

// A zip archive read from memory, with a size cap on every entry read and, when set, a budget
// for all the bytes inflated over its life. Entries are found by their key: the name with every
// backslash read as "/" (the first entry of a key wins); a key is never used as a file path.
// Its const functions may run on several threads at once: the archive is read under a lock, one
// piece at a time, and each sink runs outside it.
class ZipArchive
{
public:
    static constexpr qint64 kMaxEntries = 10000;

    // None when the bytes are not a zip archive, or when its central directory lists more than
    // maxEntries entries (then *tooLarge is set, and error says so).
    static std::unique_ptr<ZipArchive> open(const QByteArray &bytes, QString *error,
                                            qint64 maxEntries = kMaxEntries, bool *tooLarge = nullptr);
    ~ZipArchive();

    // Every later read counts its inflated bytes against this budget (unbounded by default).
    void setInflatedBudget(qint64 bytes);

    // The names as stored, in archive order.
    QStringList entryNames() const;
    bool contains(const QString &key) const;
    // The entry's decompressed bytes; none when missing, larger than maxBytes, past the inflated
    // budget (error then starts with "part too large" or "archive too large") or unreadable.
    std::optional<QByteArray> read(const QString &key, qint64 maxBytes, QString *error) const;
    // The same bytes handed to sink piece by piece as they are inflated, so that they need not be
    // held whole. False on the failures above, or when sink returned false (error left as it was).
    bool readInPieces(const QString &key, qint64 maxBytes, QString *error,
                      const std::function<bool(QByteArrayView)> &sink) const;

    // A name as a key: every backslash read as "/".
    static QString keyOf(const QString &name);

private:
    ZipArchive() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::platform::xlsx
