#pragma once

#include <QPixmap>

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::marks {

// A student's avatar (photo or letter box) drawn once into a picture, for the rows of a table.
QPixmap studentAvatarPixmap(const data::StudentRecord &student, int size);

} // namespace zoz::marks
