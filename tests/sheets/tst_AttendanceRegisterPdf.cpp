/*
 * Checks the attendance register at two levels: the cells computed for one student, and the text
 * of the finished PDF. The row tests build a small class with register1 and call the row function
 * directly, so marks, rates and absences are compared without rendering. The document test adds an
 * exempted student, writes the PDF to a temporary folder and searches its extracted text for the
 * title, columns and totals.
 */
#include "../export_kit/ExternalTools.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using reports::AttendanceRegisterRow;
using reports::OfficialSheetPdfBuilder;

namespace {

// sessions sessions (ids 100, 101, ...), one student with the given codes in order.
AttendanceRegisterData register1(int sessions, const QStringList &codes, double behaviourMax = 5)
{
    // States are kyed by student id, then by session id, so codes added by a test must use the
    // session ids given out here.
    AttendanceRegisterData data;
    data.className = QStringLiteral("TC2");
    data.level = QStringLiteral("TC");
    data.sportName = QStringLiteral("Handball");
    data.behaviourMax = behaviourMax;
    // What each code takes off the mark. P is not listed and costs nothing: eight of them leave
    // the full 5.0.
    data.deductions = {{QStringLiteral("A"), 0.5},   {QStringLiteral("R"), 0.25}, {QStringLiteral("ST"), 0.5},
                       {QStringLiteral("SD"), 0.25}, {QStringLiteral("AV"), 0.5}, {QStringLiteral("M"), 0.0}};
    // The empty number makes the first cell fall back to the student's position in the list.
    data.students.append({1, QStringLiteral("Amine"), QString(), QString(), QStringLiteral("M"), false});
    for (int i = 0; i < sessions; ++i) {
        data.sessions.append({100 + i, i + 1, QString()});
        // With fewer codes than sessions, the later sessions have no state; codes beyond the last
        // session are ignored.
        if (i < codes.size())
            data.states[1].insert(100 + i, codes.at(i));
    }
    return data;
}

} // namespace

class TestAttendanceRegisterPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The mark is the maximum less the deductions of the shown sessions. In the fourteen-session
    // row, the two A codes lie past the twelfth column, so the mark stays 5.0 and the absences 0.
    void row_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<double>("behaviourMax");
        QTest::addColumn<QStringList>("tail"); // S9 .. S12, Abs., Taux, Note
        // Only eight sessions exist, so S9 to S12 show a dash, and the rate is 8 of 8.
        QTest::newRow("eight sessions")
            << 8 << QStringList(8, "P") << 5.0 << QStringList{"-", "-", "-", "-", "0", "100%", "5.0"};
        // The 13th and 14th sessions are neither shown nor counted.
        QTest::newRow("fourteen sessions") << 14
                                           << (QStringList(12, "P") << "A"
                                                                    << "A")
                                           << 5.0 << QStringList{"P", "P", "P", "P", "0", "100%", "5.0"};
        // 5 - 0.25 = 4.75 keeps both decimals. R is no absence but lowers the rate: 8 of 9 is
        // 88.9, shown as 89%.
        QTest::newRow("two decimals") << 9 << (QStringList(8, "P") << "R") << 5.0
                                      << QStringList{"R", "-", "-", "-", "0", "89%", "4.75"};
        // 5 - 0.5 is written 4.5, with one decimal, where the row above needs two. A counts as an
        // absence as well.
        QTest::newRow("whole tenths")
            << 9 << (QStringList(8, "P") << "A") << 5.0 << QStringList{"A", "-", "-", "-", "1", "89%", "4.5"};
        // 2 of 3 counted: 66.67 rounds to 67.
        QTest::newRow("rate rounded")
            << 3 << QStringList{"P", "SD", "M"} << 3.0 << QStringList{"-", "-", "-", "-", "0", "67%", "2.75"};
    }
    void row()
    {
        QFETCH(int, sessions);
        QFETCH(QStringList, codes);
        QFETCH(double, behaviourMax);
        const AttendanceRegisterRow line =
            OfficialSheetPdfBuilder::attendanceRegisterRow(register1(sessions, codes, behaviourMax), 0);
        // Number and name, twelve sessions, then absences, rate and mark: 2 + 12 + 3 = 17.
        QCOMPARE(line.cells.size(), 17);
        QCOMPARE(line.cells.at(0), QStringLiteral("1")); // no number: the position
        QCOMPARE(line.cells.at(1), QStringLiteral("Amine"));
        // Skips the number, the name and S1 to S8, which leaves the seven cells of the tail
        // column.
        QTEST(line.cells.mid(10), "tail");
    }

    // An exemption replaces the mark with DISP but leaves the absences counted, which the total in
    // the document relies on.
    void exemptedStudent()
    {
        AttendanceRegisterData data = register1(2, {QStringLiteral("A"), QStringLiteral("A")});
        data.students.first().isExempted = true;
        const AttendanceRegisterRow line = OfficialSheetPdfBuilder::attendanceRegisterRow(data, 0);
        QCOMPARE(line.cells.last(), QStringLiteral("DISP"));
        QCOMPARE(line.absences, 2);
        QVERIFY(!line.mark);
    }

    // The document itself: the twelve columns, the maximum in the header, the summary box's
    // figures (an exempted student counts in the total of absences, not in the mean).
    void document()
    {
        // Amine has one absence and a mark of 5 - 0.5 - 0.25 = 4.25.
        AttendanceRegisterData data =
            register1(3, {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("R")});
        data.students.append(
            {2, QStringLiteral("Salma"), QStringLiteral("2"), QString(), QStringLiteral("F"), true});
        // Two absences for the exempted student bring the total to 3, while the mean stays Amine's
        // 4.25. Her third session has no code.
        data.states[2] = {{100, QStringLiteral("A")}, {101, QStringLiteral("A")}};
        const auto document = OfficialSheetPdfBuilder::attendanceRegisterDocument(
            data,
            {QStringLiteral("M. Alami"), QStringLiteral("Lycée Ibn Sina"), QStringLiteral("Rabat"),
             QStringLiteral("2025-2026")},
            {});
        QString error;
        // Empty bytes mean that rendering failed; the error text then becomes the failure message.
        const QByteArray bytes = document->toPdf(&error);
        QVERIFY2(!bytes.isEmpty(), qPrintable(error));
        // Must live until the text has been extracted, because the folder is deleted with this
        // object.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before another reader opens the file by its path.
        file.close();
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is
        // found even where the layout wraps or spreads it.
        const QString text = normalizedExtract(pdfText(path)).simplified();
        // Keeps a copy for viewing only when the variable names a folder. QFile::copy does not
        // overwrite, so an earlier copy stays.
        if (qEnvironmentVariableIsSet("ZOZ_SHOTS"))
            QFile::copy(path, qEnvironmentVariable("ZOZ_SHOTS") + QStringLiteral("/register-unit.pdf"));
        // The fragments hold accented letters, hence fromUtf8. The missing fragment is itself the
        // failure message.
        for (const char *expected :
             {"RAPPORT D'ASSIDUITÉ & CONNAISSANCES COMPORTEMENTALES", "S12", "Note (/5)", "Amine", "Salma",
              "DISP", "Effectif : 2 | Absences Totales : 3 | Moyenne Note : 4.25 / 5",
              "LÉGENDE : P = Présent", "Professeur : M. Alami"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The date is passed in, so this name does not depend on the day of the run.
        QCOMPARE(OfficialSheetPdfBuilder::attendanceRegisterFileName(data, QDate(2026, 1, 31)),
                 QStringLiteral("Assiduite_Handball_TC2_2026-01-31.pdf"));
    }
};

ZOZ_TEST_CLASS(TestAttendanceRegisterPdf)
#include "tst_AttendanceRegisterPdf.moc"
