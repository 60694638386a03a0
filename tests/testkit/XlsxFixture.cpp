#include "testkit/XlsxFixture.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace zoz::testkit {

QByteArray makeXlsx(const QList<FixtureSheet> &sheets)
{
    return makeXlsx(sheets, {});
}

QByteArray makeXlsx(const QList<FixtureSheet> &sheets, const QList<FixtureBlank> &blanks)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("fixture.xlsx")).toUtf8();
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format *blankFormat = workbook_add_format(wb);
    format_set_bold(blankFormat);
    for (int index = 0; index < sheets.size(); ++index) {
        const FixtureSheet &s = sheets.at(index);
        const QByteArray name = s.name.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
        for (const FixtureBlank &blank : blanks) {
            if (blank.sheet != index)
                continue;
            if (blank.column < 0)
                worksheet_set_row(ws, lxw_row_t(blank.row), LXW_DEF_ROW_HEIGHT, blankFormat);
            else
                worksheet_write_blank(ws, lxw_row_t(blank.row), lxw_col_t(blank.column), blankFormat);
        }
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant &v = s.rows[r][c];
                if (!v.isValid() || v.isNull())
                    continue;
                switch (v.typeId()) {
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, dateFormat);
                    break;
                }
                case QMetaType::Bool:
                    worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Double:
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                    break;
                default: {
                    const QByteArray text = v.toString().toUtf8();
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
                }
                }
            }
        }
    }
    workbook_close(wb);
    QFile f(QString::fromUtf8(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace zoz::testkit
