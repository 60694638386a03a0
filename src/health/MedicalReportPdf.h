#pragma once

#include "domain/health/StudentMedicalRecord.h"
#include "domain/school/StudentRecord.h"
#include "export_kit/ExportResult.h"
#include "health/MedicalForm.h"

#include <QByteArray>
#include <QDate>

#include <optional>

namespace zoz::platform {
class Launcher;
}
namespace zoz::exportkit::pdf {
class PdfDocument;
}

namespace zoz::health {

// The bilingual medical and fitness sheet of a student: the ministry lines, his identity, his
// measures and adaptation class, his care protocol, his injuries on a body schema and the
// teacher's notes. Only the notes are shortened: a long protocol or list goes on to a next page
// under a reminder of the student. A VMA read from a run (runVma, when none is stored) is printed
// with its source.
class MedicalReportPdf
{
public:
    static exportkit::pdf::PdfDocument document(const std::optional<QString> &level,
                                                const std::optional<QString> &className,
                                                const StudentMedicalRecord &record,
                                                const data::StudentRecord &student, const QDate &today,
                                                const std::optional<RunVma> &runVma = std::nullopt);
    // The finished PDF; empty with a French error when it cannot be made.
    static QByteArray build(const std::optional<QString> &level, const std::optional<QString> &className,
                            const StudentMedicalRecord &record, const data::StudentRecord &student,
                            QString *error = nullptr, const std::optional<RunVma> &runVma = std::nullopt);
    // Builds, writes into the "Medical" folder of the export root and opens the file.
    static exportkit::ExportResult
    buildAndSave(const std::optional<QString> &level, const std::optional<QString> &className,
                 const StudentMedicalRecord &record, const data::StudentRecord &student,
                 platform::Launcher &launcher, const std::optional<RunVma> &runVma = std::nullopt);
    // Builds and writes the file as buildAndSave does, then hands it to the system's share (on a
    // desktop: its folder is shown).
    static exportkit::ExportResult
    buildAndShare(const std::optional<QString> &level, const std::optional<QString> &className,
                  const StudentMedicalRecord &record, const data::StudentRecord &student,
                  platform::Launcher &launcher, const std::optional<RunVma> &runVma = std::nullopt);
    // Writes the bytes whole into {export root}/Medical, replacing a file of that name.
    static exportkit::ExportResult writeToMedicalFolder(const QByteArray &bytes, const QString &fileName);
};

} // namespace zoz::health
