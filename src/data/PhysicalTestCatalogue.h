#pragma once

#include <QList>
#include <QString>

namespace zoz::data {

// One built-in test of the physical-test catalogue.
struct CatalogueTest
{
    const char *code;
    const char *name;
    const char *quality;
    const char *unit;
    bool higherIsBetter;
    double th1, th2, th3, th4;
    const char *description;
};

// The 63 built-in tests, in the order they are written.
const QList<CatalogueTest> &physicalTestCatalogue();

} // namespace zoz::data
