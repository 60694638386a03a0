#pragma once

#include "domain/school/PhysicalTest.h"

#include <QList>
#include <QStringList>

namespace zoz::physicaltests {

// The tests of a class that has chosen none.
const QStringList &defaultBatteryCodes();

// The catalogue tests whose code is among codes (the default battery when codes is empty), in
// catalogue order; the first five catalogue tests when none matches.
QList<data::PhysicalTest> batteryFromCodes(const QList<data::PhysicalTest> &catalogue,
                                           const QStringList &codes);

// The shuttle run under its catalogue code and its other name.
bool isShuttleRunCode(const QString &code);

// The unit a result is shown with: "cm" for the medicine-ball throws measured in metres.
QString displayUnit(const QString &code, const QString &unit);

} // namespace zoz::physicaltests
