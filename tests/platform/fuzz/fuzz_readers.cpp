// Every input goes through the xlsx reader, the patch of its first worksheet and the CSV reader.
#include "platform/Log.h"
#include "platform/csv/CsvReader.h"
#include "platform/xlsx/WorksheetPatch.h"
#include "platform/xlsx/XlsxPatch.h"
#include "platform/xlsx/XlsxReader.h"

#include <cstddef>
#include <cstdint>

using namespace zoz::platform;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // libFuzzer calls this once before the first input, so no run spends time on log lines.
    Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    xlsx::Limits limits; // small, so that a run spends its time on shapes rather than sizes
    // One MiB for a part and four for the whole archive.
    limits.maxPartBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxRows = 2000;
    limits.maxCells = 20000;
    (void)xlsx::readWorkbook(bytes, nullptr, limits);

    // Each step needs the one before it: an input without a readable Notes sheet skips the edits,
    // but finish still runs on any archive that opened.
    if (xlsx::PatchResult<xlsx::XlsxPatch> patch = xlsx::XlsxPatch::open(bytes, limits)) {
        if (const xlsx::PatchResult<QString> part = patch->worksheetPart(QStringLiteral("Notes"))) {
            if (const xlsx::PatchResult<QByteArray> xml = patch->read(*part)) {
                if (xlsx::PatchResult<xlsx::WorksheetPatch> sheet = xlsx::WorksheetPatch::parse(*xml)) {
                    sheet->hideRows({1, 2, 5});
                    sheet->setColumn(12, 25, false);
                    sheet->setNumber(3, 7, QStringLiteral("12.5000"),
                                     sheet->columnStyle(QStringLiteral("H")));
                    sheet->setInlineString(3, 12, QStringLiteral("Bon niveau"), 0);
                    sheet->clearValue(4, 12);
                    // The edited part goes back before finish is called, so finish works on a
                    // changed patch.
                    patch->replace(*part, sheet->toBytes());
                }
            }
        }
        (void)patch->finish();
    }

    // The CSV half runs on each input, workbook or not. The separator is detected in the decoded
    // text, so decoding comes first.
    const QString text = csv::decode(bytes);
    csv::Options options;
    options.separator = csv::detectSeparator(text);
    options.maxRows = 2000;
    (void)csv::parse(text, options);
    // Zero lets libFuzzer keep the input in its corpus.
    return 0;
}
