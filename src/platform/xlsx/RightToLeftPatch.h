#pragma once

#include <QByteArray>

namespace zoz::platform::xlsx {

// Marks every worksheet of an xlsx file right to left: the first sheet view of each sheet part
// gets rightToLeft="1" (a sheet without a view gets one). Only the sheet parts it changes are
// written anew (through XlsxPatch): every other entry keeps its compressed bytes, folder entries
// are dropped, entry names are never used as paths. Never fails: on any error the bytes come
// back unchanged and the reason goes to the log.
QByteArray enforceRightToLeft(const QByteArray &xlsx);

// The patch of one sheet part's text; unchanged when it is right to left already or has no view.
QString rightToLeftSheetXml(const QString &xml);

} // namespace zoz::platform::xlsx
