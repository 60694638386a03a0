#pragma once

#include "account/AccountError.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

namespace accounttest {

// Runs fn and gives the message of what it threw; an empty text when it did not throw.
template <typename F> QString failureOf(F fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return zoz::account::errorText(e);
    }
    return {};
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The classes another program sees in the database file, through the sqlite3 command line;
// -1 without it.
inline int outsideClassCount(const QString &databasePath)
{
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty())
        return -1;
    QProcess process;
    process.start(sqlite, {databasePath, QStringLiteral("SELECT count(*) FROM classroom")});
    process.waitForFinished(20000);
    return process.readAllStandardOutput().trimmed().toInt();
}

} // namespace accounttest
