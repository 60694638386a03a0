#pragma once

#include "classes/ClassesScreen.h"

#include <QColor>

namespace zoz::app {
class ScreenRegistry;
}
namespace zoz::data {
struct StudentRecord;
}

namespace zoz::classes {

// The screens of the classes subsystem: "/classes", "/classes/exempted" and "/professor".
void registerClassesScreens(app::ScreenRegistry &registry, ClassesServices services);

// A student's circular avatar with his number, in the given colour (the home screen's search).
QWidget *numberedStudentAvatar(const data::StudentRecord &student, const QColor &color, int size,
                               QWidget *parent);

} // namespace zoz::classes
