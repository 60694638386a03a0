#pragma once

#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

struct ClassStudentsState
{
    QList<data::StudentRecord> students;
    bool isLoading = false;
    std::optional<QString> error;
    QString searchQuery;
    QString genderFilter = QStringLiteral("ALL"); // "ALL", "M" or "F"
    bool exemptedOnly = false;
};

// The students of one class in class order, with the list's filters; read through the given hub
// (the program's one by default).
class ClassStudentsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ClassStudentsNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const ClassStudentsState &state() const { return m_state; }

    QFuture<void> loadStudents(qint64 classroomId);
    void setSearchQuery(const QString &query);
    void setGenderFilter(const QString &filter);
    void setExemptedOnly(bool exemptedOnly);

Q_SIGNALS:
    void changed();

private:
    void setState(ClassStudentsState state);

    data::RepositoryHub *m_hub;
    ClassStudentsState m_state;
};

} // namespace zoz::classes
