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

// The database file cannot be used as it is (not a database, damaged); it is left untouched.
class DatabaseFileError : public SqlError
{
public:
    DatabaseFileError(const QString &path, const QString &reason);

    QString path() const { return m_path; }
    // The French text shown to the teacher.
    QString userMessage() const;

private:
    QString m_path;
};

} // namespace zoz::data
