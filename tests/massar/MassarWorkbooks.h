#pragma once

#include "testkit/XlsxFixture.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace zoz::massartest {

// One student line of a Massar class list: code (empty: none), last and first name, gender in
// Arabic ("ذكر" or "أنثى"), birth date (null: none).
struct ListedStudent
{
    QString code;
    QString last;
    QString first;
    bool girl = false;
    QVariant birth = {};
};

struct ListedClass
{
    QString name; // the sheet's name, so the class's
    QString level;
    QList<ListedStudent> students;
};

// A Massar class-list workbook: the Arabic header block (level in C6, class in C7, year in G6),
// the table's header on row 10, then one row per student.
inline QByteArray massarWorkbook(const QList<ListedClass> &classes)
{
    QList<testkit::FixtureSheet> sheets;
    for (const ListedClass &c : classes) {
        QList<QVariantList> rows{{QString::fromUtf8("المملكة المغربية")},
                                 {QString::fromUtf8("وزارة التربية الوطنية")},
                                 {},
                                 {},
                                 {},
                                 {QString::fromUtf8("المستوى"), QVariant(), c.level, QVariant(), QVariant(),
                                  QVariant(), QStringLiteral("2024/2025")},
                                 {QString::fromUtf8("القسم"), QVariant(), c.name},
                                 {},
                                 {}};
        rows.append({QString::fromUtf8("ر.ت"), QString::fromUtf8("رقم التلميذ"), QString::fromUtf8("النسب"),
                     QString::fromUtf8("الإسم"), QString::fromUtf8("النوع"),
                     QString::fromUtf8("تاريخ الازدياد")});
        int n = 0;
        for (const ListedStudent &s : c.students)
            rows.append({++n, s.code.isEmpty() ? QVariant() : QVariant(s.code), s.last, s.first,
                         s.girl ? QString::fromUtf8("أنثى") : QString::fromUtf8("ذكر"), s.birth});
        sheets.append({c.name, rows});
    }
    return testkit::makeXlsx(sheets);
}

} // namespace zoz::massartest
