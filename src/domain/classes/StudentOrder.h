#pragma once

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::classes {

// Class order: numbered students by number, then the others by id.
int compareStudentsByNumber(const data::StudentRecord &a, const data::StudentRecord &b);

} // namespace zoz::classes
