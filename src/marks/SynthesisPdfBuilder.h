#pragma once

#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"
#include "marks/SynthesisExport.h"

#include <QDate>

#include <memory>

namespace zoz::marks {

// The synthesis of a cycle as an A4 portrait table with the class statistics.
class SynthesisPdfBuilder
{
public:
    // The first entry of a total ("total", "finale", "/20") above 0, else the last value above
    // 0, else 0.
    static double rowTotal(const SynthesisExportRow &row);
    // The heading of a column: its usual heading over the maximum the key carries.
    static QString columnLabel(const QString &key);

    static std::unique_ptr<exportkit::pdf::PdfDocument>
    document(const QList<SynthesisExportRow> &rows, const QString &className, const QString &title,
             const exportkit::ReportHeaderInfo &headerInfo, const QDate &today,
             const exportkit::pdf::PdfTheme &theme);
};

} // namespace zoz::marks
