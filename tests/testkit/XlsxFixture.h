#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace zoz::testkit {

// A small workbook written with libxlsxwriter for reader tests. A cell value is a QString
// (text), a number, a bool, a QDate (date cell) or null (no cell).
struct FixtureSheet
{
    QString name;
    QList<QVariantList> rows;
};

QByteArray makeXlsx(const QList<FixtureSheet> &sheets);

} // namespace zoz::testkit
