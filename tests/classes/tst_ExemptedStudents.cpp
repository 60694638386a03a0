/*
 * Qt Test cases for the list of students exempted from sports lessons, covering the list query,
 * its count, the certificate flag, certificate files, and the PDF and workbook exports. Most cases
 * fill the same fixture in a temporary profile, then compare what the queries or the notifier
 * return with rows known in advance. The notifier cases load its state first, change it through
 * awaited calls, and check the outcome in the state, the database and the files on disk. The
 * fixture also leaves the clock fixed, which the dates expected in the exports depend on.
 */
#include "classes/ClassQueries.h"
#include "classes/ExemptedListExport.h"
#include "classes/ExemptedStudentsNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExternalTools.h"
#include "platform/Clock.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace zoz;
using namespace zoz::classes;

// Qt Test runs the private slots as tests and calls init() and cleanup() around each one, and
// around each data row, so no case sees rows or files left by another. The helpers above the slots
// section are plain methods and are not run as tests.
class TestExemptedStudents : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // Looked up on every call rather than kept in a member, because init() reinitializes the
    // repositories before each test.
    data::Database &db() { return *data::DatabaseHelper::instance().database(); }
    qint64 addClass(const QString &name, const QString &level, bool archived, qint64 year)
    {
        return db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                         {QStringLiteral("level"), level},
                                                         {QStringLiteral("school_year_id"), year},
                                                         {QStringLiteral("is_archived"), archived ? 1 : 0}});
    }
    // The code is built from the name, so Zineb gets "MZineb" and distinct names give distinct
    // codes. The stored gender "M" is shown as "G" in the list, while "F" stays "F".
    qint64 addStudent(const QString &name, const QVariant &classId, bool exempted,
                      const QString &gender = QStringLiteral("M"))
    {
        return db().insert(QStringLiteral("student"),
                           {{QStringLiteral("name"), name},
                            {QStringLiteral("classroom_id"), classId},
                            {QStringLiteral("gender"), gender},
                            {QStringLiteral("massar_code"), QString(QStringLiteral("M") + name)},
                            {QStringLiteral("is_exempted"), exempted ? 1 : 0}});
    }
    // Three listed students over an archived class and a class of another year, and three that
    // are not: not exempted, without class, with a class row that is gone.
    void fillFixture()
    {
        // The clock has to be set before the active year is asked for: the June date yields the
        // earlier school year for Salma's class, the September date below the current one.
        platform::Clock::setFixed(QDateTime(QDate(2025, 6, 20), QTime(9, 0)));
        const qint64 old = addClass(QStringLiteral("2AC-3"), QStringLiteral("2AC"), false,
                                    data::DatabaseHelper::instance().getActiveSchoolYearId());
        // This time stays fixed after the fixture returns, so the exports are expected to print
        // 05/09/2025.
        platform::Clock::setFixed(QDateTime(QDate(2025, 9, 5), QTime(10, 0)));
        const qint64 year = data::DatabaseHelper::instance().getActiveSchoolYearId();
        const qint64 tc = addClass(QStringLiteral("TC-2"), QStringLiteral("TC"), false, year);
        const qint64 archived = addClass(QStringLiteral("1AC-1"), QStringLiteral("1AC"), true, year);
        addStudent(QStringLiteral("Zineb"), tc, true, QStringLiteral("F"));
        addStudent(QStringLiteral("Amine"), archived, true);
        addStudent(QStringLiteral("Salma"), old, true, QStringLiteral("F"));
        addStudent(QStringLiteral("Omar"), tc, false);
        // A null QVariant stores NULL as the class, which a foreign key accepts, unlike the
        // missing id 9999 below.
        addStudent(QStringLiteral("Sans classe"), QVariant(), true);
        // An older file may hold a student whose class row was deleted.
        db().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        addStudent(QStringLiteral("Classe disparue"), 9999, true);
        db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    }

private Q_SLOTS:
    void init()
    {
        // The profile must exist before the repositories are reinitialized, and the wait keeps a
        // test from touching the database before that has finished.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    void cleanup()
    {
        // Drops the fixed time so that it does not carry over into the next test.
        platform::Clock::setFixed({});
        m_profile.reset();
    }

    // The classes list's badge counts exactly the students the list shows.
    void listIsTheCountedSet()
    {
        fillFixture();
        // The students were inserted as Zineb, Amine, Salma, so the expected order shows that the
        // list sorts by name and numbers its rows from 1 after sorting.
        const QList<ExemptedStudentEntry> entries = exemptedStudents(db());
        QCOMPARE(exemptedStudentCount(db()), qint64(entries.size()));
        QStringList names;
        for (const ExemptedStudentEntry &e : entries)
            names.append(QString::number(e.orderNumber) + u' ' + e.name + u' ' + e.genderLetter());
        QCOMPARE(names, (QStringList{QStringLiteral("1 Amine G"), QStringLiteral("2 Salma F"),
                                     QStringLiteral("3 Zineb F")}));
    }

    void certificateFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("provided");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("null") << QVariant() << false;
        // Only a value equal to 1 counts as provided; another nonzero number such as 2 does not.
        QTest::newRow("2") << QVariant(2) << false;
    }
    void certificateFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, provided);
        QCOMPARE(ExemptedStudentEntry::readCertificateFlag(stored), provided);
    }

    // A certificate is copied into the program's folder; deleting it removes only such a copy.
    void certificateFiles()
    {
        fillFixture();
        ExemptedStudentsNotifier notifier;
        QVERIFY(testkit::await(notifier.load()));
        // The first entry is Amine, as the list is sorted by name. The id is kept because every
        // later call and query addresses the student by it.
        const qint64 id = *notifier.state().entries.first().studentId;
        // The upper-case extension is deliberate: endsWith() below is case-sensitive, so the copy
        // must have been given a lower-case ".png".
        const QString picked = m_profile->path(QStringLiteral("scan.PNG"));
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picked, "PNG"));

        QFuture<std::optional<QString>> attached = notifier.attachCertificate(id, picked);
        QVERIFY(testkit::await(attached));
        // An empty optional is the result expected of a successful attach; the future finishing is
        // not enough by itself.
        QCOMPARE(attached.result(), std::optional<QString>());
        // Read from the state without another load(), so attachCertificate() must have refreshed
        // the entry by the time its future finishes.
        const QString copy = *notifier.state().entries.first().certificatePath;
        QVERIFY(ExemptedStudentsNotifier::isOwnCertificate(copy));
        QVERIFY(QFileInfo(copy).fileName().startsWith(QStringLiteral("cert_") + QString::number(id) + u'_'));
        QVERIFY(copy.endsWith(QStringLiteral(".png")));
        // Attaching a file also has to set the stored flag, with no separate call to
        // setCertificateStatus().
        QCOMPARE(db().scalar(QStringLiteral("SELECT has_medical_certificate FROM student_medical_record "
                                            "WHERE student_id = ?"),
                             {id})
                     .toInt(),
                 1);

        QFuture<std::optional<QString>> removed = notifier.deleteCertificate(id);
        QVERIFY(testkit::await(removed));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!notifier.state().entries.first().certificatePath);

        // A stored path outside the folder (an older record) is cleared, the file left alone.
        db().execute(
            QStringLiteral("UPDATE student_medical_record SET certificate_path = ? WHERE student_id = ?"),
            {picked, id});
        QVERIFY(testkit::await(notifier.load()));
        QVERIFY(!ExemptedStudentsNotifier::isOwnCertificate(picked));
        QVERIFY(testkit::await(notifier.deleteCertificate(id)));
        QVERIFY(QFile::exists(picked));
        QVERIFY(db().scalar(QStringLiteral(
                                "SELECT certificate_path FROM student_medical_record WHERE student_id = ?"),
                            {id})
                    .isNull());
    }

    // Both files land in the export root itself and read back with the list's rows and totals.
    void exportsReadBack()
    {
        fillFixture();
        // The header is expected to print last_name before first_name, so these two values come
        // out as "Karim Bennani".
        db().insert(QStringLiteral("professor_profile"),
                    {{QStringLiteral("first_name"), QStringLiteral("Bennani")}, // "Karim Bennani" typed
                     {QStringLiteral("last_name"), QStringLiteral("Karim")},
                     {QStringLiteral("subject"), QStringLiteral("EPS")}});
        ExemptedStudentsNotifier notifier;
        QVERIFY(testkit::await(notifier.load()));
        // Entry 1 is Salma, second in name order. She alone gets the flag, without a file, which
        // gives the "1 / 3" totals and the "Oui" in her workbook row.
        QVERIFY(
            testkit::await(notifier.setCertificateStatus(*notifier.state().entries.at(1).studentId, true)));

        const exportkit::ExportResult pdf = notifier.exportPdf();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(pdf.path));
        // absolutePath() drops the file name, so equality with the root also rules out a
        // subfolder, which being inside the root would not.
        QCOMPARE(QFileInfo(pdf.path).absolutePath(),
                 QFileInfo(exportkit::ExportPaths::exportRoot()).absoluteFilePath());
        QCOMPARE(QFileInfo(pdf.path).fileName(), kExemptedListPdfName);
        // Runs of spaces and line breaks become single spaces, so the layout of the extracted text
        // cannot split an expected phrase.
        const QString text = pdfText(pdf.path).simplified();
        for (const QString &expected :
             {QStringLiteral("LISTE OFFICIELLE DES ÉLÈVES DISPENSÉS D'EPS"),
              QStringLiteral("Professeur : Karim Bennani"), QStringLiteral("Total : 3 élève(s)"),
              QStringLiteral("Code Massar"), QStringLiteral("Salma"), QStringLiteral("Total Dispensés : 3"),
              QStringLiteral("Certificats Médicaux Fournis : 1 / 3"), QStringLiteral("Édité le : 05/09/2025"),
              QStringLiteral("Page 1 sur 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));

        const exportkit::ExportResult xlsx = notifier.exportWorkbook();
        QVERIFY2(xlsx.ok(), qPrintable(xlsx.error));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(xlsx.path));
        QCOMPARE(QFileInfo(xlsx.path).absolutePath(),
                 QFileInfo(exportkit::ExportPaths::exportRoot()).absoluteFilePath());
        // The script reads the title in row 2, the subtitle in row 3, headings in row 5, the first
        // two students in rows 6 and 7, and totals in row 10. A missing sheet name raises an error
        // and fails the run. json.dumps escapes accented letters by default, so they do not depend
        // on the console's encoding.
        const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Dispensés EPS']
def fill(c):
    f = ws[c].fill
    return f.fgColor.rgb if f and f.fill_type == 'solid' else None
print(json.dumps({
  'title': ws['A2'].value, 'sub': ws['A3'].value,
  'heads': [ws.cell(5, c).value for c in range(1, 8)],
  'row6': [ws.cell(6, c).value for c in range(1, 8)],
  'row7': [ws.cell(7, c).value for c in range(1, 8)],
  'fill6': fill('A6'), 'fill7': fill('A7'),
  'total': [ws.cell(10, 1).value, ws.cell(10, 6).value],
}))
)");
        const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, xlsx.path});
        QVERIFY2(run.ok(), run.err.constData());
        // Output that is not valid JSON gives an empty object, so the comparisons below would fail
        // rather than crash on it.
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(o.value(QStringLiteral("title")).toString(),
                 QStringLiteral("LISTE OFFICIELLE DES ÉLÈVES DISPENSÉS D'EPS"));
        QVERIFY(o.value(QStringLiteral("sub"))
                    .toString()
                    .contains(QStringLiteral("Date : 05/09/2025 · Total : 3 élève(s)")));
        QCOMPARE(o.value(QStringLiteral("heads")).toArray().at(3).toString(),
                 QStringLiteral("Genre (G / F)"));
        // Array positions count from 0 while sheet columns count from 1: position 2 is the name in
        // column 3, position 6 the certificate in column 7.
        const QJsonArray row6 = o.value(QStringLiteral("row6")).toArray();
        QCOMPARE(row6.at(0).toInt(), 1);
        QCOMPARE(row6.at(2).toString(), QStringLiteral("Amine"));
        QCOMPARE(row6.at(3).toString(), QStringLiteral("G"));
        QCOMPARE(row6.at(6).toString(), QStringLiteral("Non"));
        QCOMPARE(o.value(QStringLiteral("row7")).toArray().at(6).toString(), QStringLiteral("Oui"));
        // openpyxl gives the colour as alpha, red, green, blue, so the leading FF is the alpha
        // part. fill() returns None unless the cell has a solid fill, so this also proves that the
        // second student's row is shaded.
        QCOMPARE(o.value(QStringLiteral("fill7")).toString(), QStringLiteral("FFF8FAFC"));
        const QJsonArray total = o.value(QStringLiteral("total")).toArray();
        QCOMPARE(total.at(0).toString(), QStringLiteral("Total Dispensés : 3"));
        QCOMPARE(total.at(1).toString(), QStringLiteral("Certificats : 1 / 3"));
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, the moc output has to be included after
// it.
ZOZ_TEST_CLASS(TestExemptedStudents)
#include "tst_ExemptedStudents.moc"
