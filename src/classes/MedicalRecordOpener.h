#pragma once

#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zoz::classes {

// Opens a student's medical record over context with the class's level and name; true once a
// save closed it.
using MedicalRecordOpener =
    std::function<QFuture<bool>(QWidget *context, const std::optional<QString> &level,
                                const std::optional<QString> &className, const data::StudentRecord &student)>;

} // namespace zoz::classes
