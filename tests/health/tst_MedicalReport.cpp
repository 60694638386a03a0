/*
 * Builds medical sheets as PDF for made-up pupils and reads the text back from the saved files to
 * check what was printed. A test fills a StudentMedicalRecord, hands it with a pupil() to
 * MedicalReportPdf, then searches the extracted text or counts the pages. A fake launcher takes
 * the place of the system, so the tests can see which file was opened or shared and can make
 * opening fail. The printed date and the export folder depend on the fixed clock and the temporary
 * profile that init() sets up beforehand.
 */
#include "ExternalTools.h"
#include "FakeLauncher.h"
#include "domain/health/MedicalClasses.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfDocument.h"
#include "health/MedicalReportPdf.h"
#include "platform/Clock.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace zoz;
using namespace zoz::health;

namespace {

// "Féminin" and "Surpoids" are expected even from an empty record, so the pupil is what supplies
// them: the gender "F", and 64 kg at 1.60 m, a body mass index of 64 / 1.6² = 25.0. Changing the
// height or the weight can break the "empty record" row.
data::StudentRecord pupil(const QString &name)
{
    data::StudentRecord s;
    s.id = 4;
    s.name = name;
    s.gender = QStringLiteral("F");
    s.numero = QStringLiteral("12");
    s.heightCm = 160;
    s.weightKg = 64;
    s.birthDate = QStringLiteral("2010-06-15");
    return s;
}

// The values fill BodyInjury by position: zone, label, kind, note. The kind is given in lower case
// and expected in capitals, so "Genou G", "entorse" and the note "2024" are looked for as "Genou G
// [ENTORSE] : 2024".
BodyInjury injury(const QString &zone, const QString &label, const QString &kind,
                  const std::optional<QString> &note = std::nullopt)
{
    return {zone, label, kind, note};
}

} // namespace

// QtTest runs the private slots; written() is declared outside them and so stays a plain helper. A
// slot ending in _data supplies the rows for the slot of the same name, and init() and cleanup()
// run around each row.
class TestMedicalReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // Returns the path of the saved sheet, or an empty string when the export failed or the
    // launcher was not asked to open exactly that one file. QVERIFY needs a function returning
    // void, so the failure is passed on as a value for the caller to check.
    QString written(const StudentMedicalRecord &record, const data::StudentRecord &student)
    {
        FakeLauncher launcher;
        // The level comes first and the class name second: "TC" and "TCS-2" are expected as
        // "Classe : TCS-2 (TC)".
        const exportkit::ExportResult r = MedicalReportPdf::buildAndSave(
            QStringLiteral("TC"), QStringLiteral("TCS-2"), record, student, launcher);
        if (!r.ok() || launcher.opened != QStringList{r.path})
            return {};
        return r.path;
    }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        // The sheet prints the day it was made, so the clock is fixed for the text "05/03/2025" to
        // hold on whatever day the tests run.
        platform::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    }
    void cleanup()
    {
        // The clock is static and outlives the test object, so the date from init() must not stay
        // behind.
        platform::Clock::setFixed({});
        m_profile.reset();
    }

    void contents_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("empty record") << false
                                      << QStringList{"ROYAUME DU MAROC",
                                                     "FICHE MÉDICALE ET D'ADAPTATION EPS",
                                                     "05/03/2025",
                                                     "Classe : TCS-2 (TC)",
                                                     "Féminin",
                                                     "Surpoids",
                                                     "AUCUN PAI DÉCLARÉ",
                                                     "Aucune affection déclarée",
                                                     "Aucune lésion ou séquelle corporelle signalée.",
                                                     "Aucune observation spécifique renseignée.",
                                                     "Non renseigné"}
                                      << QStringList{"PAI ACTIF", "Protocole de secours"};
        // The absent texts of the two rows mirror each other: a sheet must not show "PAI ACTIF"
        // together with "AUCUN PAI", nor a list of conditions beside "Aucune affection déclarée".
        QTest::newRow("full record") << true
                                     << QStringList{"PAI ACTIF / ALERTE SANTÉ",
                                                    "Protocole de secours / Urgence : Ventoline",
                                                    "Asthme d'effort, Épilepsie",
                                                    "Mauvaise adaptation",
                                                    "10.5",
                                                    "12.5 km/h",
                                                    "72 bpm",
                                                    "Localisation et nature des lésions (2) :",
                                                    "Genou G [ENTORSE] : 2024",
                                                    "Épaule D [FRACTURE]",
                                                    "Suivi cardiologique"}
                                     << QStringList{"Aucune affection déclarée", "AUCUN PAI"};
    }
    void contents()
    {
        QFETCH(bool, full);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Without full, the record keeps its defaults apart from the student's id; the fallback
        // sentences of the "empty record" row depend on that.
        StudentMedicalRecord r;
        r.studentId = 4;
        if (full) {
            r.hasPai = true;
            r.paiProtocol = QStringLiteral("Ventoline");
            r.maladies = {QStringLiteral("Asthme d'effort"), QStringLiteral("Épilepsie")};
            r.ird = 10.5;
            r.vma = 12.5;
            r.fcRepos = 72;
            r.bodyInjuries = {injury("knee_l", "Genou G", "entorse", QStringLiteral("2024")),
                              injury("shoulder_r", "Épaule D", "fracture")};
            r.medicalReport = QStringLiteral("  Suivi cardiologique  ");
        }
        const QString path = written(r, pupil(QStringLiteral("Élève Un")));
        QVERIFY(!path.isEmpty());
        QCOMPARE(pdfPageCount(path), 1);
        const QString text = normalizedExtract(pdfText(path));
        for (const QString &p : present)
            QVERIFY2(text.contains(p), qPrintable(p));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a));
        // The expected Arabic title goes through the same normalizedExtract() as the PDF text, so
        // that both sides are compared in one form. It is looked for in both rows, since the title
        // does not depend on the record.
        const QString arabic = normalizedExtract(QStringLiteral("البطاقة الصحية والبدنية للتلميذ"));
        QVERIFY(text.contains(arabic));
    }

    // Long notes are shortened with "…" and the sheet stays one page.
    void longNotesOnePage()
    {
        StudentMedicalRecord r;
        r.studentId = 4;
        r.hasPai = true;
        r.paiProtocol = QStringLiteral("Trousse dans le sac.");
        for (int i = 0; i < 6; ++i)
            r.maladies.append(QStringLiteral("Affection numéro %1").arg(i));
        // The sentence has 41 characters, so 120 repeats give 4920, enough to make the notes
        // overflow their room.
        r.medicalReport = QString(QStringLiteral("Observation très longue de l'enseignant. ")).repeated(120);
        const QString path = written(r, pupil(QStringLiteral("Élève Un")));
        QVERIFY(!path.isEmpty());
        QCOMPARE(pdfPageCount(path), 1);
        QVERIFY(pdfText(path).contains(QStringLiteral("…")));
    }

    // The protocol, the conditions and the injuries print whole, on a next page under the
    // student's name when they do not fit one.
    void longProtocolWhole()
    {
        StudentMedicalRecord r;
        r.studentId = 4;
        r.hasPai = true;
        // Repeated text with a different last sentence shows two things: counting 40 repeats
        // proves that none was dropped, and finding the last sentence proves that the end was
        // reached.
        r.paiProtocol =
            QString(QStringLiteral("Trousse dans le sac, Ventoline deux bouffées. ")).repeated(40) +
            QStringLiteral("Appeler le 0612345678.");
        for (int i = 0; i < 30; ++i)
            r.maladies.append(QStringLiteral("Affection numéro %1").arg(i));
        for (int i = 0; i < 12; ++i)
            r.bodyInjuries.append(injury("knee_r", QStringLiteral("Genou D %1").arg(i), "douleur",
                                         QStringLiteral("gêne persistante")));
        r.medicalReport = QString(QStringLiteral("Observation très longue de l'enseignant. ")).repeated(120);
        const QString path = written(r, pupil(QStringLiteral("Élève Un")));
        QVERIFY(!path.isEmpty());
        QCOMPARE(pdfPageCount(path), 2);
        // simplified() turns line breaks and runs of spaces into single spaces; without it a
        // phrase wrapped over two lines might not be found or counted.
        const QString text = normalizedExtract(pdfText(path)).simplified();
        QVERIFY(text.contains(QStringLiteral("Appeler le 0612345678.")));
        QCOMPARE(text.count(QStringLiteral("Ventoline deux bouffées")), 40);
        // The counters start at 0, so 29 is the last of the 30 conditions, and 11 below is the
        // last of the 12 injuries.
        QVERIFY(text.contains(QStringLiteral("Affection numéro 29")));
        QVERIFY(text.contains(QStringLiteral("Genou D 11 [DOULEUR] : gêne persistante")));
        QVERIFY(
            text.contains(QStringLiteral("FICHE MÉDICALE ET D'ADAPTATION EPS · Élève Un (suite, page 2)")));
    }

    // A VMA read from a run, when none is stored, is printed with its source.
    void runVmaPrinted_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("fromRun");
        // The number of decimals differs with the source: a speed of 12.5 from a run is expected
        // as "12.50 km/h", whereas 12.5 stored in the record is expected as "12.5 km/h" in
        // contents().
        QTest::newRow("none stored") << QVariant() << "12.50 km/h" << true;
        QTest::newRow("stored") << QVariant(11.5) << "11.5 km/h" << false;
    }
    void runVmaPrinted()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(bool, fromRun);
        StudentMedicalRecord r;
        r.studentId = 4;
        // For "none stored" the QVariant is invalid and r.vma stays unset. A run of 12.5 is passed
        // in both rows, so the "stored" row also shows that 11.5 takes precedence over it.
        if (stored.isValid())
            r.vma = stored.toDouble();
        FakeLauncher launcher;
        const exportkit::ExportResult out = MedicalReportPdf::buildAndSave(
            {}, {}, r, pupil(QStringLiteral("Élève Un")), launcher, RunVma{12.5, QDate(2025, 1, 10)});
        QVERIFY(out.ok());
        const QString text = normalizedExtract(pdfText(out.path));
        QVERIFY2(text.contains(shown), qPrintable(text));
        // Comparing with fromRun checks both directions: the source must be printed for the run's
        // speed and must be missing for a stored one.
        QCOMPARE(text.contains(QStringLiteral("d'après le test navette du 10/01/2025")), fromRun);
    }

    void filesUnderExportRoot()
    {
        StudentMedicalRecord r;
        r.studentId = 4;
        const QString first = written(r, pupil(QStringLiteral("Élève Un")));
        // Accented letters and spaces turn into underscores: É, è and the space of "Élève Un" give
        // "_l_ve_Un", hence the double underscore after the prefix. Arabic letters are kept, as
        // the name further down shows.
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Rapport_Medical__l_ve_Un.pdf"));
        QCOMPARE(QFileInfo(first).absolutePath(),
                 exportkit::ExportPaths::exportRoot() + QStringLiteral("/Medical"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(first));
        // Saved again: the same file is replaced.
        QCOMPARE(written(r, pupil(QStringLiteral("Élève Un"))), first);
        const QString arabic = written(r, pupil(QStringLiteral("سارة بن علي")));
        QCOMPARE(QFileInfo(arabic).fileName(), QStringLiteral("Rapport_Medical_سارة_بن_علي.pdf"));

        // Shared: written first, then handed over under the same rules.
        FakeLauncher launcher;
        const exportkit::ExportResult shared = MedicalReportPdf::buildAndShare(
            std::nullopt, std::nullopt, r, pupil(QStringLiteral("Élève Un")), launcher);
        QVERIFY(shared.ok());
        QCOMPARE(launcher.shared.size(), 1);
        QCOMPARE(launcher.shared.first().filePath, first);
        // The same file read "Classe : TCS-2 (TC)" after the earlier saves. Finding N/A here shows
        // that sharing without a level and a class wrote it again.
        QVERIFY(pdfText(first).contains(QStringLiteral("Classe : N/A")));

        // A file the system cannot open is no success.
        launcher.openAnswer = false;
        QVERIFY(!MedicalReportPdf::buildAndSave({}, {}, r, pupil(QStringLiteral("X")), launcher).ok());
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so its generated .moc must be included
// here, after the class.
ZOZ_TEST_CLASS(TestMedicalReport)
#include "tst_MedicalReport.moc"
