#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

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

} // namespace zoz::diagnostic
