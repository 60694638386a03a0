#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::physicaltests {

// True for a value that is there and above 0.
bool isPositive(const std::optional<double> &value);
// The composite score a group's figures use.
double compositeScoreOf(const PhysicalProfile &profile);

// A working group of physical profiles; its figures are computed from the members.
struct PhysicalGroup
{
    int index = 0;
    QString name;
    quint32 colour = 0xFF1565C0; // ARGB
    QList<PhysicalProfile> members;

    // Girls as the school's gender rule reads them ("F", "FILLE"...); everybody else is a boy.
    int girlsCount() const;
    int boysCount() const;
    // Means of the positive values, two decimals; 0 when no member has one.
    double averageVma() const;
    double averageBmi() const;
    // Mean composite score of every member, two decimals; 0 without members.
    double averageScore() const;
};

} // namespace zoz::physicaltests
