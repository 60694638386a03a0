#pragma once

#include "domain/physical_tests/PhysicalGroup.h"
#include "export_kit/ExportResult.h"
#include "export_kit/xlsx/Workbook.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace zoz::exportkit::pdf {
class PdfDocument;
struct PdfTheme;
} // namespace zoz::exportkit::pdf

namespace zoz::livetests {

using physicaltests::PhysicalGroup;

inline const QString kDefaultGroupsTitle = QStringLiteral("Groupes Physiologiques de Travail");

// "Groupes_Physiologiques_{class}_{YYYY-MM-DD}.{extension}": a second export of the day replaces
// the first.
QString physicalGroupsFileName(const QString &className, const QDate &today, const QString &extension);
// "Groupes_Dossards_{class}_{YYYY-MM-DD}.xlsx": the groups-and-bibs workbook, which never replaces
// the physical groups workbook of the same day.
QString bibGroupsFileName(const QString &className, const QDate &today);

// The sheet "Groupes Physiologiques": three title rows, then per group a header row, the column
// headers and one row per member over ten columns.
exportkit::Workbook physicalGroupsWorkbook(const QString &className, const QList<PhysicalGroup> &groups,
                                           const QString &title, const QDate &today);
// Written into the class's "Tests Physiques" folder, under physicalGroupsFileName unless a file
// name is given.
exportkit::ExportResult buildPhysicalGroupsWorkbook(const QString &className,
                                                    const QList<PhysicalGroup> &groups, const QDate &today,
                                                    const QString &title = kDefaultGroupsTitle,
                                                    const QString &fileName = QString());

// A4 portrait, margins 24: the groups header and footer on every page, one card per group.
std::unique_ptr<exportkit::pdf::PdfDocument> physicalGroupsDocument(const QString &className,
                                                                    const QList<PhysicalGroup> &groups,
                                                                    const QDate &today,
                                                                    const exportkit::pdf::PdfTheme &theme);
exportkit::ExportResult buildPhysicalGroupsPdf(const QString &className, const QList<PhysicalGroup> &groups,
                                               const QDate &today);

} // namespace zoz::livetests
