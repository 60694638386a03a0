#pragma once

#include "platform/xlsx/PatchResult.h"
#include "platform/xlsx/XlsxReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace zoz::platform::xlsx {

// An xlsx file edited in place: some parts replaced, every other entry kept as it was.
//
// The patch works on its own copy of the bytes in memory; the caller's file is never touched,
// and writing the result (a temporary file renamed into place) is the caller's work. Parts are
// archive keys (the entry's name with every backslash read as "/"), never file-system paths.
// Reads are bounded by the reader's Limits (entries, each part, all the parts together), on
// the sizes the archive declares and again on what is inflated.
//
// finish() writes the replaced parts anew; libzip copies every other entry's compressed bytes
// as they are, in their order. Folder entries are dropped and backslashes in names become "/";
// nothing else is added or removed. Every failure is a French sentence for the teacher.
class XlsxPatch
{
public:
    static PatchResult<XlsxPatch> open(const QByteArray &bytes, const Limits &limits = {});

    XlsxPatch(XlsxPatch &&other) noexcept;
    XlsxPatch &operator=(XlsxPatch &&other) noexcept;
    ~XlsxPatch();

    // The file entries' keys, in archive order (folder entries left out).
    QStringList parts() const;
    bool contains(const QString &part) const;

    // The worksheet part of the sheet of that name, else of the first worksheet, found through
    // the workbook and its relationships as the reader finds it. When they name no entry: the
    // first "xl/worksheets/*.xml" whose key holds the sheet's name (in any letter case), else
    // "xl/worksheets/sheet1.xml", else the first "xl/worksheets/*.xml". Fails with "Feuille de
    // calcul … introuvable dans le template Excel." when there is none.
    PatchResult<QString> worksheetPart(const QString &sheetName) const;
    // The workbook's styles part (for WorksheetPatch::parse); empty when it has none.
    QString stylesPart() const;

    // A part's bytes: its replacement when it was replaced.
    PatchResult<QByteArray> read(const QString &part) const;
    // Replaces an existing part's bytes; no part is added.
    PatchResult<> replace(const QString &part, const QByteArray &bytes);

    // The patched archive's bytes; "Échec de la génération des octets Excel." when it cannot be
    // encoded. Ends the patch: later calls fail.
    PatchResult<QByteArray> finish();

private:
    XlsxPatch();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::platform::xlsx
