#pragma once

#include "association/AssociationWorkbooks.h"

#include <memory>

namespace zoz::exportkit::pdf {
class PdfDocument;
}

namespace zoz::association {

// The association's two A4 portrait PDFs: the team sheet "FEUILLE D'EQUIPE ASS" and the
// students list "ASSOCIATION SPORTIVE SCOLAIRE (ASS)", each one table under a header and above a
// footer repeated on every page.
class AssPdfBuilder
{
public:
    static std::unique_ptr<exportkit::pdf::PdfDocument> teamSheet(const TeamExportInput &input);
    static std::unique_ptr<exportkit::pdf::PdfDocument> studentsList(const StudentsExportInput &input);

    // "Filtre : F · U12"; "Tous genres" and "Tous âges" for "ALL".
    static QString filterLine(const QString &genderFilter, const QString &categoryFilter);
};

} // namespace zoz::association
