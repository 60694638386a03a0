#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zoz::platform::xlsx {

// A zip archive read from memory, with a size cap on every entry read.
class ZipArchive
{
public:
    static std::unique_ptr<ZipArchive> open(const QByteArray &bytes, QString *error);
    ~ZipArchive();

    QStringList entryNames() const;
    bool contains(const QString &name) const;
    // The entry's decompressed bytes; none when missing, larger than maxBytes or unreadable.
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes, QString *error) const;

private:
    ZipArchive() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::platform::xlsx
