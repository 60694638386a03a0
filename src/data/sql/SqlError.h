#pragma once

#include <QString>

#include <stdexcept>

namespace zoz::data {

// A failed SQL call: the SQLite message and the statement (bound values are never part of it).
class SqlError : public std::runtime_error
{
public:
    SqlError(const QString &message, const QString &sql = {}, int code = 0);

    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    int code() const { return m_code; }

private:
    QString m_message;
    QString m_sql;
    int m_code;
};

// The database file cannot be used as it is; it is left untouched.
class DatabaseFileError : public SqlError
{
public:
    enum class Kind {
        Unreadable,  // not a database, or damaged
        ReadOnly,    // the file is write-protected
        NotWritable, // the file or its companions cannot be opened for writing (folder, access)
    };

    DatabaseFileError(const QString &path, const QString &reason, Kind kind = Kind::Unreadable);

    QString path() const { return m_path; }
    Kind kind() const { return m_kind; }
    // The French text shown to the teacher: what is wrong with the file, and what to do.
    QString userMessage() const;

private:
    QString m_path;
    Kind m_kind;
};

} // namespace zoz::data
