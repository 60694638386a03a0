#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zoz::testkit {

// Points every known folder at a fresh temporary folder for the life of the object, and closes
// the database on both ends, so the next access opens the temporary one.
class TempProfile
{
public:
    TempProfile();
    ~TempProfile();

    QString root() const { return m_dir.path(); }
    QString appData() const;            // plays the APPDATA folder
    QString applicationSupport() const; // the program's own folder
    QString documents() const;
    QString databases() const;
    QString path(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace zoz::testkit
