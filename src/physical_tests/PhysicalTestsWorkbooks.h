#pragma once

#include "domain/physical_tests/PhysicalProfile.h"
#include "domain/school/PhysicalTest.h"
#include "export_kit/ExportResult.h"

#include <QDate>
#include <QMap>

namespace zoz::exportkit {
class Workbook;
}

namespace zoz::physicaltests {

// What the Massar Sport workbook is made of, from the physical tests screen's state.
struct MassarSportInput
{
    QMap<qint64, data::AnthropometryRecord> anthropometry;
    QString classLabel;
    QMap<qint64, double> vma;        // the profiles' VMAs above 0
    QMap<qint64, double> medicalVma; // the medical records' VMAs above 0
    QList<Student> students;         // exempted ones included
    QMap<QString, data::PhysicalTestResult> results;
};

// The workbook handed to Massar: one right-to-left sheet "Evaluation", twelve Arabic columns.
exportkit::Workbook massarSportWorkbook(const MassarSportInput &input);
// "Export_Sport_{label}_{yyyyMMdd}.xlsx".
QString massarSportFileName(const QString &classLabel, const QDate &today);
// Encodes it, marks its sheets right to left and writes it into the "Massar Notes" folder.
exportkit::ExportResult buildMassarSportWorkbook(const MassarSportInput &input, const QDate &today);

// The raw results: sheet "Tests Physiques", n + 11 columns, one row per profile, the averages.
exportkit::Workbook physicalResultsWorkbook(const QList<data::PhysicalTest> &selectedTests,
                                            const QString &classLabel, const QList<PhysicalProfile> &profiles,
                                            const QDate &today);
QString physicalResultsFileName(const QString &classLabel, const QDate &today);
// Written into the class's "Tests Physiques" folder.
exportkit::ExportResult buildPhysicalResultsWorkbook(const QList<data::PhysicalTest> &selectedTests,
                                                     const QString &classLabel,
                                                     const QList<PhysicalProfile> &profiles,
                                                     const QDate &today);

} // namespace zoz::physicaltests
