/*
 * Checks how a class list becomes student rows, from single cells up to whole files. The smaller
 * tests take the steps apart: cellText cleans a value, headerKey folds a header, normalizeDate and
 * parseGender read one field, and mapRows finds the columns and builds the rows. The later ones
 * pass xlsx or CSV bytes to parse and read, and also compare the French warnings and errors word
 * for word. Most tests come in pairs, where a function ending in _data supplies the rows and its
 * namesake runs once per row. One test swaps the global log sink to count the messages of failed
 * reads.
 */
#include "domain/massar/ListHeaders.h"
#include "domain/massar/StudentFileParser.h"
#include "platform/Log.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QLocale>
#include <QTest>

using namespace zoz::massar;
using zoz::testkit::makeXlsx;

namespace {

// The defaults describe a student of whom the list gives a number and a name: gender "M", no code,
// no birth date. mapsLayouts does not compare genderRead, so its rows leave it false even where a
// gender column was read; readsCsvFiles compares whole rows and sets it.
StudentListRow row(const QString &numero, const QString &name, const QString &gender = QStringLiteral("M"),
                   std::optional<QString> code = std::nullopt, std::optional<QString> birth = std::nullopt,
                   bool genderRead = false)
{
    StudentListRow r;
    r.numero = numero;
    r.name = name;
    r.gender = gender;
    r.genderRead = genderRead;
    r.massarCode = code;
    r.birthDate = birth;
    return r;
}

// Takes a plain char pointer, so it also serves the loops over words in genders_data, where
// QStringLiteral cannot be used because it needs a literal.
QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A header and 45 students, the shape of a class list.
QList<QVariantList> classList()
{
    QList<QVariantList> rows{{QStringLiteral("N°"), QStringLiteral("Nom et prénom")}};
    for (int i = 1; i <= 45; ++i)
        rows.append({i, QStringLiteral("Élève %1").arg(i)});
    return rows;
}

QString classListCsv()
{
    QString text = QStringLiteral("N°;Nom et prénom\r\n");
    // arg() replaces both %1 markers at once, giving "2;Élève 2" for i = 2. The lines match
    // classList(), so the CSV and workbook tests expect the same 45 students.
    for (int i = 1; i <= 45; ++i)
        text += QStringLiteral("%1;Élève %1\r\n").arg(i);
    return text;
}

QByteArray utf16(const QString &text, bool littleEndian)
{
    // The byte order mark comes first and tells the reader which of the two byte orders follows.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        // Each UTF-16 unit is split by hand, so the result does not depend on the machine's own
        // byte order. É is U+00C9: C9 00 in little-endian, 00 C9 in big-endian.
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi);
        out.append(littleEndian ? hi : lo);
    }
    return out;
}

} // namespace

using Rows = QList<QStringList>;
using Students = QList<StudentListRow>;
Q_DECLARE_METATYPE(Students)

class TestStudentFileParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each data row gives the cells of a list as text and the students expected from it. The
    // expected rows also fix the numbering: without a number column, students are counted from 1.
    void mapsLayouts_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Students>("expected");

        // The two title lines are skipped and the third line is the header. Family name and given
        // name are joined with one blank, and 12/03/2009 is read day first, as 2009-03-12.
        QTest::newRow("Massar export below title rows")
            << Rows{{str("المملكة المغربية")},
                    {str("لائحة التلاميذ")},
                    {str("رقم التلميذ"), str("النسب"), str("الإسم"), str("النوع"), str("تاريخ الازدياد"),
                     str("مكان الازدياد")},
                    {QStringLiteral("J130045678"), str("العلوي"), str("سارة"), str("أنثى"),
                     QStringLiteral("2008-05-12"), str("فاس")},
                    {QStringLiteral("J130045679"), str("بناني"), str("يوسف"), str("ذكر"),
                     QStringLiteral("12/03/2009"), str("مكناس")}}
            << Students{row(QStringLiteral("1"), str("العلوي سارة"), QStringLiteral("F"),
                            QStringLiteral("J130045678"), QStringLiteral("2008-05-12")),
                        row(QStringLiteral("2"), str("بناني يوسف"), QStringLiteral("M"),
                            QStringLiteral("J130045679"), QStringLiteral("2009-03-12"))};

        Rows deep;
        for (int i = 0; i < 25; ++i)
            deep.append({QStringLiteral("titre %1").arg(i)});
        // The real header is at index 25, the 26th line. The one expected student shows that this
        // line must not turn into a student itself.
        deep.append({QStringLiteral("N°"), QStringLiteral("Nom et prénom")});
        deep.append({QStringLiteral("1"), QStringLiteral("Amine Idrissi")});
        // Row 0 is then the header; rows holding one cell have no second column, so no name.
        QTest::newRow("header below row 25")
            << deep << Students{row(QStringLiteral("1"), QStringLiteral("Amine Idrissi"))};

        // "Nom" and "Prénom" are two columns joined into the name; neither is a number or a code.
        QTest::newRow("French Nom Prénom Date de naissance")
            << Rows{{QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("Date de naissance")},
                    {QStringLiteral("Alami"), QStringLiteral("Hind"), QStringLiteral("01/02/2008")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Alami Hind"), QStringLiteral("M"),
                            std::nullopt, QStringLiteral("2008-02-01"))};
        // The number "4" is kept although the student is the first in the list, and "Féminin"
        // gives "F".
        QTest::newRow("French NOM PRÉNOM with a Massar code")
            << Rows{{QStringLiteral("N°"), QStringLiteral("Code Massar"), QStringLiteral("NOM"),
                     QStringLiteral("PRÉNOM"), QStringLiteral("Sexe")},
                    {QStringLiteral("4"), QStringLiteral("J130045678"), QStringLiteral("Alami"),
                     QStringLiteral("Hind"), QStringLiteral("Féminin")}}
            << Students{row(QStringLiteral("4"), QStringLiteral("Alami Hind"), QStringLiteral("F"),
                            QStringLiteral("J130045678"))};

        // The place column, in any letter case, neither takes the date column nor is a code.
        QTest::newRow("Lieu de naissance right of the date")
            << Rows{{QStringLiteral("Nom et prénom"), QStringLiteral("Date de naissance"),
                     QStringLiteral("Lieu de naissance")},
                    {QStringLiteral("Karim Tazi"), QStringLiteral("2008-05-12"), QStringLiteral("Rabat")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Karim Tazi"), QStringLiteral("M"),
                            std::nullopt, QStringLiteral("2008-05-12"))};
        // Both headers contain "de naissance" and the place now comes first. A search that stopped
        // at that phrase would take "Rabat" for the birth date.
        QTest::newRow("Lieu de naissance left of the date")
            << Rows{{QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("Lieu de naissance"),
                     QStringLiteral("Date de naissance")},
                    {QStringLiteral("Tazi"), QStringLiteral("Karim"), QStringLiteral("Rabat"),
                     QStringLiteral("12/05/2008")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Tazi Karim"), QStringLiteral("M"),
                            std::nullopt, QStringLiteral("2008-05-12"))};

        // The dash gives no code, "Nomane" is a name although it begins with "nom", and both date
        // forms occur in one column: 03/04/2009 is 3 April, while 2008-05-12 is already in the
        // stored form.
        QTest::newRow("French list with a place of birth, Nomane and a dash code")
            << Rows{{QStringLiteral("Code Massar"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                     QStringLiteral("Date de naissance"), QStringLiteral("Lieu de naissance")},
                    {QStringLiteral("-"), QStringLiteral("Nomane"), QStringLiteral("Yassine"),
                     QStringLiteral("03/04/2009"), QStringLiteral("Salé")},
                    {QStringLiteral("J130045678"), str("العلوي"), str("سارة"), QStringLiteral("2008-05-12"),
                     str("فاس")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Nomane Yassine"), QStringLiteral("M"),
                            std::nullopt, QStringLiteral("2009-04-03")),
                        row(QStringLiteral("2"), str("العلوي سارة"), QStringLiteral("M"),
                            QStringLiteral("J130045678"), QStringLiteral("2008-05-12"))};
        // "Identifiant" is not named as a code anywhere else in these lists; the column is
        // recognised by the value K12345678 in the first student's row.
        QTest::newRow("code found in the first data row")
            << Rows{{QStringLiteral("Nom et prénom"), QStringLiteral("Sexe"), QStringLiteral("Identifiant")},
                    {QStringLiteral("Salma Berrada"), QStringLiteral("F"), QStringLiteral("K12345678")},
                    {QStringLiteral("Omar Kettani"), QStringLiteral("Garçon"), QStringLiteral("K87654321")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Salma Berrada"), QStringLiteral("F"),
                            QStringLiteral("K12345678")),
                        row(QStringLiteral("2"), QStringLiteral("Omar Kettani"), QStringLiteral("M"),
                            QStringLiteral("K87654321"))};

        // The counterpart of the case above: the first student's row holds "ok", so the column is
        // not taken for codes and K87654321 further down is ignored.
        QTest::newRow("no code cell in the first data row")
            << Rows{{QStringLiteral("Nom et prénom"), QStringLiteral("Remarque")},
                    {QStringLiteral("Salma Berrada"), QStringLiteral("ok")},
                    {QStringLiteral("Omar Kettani"), QStringLiteral("K87654321")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Salma Berrada")),
                        row(QStringLiteral("2"), QStringLiteral("Omar Kettani"))};

        // Header and total lines go by whole words: names that begin with "nom" are students. The
        // no-code marks give no code, and a text is stored as read.
        QTest::newRow("repeated headers, empty names, null and dash codes")
            << Rows{{QStringLiteral("Code Massar"), QStringLiteral("Nom et prénom")},
                    {QStringLiteral("NULL"), QStringLiteral("Nomane Saidi")},
                    {QStringLiteral("null"), QStringLiteral("Ali Saidi")},
                    {QStringLiteral("A1"), QString()},
                    {QStringLiteral("-"), QStringLiteral("Sara Saidi")},
                    {QStringLiteral("Code Massar"), QStringLiteral("Nom et prénom")},
                    {QStringLiteral("J1"), QStringLiteral("Benomar Nom")},
                    {QString(), QStringLiteral("NOM")},
                    {QString(), QStringLiteral("Total : 4")},
                    {QString(), str("توقيع الأستاذ")},
                    {QString(), QStringLiteral("=HYPERLINK(\"x\")")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Nomane Saidi")),
                        row(QStringLiteral("2"), QStringLiteral("Ali Saidi")),
                        row(QStringLiteral("3"), QStringLiteral("Sara Saidi")),
                        row(QStringLiteral("4"), QStringLiteral("Benomar Nom"), QStringLiteral("M"),
                            QStringLiteral("J1")),
                        row(QStringLiteral("5"), QStringLiteral("=HYPERLINK(\"x\")"))};
        // The repeated header is spread over two name columns, so it has to be recognised from
        // both parts. It takes no number either: J2 becomes student 2. A blank given name leaves
        // the family name without a trailing blank.
        QTest::newRow("Arabic header repeated in halves")
            << Rows{{str("رقم التلميذ"), str("النسب"), str("الإسم")},
                    {QStringLiteral("J1"), str("نعمان"), str("سارة")},
                    {str("رقم التلميذ"), str("النسب"), str("الإسم")},
                    {QStringLiteral("J2"), str("بناني"), QString()}}
            << Students{
                   row(QStringLiteral("1"), str("نعمان سارة"), QStringLiteral("M"), QStringLiteral("J1")),
                   row(QStringLiteral("2"), str("بناني"), QStringLiteral("M"), QStringLiteral("J2"))};

        // "no" is a number only as a whole word; a title line naming a name or a date is no header.
        QTest::newRow("No column and a title line above")
            << Rows{{QStringLiteral("Nom de l'établissement : Lycée Ibn Sina")},
                    {QStringLiteral("Date : 12/09/2024"), QString(), QStringLiteral("Code 12345")},
                    {QStringLiteral("No."), QStringLiteral("NOM"), QStringLiteral("PRENOM"),
                     QStringLiteral("Date de naissance")},
                    {QStringLiteral("3"), QStringLiteral("Tazi"), QStringLiteral("Karim"),
                     QStringLiteral("12/05/2008")}}
            << Students{row(QStringLiteral("3"), QStringLiteral("Tazi Karim"), QStringLiteral("M"),
                            std::nullopt, QStringLiteral("2008-05-12"))};
        // A list of a single column is enough when its header names the students. The title
        // "Liste" above it has one cell too, so the cell count cannot tell the two apart.
        QTest::newRow("a name header alone")
            << Rows{{QStringLiteral("Liste")},
                    {QStringLiteral("Nom et prénom")},
                    {QStringLiteral("Amine Idrissi")}}
            << Students{row(QStringLiteral("1"), QStringLiteral("Amine Idrissi"))};

        // A blank number is filled with the student's position in the list, 2 here, and not by
        // counting on from the 7 above.
        QTest::newRow("order numbers as written")
            << Rows{{QStringLiteral("N°"), QStringLiteral("Nom et prénom")},
                    {QStringLiteral("7"), QStringLiteral("A B")},
                    {QString(), QStringLiteral("C D")}}
            << Students{row(QStringLiteral("7"), QStringLiteral("A B")),
                        row(QStringLiteral("2"), QStringLiteral("C D"))};
    }
    void mapsLayouts()
    {
        QFETCH(Rows, rows);
        QFETCH(Students, expected);
        QList<QStringList> texts;
        for (const QStringList &r : rows) {
            QStringList t;
            // The cells pass through cellText first, so mapRows works on cleaned text, and the
            // marks for "no code" have to survive that step.
            for (const QString &c : r)
                t.append(StudentFileParser::cellText(QVariant(c)));
            texts.append(t);
        }
        const Students got = StudentFileParser::mapRows(texts);
        // The common part is compared before the sizes, so a wrong field is reported by its value
        // and not hidden behind a size mismatch. qMin keeps both indexes in range.
        for (int i = 0; i < qMin(got.size(), expected.size()); ++i) {
            QCOMPARE(got[i].name, expected[i].name);
            QCOMPARE(got[i].numero, expected[i].numero);
            QCOMPARE(got[i].gender, expected[i].gender);
            QCOMPARE(got[i].massarCode, expected[i].massarCode);
            QCOMPARE(got[i].birthDate, expected[i].birthDate);
        }
        QCOMPARE(got.size(), expected.size());
    }

    void cellTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QVariant() << QString();
        // Whole and decimal numbers arrive as different types: 7 as qlonglong gives "7", while the
        // double 12.0 keeps its point. The semicolon case of readsCsvFiles relies on the same
        // difference.
        QTest::newRow("csv whole") << QVariant(qlonglong(7)) << QStringLiteral("7");
        QTest::newRow("csv decimal keeps point") << QVariant(12.0) << QStringLiteral("12.0");
        // The right-to-left mark, the no-break space and the byte order mark are invisible in a
        // sheet but would make two equal names differ.
        QTest::newRow("marks removed") << QVariant(str("\u200F محمد\u00A0\uFEFF")) << str("محمد");
        // Imported text is stored as read; the writers neutralise formulas.
        QTest::newRow("formula as read") << QVariant(QStringLiteral("=1+1")) << QStringLiteral("=1+1");
        QTest::newRow("at as read") << QVariant(QStringLiteral("@cmd")) << QStringLiteral("@cmd");
        // The dash stays here because cellText does not know the column. That it means "no code"
        // is decided later, in mapRows.
        QTest::newRow("dash as read") << QVariant(QStringLiteral("-")) << QStringLiteral("-");
        QTest::newRow("control characters removed")
            << QVariant(QStringLiteral("Sa\x01ra\x7F")) << QStringLiteral("Sara");
        QTest::newRow("tag removed") << QVariant(QStringLiteral("<b>Sara</b>")) << QStringLiteral("Sara");
        // 300 characters go in and the first 255 remain.
        QTest::newRow("long cut") << QVariant(QString(300, u'x')) << QString(255, u'x');
        QTest::newRow("wrapped value")
            << QVariant(QStringLiteral("TextCellValue(abc)")) << QStringLiteral("abc");
        // The wrapper ends at the last bracket of the text. Stopping at the first one would return
        // "a(b".
        QTest::newRow("wrapped brackets")
            << QVariant(QStringLiteral("TextCellValue(a(b))")) << QStringLiteral("a(b)");
        QTest::newRow("wrapped empty") << QVariant(QStringLiteral("NumberCellValue()")) << QString();
        // This case and the two after it mark the limits of unwrapping: a type name must stand
        // before CellValue, it holds no blank, and the closing bracket is the last character.
        // Otherwise the text is kept whole.
        QTest::newRow("no type name")
            << QVariant(QStringLiteral("CellValue(abc)")) << QStringLiteral("CellValue(abc)");
        QTest::newRow("blank in the name")
            << QVariant(QStringLiteral("Text CellValue(abc)")) << QStringLiteral("Text CellValue(abc)");
        QTest::newRow("text after the bracket")
            << QVariant(QStringLiteral("TextCellValue(abc)x")) << QStringLiteral("TextCellValue(abc)x");
    }

    // Case, accents, Arabic hamza and madda carriers and blanks fold away; other letters stay.
    void headerKeys_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("key");
        // Outer blanks go and inner runs shrink to one, while the apostrophe stays, so a key can
        // still be compared word by word.
        QTest::newRow("latin accents") << str("  Prénom   de l'Élève ") << str("prenom de l'eleve");
        QTest::newRow("alef forms") << str("الإسم") << str("الاسم");
        // Ta marbuta also becomes ha here, which makes the two common spellings of such a word
        // share one key.
        QTest::newRow("waw and ya with hamza") << str("مؤسسة ئ") << str("موسسه ي");
        // The vowel signs and the doubling sign are dropped together with the invisible direction
        // mark; the letters under them stay.
        QTest::newRow("marks and ta marbuta") << str("\u200Fالنَّوْع المدرسة") << str("النوع المدرسه");
        QTest::newRow("ascii") << str("CODE Massar") << str("code massar");
    }
    void headerKeys()
    {
        QFETCH(QString, cell);
        QFETCH(QString, key);
        QCOMPARE(headerKey(cell), key);
    }
    void cellTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(StudentFileParser::cellText(value), text);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // empty: none
        // Most forms below describe this same day, so a failing row points at the form and not at
        // the date.
        const QString d = QStringLiteral("2008-05-12");
        QTest::newRow("d/m/y") << QStringLiteral("12/05/2008") << d;
        QTest::newRow("d.m.y short") << QStringLiteral("12.5.2008") << d;
        QTest::newRow("y/m/d") << QStringLiteral("2008/5/12") << d;
        QTest::newRow("iso") << QStringLiteral("2008-05-12") << d;
        QTest::newRow("basic iso") << QStringLiteral("20080512") << d;
        QTest::newRow("with time") << QStringLiteral("2008-05-12T00:00:00.000") << d;
        // A spreadsheet serial counts days from 30 December 1899. 39580 is 12 May 2008: 39448 is 1
        // January 2008, and 132 days later is 12 May.
        QTest::newRow("serial") << QStringLiteral("39580") << d;
        // Both bounds, 25000 and 55000, still count as dates; one step outside gives none. The
        // range keeps other plain numbers from being read as birth dates.
        QTest::newRow("serial lower bound") << QStringLiteral("25000") << QStringLiteral("1968-06-11");
        QTest::newRow("serial upper bound") << QStringLiteral("55000") << QStringLiteral("2050-07-31");
        QTest::newRow("below the serials") << QStringLiteral("24999") << QString();
        QTest::newRow("above the serials") << QStringLiteral("55001") << QString();
        QTest::newRow("d-m-y") << QStringLiteral("12-05-2008") << d;
        QTest::newRow("mixed separators") << QStringLiteral("12/05.2008") << d;
        QTest::newRow("day zero") << QStringLiteral("00/05/2008") << QString();
        QTest::newRow("a letter in the day") << QStringLiteral("1a/05/2008") << QString();
        QTest::newRow("y.m.d") << QStringLiteral("2008.05.12") << d;
        QTest::newRow("with a blank and time") << QStringLiteral("12/05/2008 08:30") << d;
        QTest::newRow("null") << QStringLiteral("null") << QString();
        QTest::newRow("arabic digits") << str("١٢/٠٥/٢٠٠٨") << d;
        // A two-digit year gives no date, because the century would have to be guessed.
        QTest::newRow("two-digit year") << QStringLiteral("12/05/08") << QString();
        // The day comes first and the parts are not swapped to rescue a value: 13 is no month, so
        // there is no date.
        QTest::newRow("month first") << QStringLiteral("05/13/2008") << QString();
        // The lower serial bound falls in 1968, but written dates and serials alike may lie before
        // 1970.
        QTest::newRow("before 1970") << QStringLiteral("1969-05-12") << QStringLiteral("1969-05-12");
        // A day that does not exist is no date, whatever the order of its parts.
        QTest::newRow("30 February, iso") << QStringLiteral("2008-02-30") << QString();
        QTest::newRow("31 February, d/m/y") << QStringLiteral("31/02/2008") << QString();
        QTest::newRow("29 February of a common year") << QStringLiteral("2009-02-29") << QString();
        QTest::newRow("30 February, basic iso") << QStringLiteral("20080230") << QString();
        QTest::newRow("29 February of a leap year")
            << QStringLiteral("29/02/2008") << QStringLiteral("2008-02-29");
        QTest::newRow("no digit") << QStringLiteral("inconnue") << QString();
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
    }
    void dates()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const auto got = StudentFileParser::normalizeDate(input);
        // A missing date is compared as an empty string, the way the data rows write "none".
        QCOMPARE(got.value_or(QString()), expected);
    }

    void genders_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("gender");
        for (const char *girl :
             {"Fille", "F", "أنثى", "بنت", "female", "Féminin", "féminin", "Femme", "FILLE"})
            QTest::newRow(girl) << str(girl) << QStringLiteral("F");
        // Any word here, and a blank cell as well, gives "M". The blank one gets the row name
        // "empty", since a test row needs a name to be found in the output.
        for (const char *boy : {"ذكر", "M", "Garçon", "Masculin", ""})
            QTest::newRow(*boy ? boy : "empty") << str(boy) << QStringLiteral("M");
    }
    void genders()
    {
        QFETCH(QString, input);
        QFETCH(QString, gender);
        QCOMPARE(StudentFileParser::parseGender(input), gender);
    }

    void readsAWorkbookFromItsFirstSheetWithStudents()
    {
        // The first sheet holds a title and no students, so the reader must go on to TC1. TC2 has
        // a student too, but reading stops at the first list: two rows are expected, not three.
        const QByteArray bytes = makeXlsx(
            {{QStringLiteral("Notes"), {{QStringLiteral("Liste de la classe")}}},
             {QStringLiteral("TC1"),
              {{str("رقم التلميذ"), str("النسب"), str("الإسم"), str("النوع"), str("تاريخ الازدياد")},
               {QStringLiteral("J1300456"), str("العلوي"), str("سارة"), str("أنثى"), QDate(2008, 5, 12)},
               {QStringLiteral("J1300457"), str("بناني"), str("يوسف"), str("ذكر"), 39580}}},
             {QStringLiteral("TC2"), {{QStringLiteral("Nom et prénom")}, {QStringLiteral("Autre classe")}}}});
        // The extension is in capitals, so the file type must be recognised whatever the letter
        // case.
        const Students got = StudentFileParser::parse(bytes, QStringLiteral("liste.XLSX"));
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].name, str("العلوي سارة"));
        QCOMPARE(got[0].birthDate, std::optional<QString>(QStringLiteral("2008-05-12")));
        // This date was written as the bare number 39580 and the one above as a date cell; both
        // must end in the same text.
        QCOMPARE(got[1].birthDate, std::optional<QString>(QStringLiteral("2008-05-12")));
        QCOMPARE(got[1].massarCode, std::optional<QString>(QStringLiteral("J1300457")));
    }

    void damagedWorkbookGivesNothing()
    {
        QStringList log;
        // The sink is global and the lambda holds the local list by reference, so it is taken off
        // again below before the list goes away.
        zoz::platform::Log::setSink([&](const QString &l) { log.append(l); });
        QByteArray bytes =
            makeXlsx({{QStringLiteral("S"), {{QStringLiteral("Nom et prénom")}, {QStringLiteral("A")}}}});
        // A zip archive keeps its directory at the end, so cutting the last 200 bytes leaves an
        // archive that cannot be opened although its beginning is intact.
        bytes.truncate(bytes.size() - 200);
        QVERIFY(StudentFileParser::parse(bytes, QStringLiteral("liste.xlsx")).isEmpty());
        QVERIFY(StudentFileParser::parse(QByteArray("\xD0\xCF\x11\xE0", 4), QStringLiteral("ancienne.xls"))
                    .isEmpty());
        zoz::platform::Log::setSink(nullptr);
        // One line for each of the two failed files. parse itself returns just an empty list, so
        // the log is where the failure shows.
        QCOMPARE(log.filter(QStringLiteral("Error decoding Excel file: ")).size(), 2);
    }

    // A list read with doubts says so; one that cannot be read says why.
    void tellsTheTeacher_data()
    {
        // An empty error means the list was read. lastName is compared when students are expected,
        // and it shows that reading went on to the end of the file.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("students");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("error");
        const QString csv = QStringLiteral("liste.csv");
        const QString xlsx = QStringLiteral("liste.xlsx");
        const QString last = QStringLiteral("Élève 45");
        QTest::newRow("csv read as written")
            << csv << classListCsv().toUtf8() << 45 << last << QStringList{} << QString();
        QString quoted = classListCsv();
        quoted.replace(QStringLiteral("\n2;Élève 2\r"), QStringLiteral("\n2;\"Élève 2\r"));
        QTest::newRow("unbalanced quote on line 3")
            << csv << quoted.toUtf8() << 45 << last
            << QStringList{str(
                   "⚠️ Ligne 3 : un guillemet n'est pas refermé. La ligne a été lue telle quelle, "
                   "vérifiez-la.")}
            << QString();
        QString twice = quoted;
        twice.replace(QStringLiteral("\n22;Élève 22\r"), QStringLiteral("\n22;\"Élève 22\r"));
        QTest::newRow("stray quotes on lines 3 and 23")
            << csv << twice.toUtf8() << 45 << last
            << QStringList{str(
                   "⚠️ Lignes 3, 23 : un guillemet n'est pas refermé. Ces lignes ont été lues telles "
                   "quelles, vérifiez-les.")}
            << QString();
        // The byte order mark settles the encoding, so nothing was guessed and no warning is due.
        QTest::newRow("UTF-16 little-endian")
            << csv << utf16(classListCsv(), true) << 45 << last << QStringList{} << QString();
        QTest::newRow("UTF-16 big-endian")
            << csv << utf16(classListCsv(), false) << 45 << last << QStringList{} << QString();
        // In Latin-1, É is the single byte C9, which cannot be followed by a plain letter in
        // UTF-8. The file is still read in full, but the teacher is told that the encoding was a
        // guess.
        QTest::newRow("Latin-1 guessed")
            << csv << classListCsv().toLatin1() << 45 << last
            << QStringList{str(
                   "⚠️ Encodage du fichier deviné (Latin-1) : vérifiez les accents des noms.")}
            << QString();
        // Index 16383 is XFD, the last column of a sheet. The cell has a style and no value, so it
        // must not trip the column limit that the case of the wide list runs into.
        QTest::newRow("styled blank at XFD2")
            << xlsx << makeXlsx({{QStringLiteral("Liste"), classList()}}, {{0, 1, 16383}}) << 45 << last
            << QStringList{} << QString();
        // The row at index 300000 has no cell with a value, so it does not count against the 5 000
        // lines either.
        QTest::newRow("formatted empty row past the row limit")
            << xlsx << makeXlsx({{QStringLiteral("Liste"), classList()}}, {{0, 300000, -1}}) << 45 << last
            << QStringList{} << QString();
        QList<QVariantList> far = classList();
        // Empty rows fill the gap, and the one appended after them has values at index 250000. The
        // list is then refused as a whole: no student is returned, although the first 45 lie
        // within the limit.
        far.resize(250000);
        far.append({QStringLiteral("fin"), QStringLiteral("Note")});
        QTest::newRow("workbook past the row limit")
            << xlsx << makeXlsx({{QStringLiteral("Liste"), far}}) << 0 << QString() << QStringList{}
            << str("❌ Fichier trop volumineux : la liste des élèves n'a pas pu être lue. "
                   "La feuille « Liste » dépasse 5 000 lignes : le classeur n'a pas été lu.");
        QList<QVariantList> wide = classList();
        // Row 4 grows to 3000 cells and the text goes into the last, beyond column 2 048. Here too
        // a value past the limit refuses the workbook, not just the cell.
        wide[3].resize(3000);
        wide[3].last() = QStringLiteral("note");
        QTest::newRow("value past the column limit")
            << xlsx << makeXlsx({{QStringLiteral("Liste"), wide}}) << 0 << QString() << QStringList{}
            << str("❌ Fichier trop volumineux : la liste des élèves n'a pas pu être lue. "
                   "La feuille « Liste » a des valeurs au-delà de la colonne 2 048 : le classeur n'a pas été "
                   "lu.");
        // The title line holds no semicolon, so the separator cannot be judged from the first line
        // alone.
        QTest::newRow("one-cell title line above a semicolon header")
            << csv << (QStringLiteral("Liste de la classe TC-1\r\n") + classListCsv()).toUtf8() << 45 << last
            << QStringList{} << QString();
        // A doubtful gender does not cost the student a place: all four rows are kept, and one
        // warning gives the count.
        QTest::newRow("genders not recognised")
            << csv
            << str("Nom;Prénom;Sexe\nAlami;Hind;Féminin\nTazi;Ali;X\nIdrissi;Sara;\nBerrada;Salma;Fém.\n")
                   .toUtf8()
            << 4 << QStringLiteral("Berrada Salma")
            << QStringList{str(
                   "⚠️ 2 genres non reconnus : ces élèves ont été enregistrés comme garçons, "
                   "vérifiez-les.")}
            << QString();
        // One case takes the singular wording, so singular and plural are separate texts to keep
        // in step.
        QTest::newRow("one gender not recognised")
            << csv << str("Nom;Prénom;Sexe\nAlami;Hind;Femme\nTazi;Ali;?\n").toUtf8() << 2
            << QStringLiteral("Tazi Ali")
            << QStringList{str(
                   "⚠️ 1 genre non reconnu : l'élève a été enregistré comme garçon, vérifiez-le.")}
            << QString();
        // The students stay in the list without a date, and the warning quotes each name with the
        // value as written, so the teacher can find the cell.
        QTest::newRow("impossible birth dates")
            << csv
            << str("Nom et prénom;Date de naissance\nA B;31/02/2008\nC D;2008-05-12\nE F;2009-02-29\n")
                   .toUtf8()
            << 3 << QStringLiteral("E F")
            << QStringList{str(
                   "⚠️ 2 dates de naissance impossibles, non enregistrées : A B (« 31/02/2008 »), "
                   "E F (« 2009-02-29 »).")}
            << QString();
        // The list inside is the same readable one as above; the 10001 added entries alone must
        // lead to the refusal.
        QTest::newRow("archive of too many entries")
            << xlsx
            << zoz::testkit::withPaddingEntries(makeXlsx({{QStringLiteral("Liste"), classList()}}), 10001)
            << 0 << QString() << QStringList{}
            << str("❌ Fichier trop volumineux : la liste des élèves n'a pas pu être lue. "
                   "Le classeur est trop volumineux une fois décompressé : il n'a pas été lu.");
        // The signature bytes of the older format followed by zeros: the answer is how to save the
        // file again, not a general reading error.
        QTest::newRow("legacy xls")
            << QStringLiteral("ancienne.xls")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0') << 0 << QString()
            << QStringList{}
            << str("❌ Format .xls non pris en charge : enregistrez le fichier au format .xlsx "
                   "(Excel 2007 ou plus récent), puis choisissez-le à nouveau.");
    }
    void tellsTheTeacher()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, students);
        QFETCH(QString, lastName);
        QFETCH(QStringList, warnings);
        QFETCH(QString, error);
        const StudentListRead read = StudentFileParser::read(bytes, fileName);
        QCOMPARE(read.rows.size(), students);
        // last() must not be called on an empty list, which is what the refused files give.
        if (students > 0)
            QCOMPARE(read.rows.last().name, lastName);
        QCOMPARE(read.warnings, warnings);
        QCOMPARE(read.error.value_or(QString()), error);
        // parse must give the same rows as read for the same bytes, so callers may use either;
        // read adds the warnings and the error.
        QCOMPARE(StudentFileParser::parse(bytes, fileName), read.rows);
    }

    void readsCsvFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Students>("expected");
        // "007" is read as a whole number and becomes "7", while "12.0" keeps its point. The byte
        // order mark must be gone before the quotes are read, or the first header would not begin
        // with one.
        QTest::newRow("semicolons with BOM")
            << QByteArray("\xEF\xBB\xBF\"N\xC2\xB0\";\"Nom et pr\xC3\xA9nom\";Sexe\r\n007;Sara "
                          "Alaoui;Fille\r\n12.0;Ali Tazi;M\r\n")
            << Students{
                   row(QStringLiteral("7"), QStringLiteral("Sara Alaoui"), QStringLiteral("F"), {}, {}, true),
                   row(QStringLiteral("12.0"), QStringLiteral("Ali Tazi"), QStringLiteral("M"), {}, {},
                       true)};
        // There is no number column, so the students are counted. Ali's gender cell is blank: he
        // gets "M", but genderRead stays false, unlike a gender that was written down.
        QTest::newRow("commas") << QByteArray("Nom et prenom,Genre\nSara Alaoui,F\nAli Tazi,\n")
                                << Students{row(QStringLiteral("1"), QStringLiteral("Sara Alaoui"),
                                                QStringLiteral("F"), {}, {}, true),
                                            row(QStringLiteral("2"), QStringLiteral("Ali Tazi"))};
        // The bytes E9 and E8 are é and è in Latin-1, in the header as well as in the name, so a
        // wrong decoding would spoil both. 03/04/2009 is 3 April.
        QTest::newRow("latin-1")
            << QByteArray("Nom et pr\xE9nom;Date de naissance\nH\xE9l\xE8ne Dupont;03/04/2009\n")
            << Students{row(QStringLiteral("1"), QStringLiteral("Hélène Dupont"), QStringLiteral("M"),
                            std::nullopt, QStringLiteral("2009-04-03"))};
    }
    void readsCsvFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Students, expected);
        // Whole rows are compared here, and the capital extension must lead to the CSV reader.
        QCOMPARE(StudentFileParser::parse(bytes, QStringLiteral("liste.CSV")), expected);
    }
};

// The class with Q_OBJECT lives in a source file, so the moc output has to be included after it
// for the test to link.
ZOZ_TEST_CLASS(TestStudentFileParser)
#include "tst_StudentFileParser.moc"
