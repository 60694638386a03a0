#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace zoz::platform::xlsx {

// A zip archive built in memory: files added in order, deflated unless told, then encoded at once.
class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    enum class Method { Deflate, Store };

    // The name is stored as given (UTF-8), never read as a path.
    bool addFile(const QString &name, const QByteArray &content, QString *error = nullptr,
                 Method method = Method::Deflate);
    // A folder entry ("xl/").
    bool addDirectory(const QString &name, QString *error = nullptr);
    // The archive's bytes; empty with a message in error when it cannot be encoded. Ends the
    // writer: later calls fail.
    QByteArray finish(QString *error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::platform::xlsx
