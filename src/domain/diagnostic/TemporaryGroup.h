#pragma once

#include "domain/assessment/AssessmentDisplay.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zoz::diagnostic {

// A group of students formed for the evaluation of one class in one cycle.
struct TemporaryGroup
{
    QString id;
    QString name;
    quint32 color = 0xFF009688; // ARGB
    QList<data::StudentRecord> students;

    // The same id with the given fields replaced.
    TemporaryGroup copyWith(std::optional<QString> newName = std::nullopt,
                            std::optional<quint32> newColor = std::nullopt,
                            std::optional<QList<data::StudentRecord>> newStudents = std::nullopt) const;
    QList<qint64> studentIds() const;

    bool operator==(const TemporaryGroup &) const = default;
};

// The groups, each with only the members keep accepts.
QList<TemporaryGroup> keepMembers(const QList<TemporaryGroup> &groups,
                                  const std::function<bool(const data::StudentRecord &)> &keep);
// The groups as the list filter and order see them.
QList<assessment::GroupView> groupViews(const QList<TemporaryGroup> &groups);

} // namespace zoz::diagnostic
