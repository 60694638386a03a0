/*
 * Reads a catalogue test from a row, strictly except for the description.
 */
#include "domain/school/PhysicalTest.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

PhysicalTest PhysicalTest::fromRow(const QVariantMap &row)
{
    using namespace rows;
    PhysicalTest t;
    t.id = strictInt(row, "id");
    t.testCode = strictText(row, "test_code");
    t.testName = strictText(row, "test_name");
    t.quality = strictText(row, "quality");
    t.unit = strictText(row, "unit");
    // Only a NULL takes "higher"; a row without the column still throws, as does a value that is
    // not text.
    t.direction = strictOptionalText(row, "direction").value_or(QStringLiteral("higher"));
    t.th1 = strictDouble(row, "th1");
    t.th2 = strictDouble(row, "th2");
    t.th3 = strictDouble(row, "th3");
    t.th4 = strictDouble(row, "th4");
    // Looked up with value(), so a missing column gives an empty description where the strict
    // readers would throw.
    t.description = tolerantText(row.value(QStringLiteral("test_description")));
    return t;
}

} // namespace zoz::data
