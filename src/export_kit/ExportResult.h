#pragma once

#include <QString>

namespace zoz::exportkit {

// The outcome of a step that writes to disk: the path it produced, or a French message.
struct ExportResult
{
    QString path;
    QString error;

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }

    static ExportResult success(const QString &path) { return {path, {}}; }
    static ExportResult failure(const QString &message, const QString &path = {}) { return {path, message}; }
};

} // namespace zoz::exportkit
