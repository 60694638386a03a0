#pragma once

#include "domain/massar/ExcelImportService.h"

#include <QDialog>
#include <QList>

#include <optional>

class QTableWidget;

namespace zoz::massar {

// The first lines of a physical-test results file, for the teacher to confirm before anything is
// written, and the lines that name no student. Its answer: true on confirm, false on "Annuler",
// none when closed otherwise.
class ImportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int previewCount = 6;

    // matched: row by row, whether the row names a student (every row when empty).
    explicit ImportPreviewDialog(QList<ImportedStudentRow> rows, QList<bool> matched = {},
                                 QWidget *parent = nullptr);

    std::optional<bool> answer() const { return m_answer; }
    // "Poids: 45.0 kg · Taille: 160.0 cm"; "Aucun test renseigné" without measures.
    static QString measureSummary(const ImportedStudentRow &row);

private:
    QList<ImportedStudentRow> m_rows;
    QList<bool> m_matched;
    std::optional<bool> m_answer;
};

} // namespace zoz::massar
