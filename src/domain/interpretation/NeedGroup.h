#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>

namespace zoz::interpretation {

// One need group: its members in the order they were placed and their mean level.
struct NeedGroup
{
    QString name;
    quint32 color = 0; // 0xAARRGGBB
    QList<data::StudentRecord> students;
    double meanLevel = 0; // a member without a level counts 0

    bool operator==(const NeedGroup &) const = default;
};

// Student id -> level 0..4; a student without an entry is at 0.
using LevelMap = QMap<qint64, int>;

// Blue, green, orange, pink, violet, teal, yellow, red; group k takes colour k mod 8.
const std::array<quint32, 8> &needGroupPalette();

// A stable sort by level, highest first: students of equal level keep their incoming order.
void sortByLevelDescending(QList<data::StudentRecord> &students, const LevelMap &levels);
// True when a is placed before b: a's level is higher.
bool compareByLevelDescending(const data::StudentRecord &a, const data::StudentRecord &b,
                              const LevelMap &levels);
// "A" .. "Z" for 0 .. 25, then the decimal j + 1.
QString needGroupLetter(int j);

} // namespace zoz::interpretation
