/*
 * Exports ASS teams and student lists to Excel and PDF, then reads the produced files back to
 * check their names, texts and cell types. One fixture feeds most of the tests: a captain with
 * full measures, a girl with gaps in her data, and a member who has no student record. Workbooks
 * are read by a Python script that returns JSON, and PDFs through their extracted text. Each test
 * runs in a temporary profile with the clock pinned to the date used in the inputs.
 */
#include "association/AssExports.h"
#include "association/AssPdfBuilder.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExternalTools.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/Clock.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace zoz;
using namespace zoz::association;

namespace {

data::StudentRecord pupil(qint64 id, std::optional<qint64> classId, const QString &name,
                          const QString &gender, const QString &birth = {})
{
    data::StudentRecord s;
    s.id = id;
    s.classroomId = classId;
    s.name = name;
    s.gender = gender;
    // An empty text leaves the birth date unset, so a missing date is not mistaken for a blank
    // one.
    if (!birth.isEmpty())
        s.birthDate = birth;
    return s;
}

AssTeamMember member(qint64 id, qint64 studentId, const QString &name, std::optional<int> jersey,
                     bool captain, std::optional<QString> position = std::nullopt)
{
    AssTeamMember m;
    m.id = id;
    // Matches the id of the team in teamFixture(); the student export finds the team's name
    // through it.
    m.teamId = 1;
    m.studentId = studentId;
    m.jerseyNumber = jersey;
    m.isCaptain = captain;
    m.position = position;
    m.student.name = name;
    // The gender here is F even for Ali, whose student record says M. The workbook must show M,
    // which proves that the record wins over the member's own copy.
    m.student.gender = QStringLiteral("F");
    return m;
}

// Two members listed on the screen (one with measures, one with a year-first date written with
// slashes) and one the screen does not list.
TeamExportInput teamFixture(const QString &teamName)
{
    TeamExportInput in;
    in.team = {1, teamName, QStringLiteral("Football"), 3};
    // On 1 March 2026 the 2012 birthday is still to come, so the age is 2026 - 2012 - 1 = 13. The
    // BMI is 45 / (1.50 x 1.50) = 20.0.
    data::StudentRecord ali =
        pupil(10, 3, QStringLiteral("Ali Benani"), QStringLiteral("M"), QStringLiteral("03/05/2012"));
    ali.heightCm = 150;
    ali.weightKg = 45;
    ali.massarCode = QStringLiteral("K123456");
    ali.parentPhone = QStringLiteral("0600000000");
    // Her class has a negative id, which must be looked up in classNames like any other. The zero
    // height has to count as not measured, because a BMI would divide by it.
    data::StudentRecord sara =
        pupil(11, -100, QStringLiteral("سارة"), QStringLiteral("fille"), QStringLiteral("2009/05/03"));
    sara.heightCm = 0;
    sara.weightKg = 40;
    in.students = {ali, sara};
    // Member 3 points to student 99, who is not in students, so his name can only come from the
    // member itself.
    in.members = {member(1, 10, QStringLiteral("Ali Benani"), 10, true, QStringLiteral("Gardien de but")),
                  member(2, 11, QStringLiteral("سارة"), std::nullopt, false),
                  member(3, 99, QStringLiteral("Inconnu"), 7, false)};
    in.classNames = {{3, QStringLiteral("TC 1")}, {-100, QStringLiteral("3AC 2")}};
    in.date = QDate(2026, 3, 1);
    return in;
}

QJsonObject readWorkbook(const QString &path, int columns)
{
    // Rows start at sheet row 4, the header, but types start at row 5, so types[0] describes the
    // same line as rows[1]. json.dumps escapes accents and Arabic letters, which keeps the output
    // plain ASCII whatever the console's encoding.
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
n = int(sys.argv[2])
print(json.dumps({
  'sheets': wb.sheetnames,
  'title': ws['A2'].value, 'sub': ws['A3'].value,
  'rows': [[ws.cell(r, c).value for c in range(1, n + 1)] for r in range(4, ws.max_row + 1)],
  'types': [[ws.cell(r, c).data_type for c in range(1, n + 1)] for r in range(5, ws.max_row + 1)],
}))
)");
    const ToolRun run =
        runTool(pythonProgram(), {QStringLiteral("-c"), script, path, QString::number(columns)});
    // A failed run is only logged. The JSON is then empty and the caller's comparisons fail, with
    // the tool's message in the log to explain why.
    if (!run.ok())
        qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// Index 0 is the header row, so the first exported person is at 1.
QJsonArray rowAt(const QJsonObject &o, int i)
{
    return o.value(QStringLiteral("rows")).toArray().at(i).toArray();
}

} // namespace

class TestAssExports : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        // Pinned so that a result depending on today's date is the same on any day.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is global to the process, so the pinned moment must not be left behind for the
        // next test.
        platform::Clock::setFixed({});
        m_profile.reset();
    }

    void teamWorkbook_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        // The file name turns the space, the slash and the É each into an underscore, hence the
        // double one in "Filles__lite". The sheet name keeps its accents and replaces only the
        // slash.
        QTest::newRow("accents and slash")
            << QStringLiteral("U15 Filles/Élite") << QStringLiteral("Equipe_U15_Filles__lite_ASS.xlsx")
            << QStringLiteral("Équipe U15 Filles_Élite");
        // Brackets and a long name still give a sheet: Excel's rule cuts at 31 characters.
        QTest::newRow("long name with brackets")
            << QStringLiteral("[Seniors] Garçons A - Championnat provincial")
            << QStringLiteral("Equipe__Seniors__Gar_ons_A_-_Championnat_provincial_ASS.xlsx")
            << QStringLiteral("Équipe _Seniors_ Garçons A - Ch");
    }
    void teamWorkbook()
    {
        QFETCH(QString, team);
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        const AssExportOutcome out = exportTeamExcel(teamFixture(team));
        QVERIFY2(out.ok, qPrintable(out.message));
        // The team name contains a slash, so an exact file name also shows that it was not taken
        // as a folder.
        QCOMPARE(QFileInfo(out.path).fileName(), file);
        QCOMPARE(QFileInfo(out.path).absolutePath(), QDir(assExportDirectory()).absolutePath());
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(out.path));
        QVERIFY(out.message.startsWith(QStringLiteral("✅ Fichier Excel équipe généré : ")));

        const QJsonObject o = readWorkbook(out.path, 15);
        QCOMPARE(o.value(QStringLiteral("sheets")).toArray().first().toString(), sheet);
        // The title is free text: it keeps the slash and the brackets that the file and sheet
        // names must replace.
        QCOMPARE(o.value(QStringLiteral("title")).toString(),
                 QStringLiteral("ÉQUIPE ASS : ") + team.toUpper() + QStringLiteral(" (FOOTBALL)"));
        // All three members are counted, including the one without a student record.
        QCOMPARE(o.value(QStringLiteral("sub")).toString(),
                 QStringLiteral("Effectif : 3 joueurs | Discipline : Football | Date : 01/03/2026"));
        const QJsonArray heads = rowAt(o, 0);
        QCOMPARE(heads.size(), 15);
        QCOMPARE(heads.at(0).toString(), QStringLiteral("N° Maillot"));
        QCOMPARE(heads.at(14).toString(), QStringLiteral("IMC"));
        const QJsonArray captain = rowAt(o, 1);
        // The jersey is written as text, so a missing number can be a dash in the same column.
        QCOMPARE(captain.at(0).toString(), QStringLiteral("10"));
        QCOMPARE(captain.at(1).toString(), QStringLiteral("Capitaine ⭐"));
        QCOMPARE(captain.at(4).toString(), QStringLiteral("M"));
        QCOMPARE(captain.at(5).toString(), QStringLiteral("TC 1"));
        QCOMPARE(captain.at(8).toString(), QStringLiteral("13 ans"));
        QCOMPARE(captain.at(9).toString(), QStringLiteral("U15"));
        QCOMPARE(captain.at(12).toDouble(), 150.0);
        QCOMPARE(captain.at(14).toDouble(), 20.0);
        const QJsonArray types = o.value(QStringLiteral("types")).toArray().at(0).toArray();
        QCOMPARE(types.at(12).toString(), QStringLiteral("n")); // a height is a number
        QCOMPARE(types.at(0).toString(), QStringLiteral("s"));
        const QJsonArray girl = rowAt(o, 2);
        QCOMPARE(girl.at(0).toString(), QStringLiteral("-"));
        QCOMPARE(girl.at(3).toString(), QStringLiteral("Joueur"));
        QCOMPARE(girl.at(4).toString(), QStringLiteral("F")); // "fille" by the shared reading
        QCOMPARE(girl.at(5).toString(), QStringLiteral("3AC 2"));
        // An empty cell arrives as JSON null, and toString() turns that into an empty string.
        QCOMPARE(girl.at(8).toString(), QString()); // 2009/05/03 is not read by the exports
        QCOMPARE(girl.at(9).toString(), QStringLiteral("N/C"));
        QCOMPARE(girl.at(14).toString(), QString()); // height 0: no BMI
        const QJsonArray unknown = rowAt(o, 3);
        QCOMPARE(unknown.at(2).toString(), QStringLiteral("Inconnu"));
        // Without a student record there is no class to look up, so a fixed label takes its place.
        QCOMPARE(unknown.at(5).toString(), QStringLiteral("ASS Direct"));
    }

    void emptyTeamAndSecondExport()
    {
        TeamExportInput in = teamFixture(QStringLiteral("Vide"));
        // The students stay in the input; the headcount of 0 below therefore comes from the
        // members.
        in.members.clear();
        const AssExportOutcome first = exportTeamExcel(in);
        QVERIFY(first.ok);
        const AssExportOutcome again = exportTeamExcel(in);
        QCOMPARE(again.path, first.path); // the same team's file is replaced
        const QJsonObject o = readWorkbook(again.path, 15);
        QCOMPARE(o.value(QStringLiteral("rows")).toArray().size(), 1); // the header row only
        QVERIFY(o.value(QStringLiteral("sub")).toString().startsWith(QStringLiteral("Effectif : 0 joueurs")));
    }

    void emptyWorkbookIsAFailure()
    {
        // A workbook without a sheet cannot be saved. The outcome must carry the error prefix
        // instead of the success one, and no file may remain.
        const AssExportOutcome out =
            saveAssWorkbook(exportkit::Workbook(), QStringLiteral("Vide.xlsx"), QStringLiteral("✅ "),
                            QStringLiteral("Erreur export Excel équipe : "));
        QVERIFY(!out.ok);
        QVERIFY(out.message.startsWith(QStringLiteral("Erreur export Excel équipe : ")));
        QVERIFY(!QFileInfo::exists(assExportDirectory() + QStringLiteral("/Vide.xlsx")));
    }

    void studentsWorkbook()
    {
        const TeamExportInput team = teamFixture(QStringLiteral("Seniors"));
        StudentsExportInput in;
        in.students = team.students;
        in.students[0].numero = QStringLiteral("12");
        // The export goes from student id 10 to his membership and from its team id 1 to the
        // team's name. Sara has no entry, so she appears as unassigned with an empty role.
        in.membershipByStudent.insert(10, team.members.first());
        in.teamById.insert(1, team.team);
        in.classNames = team.classNames;
        in.date = QDate(2026, 3, 1);
        const AssExportOutcome out = exportStudentsExcel(in);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(QFileInfo(out.path).fileName(), QStringLiteral("Export_Eleves_ASS_2026-03-01.xlsx"));
        QCOMPARE(out.duration.count(), 5000);
        const QJsonObject o = readWorkbook(out.path, 18);
        QCOMPARE(o.value(QStringLiteral("sheets")).toArray().first().toString(),
                 QStringLiteral("Élèves ASS"));
        QCOMPARE(o.value(QStringLiteral("sub")).toString(),
                 QStringLiteral("Effectif : 2 élèves | Date : 01/03/2026"));
        QCOMPARE(rowAt(o, 0).size(), 18);
        QCOMPARE(rowAt(o, 0).at(13).toString(), QStringLiteral("Équipe ASS"));
        const QJsonArray ali = rowAt(o, 1);
        QCOMPARE(ali.at(0).toString(), QStringLiteral("12"));
        QCOMPARE(ali.at(10).toDouble(), 150.0);
        QCOMPARE(ali.at(13).toString(), QStringLiteral("Seniors"));
        QCOMPARE(ali.at(16).toString(), QStringLiteral("10"));
        QCOMPARE(ali.at(17).toString(), QStringLiteral("Capitaine ⭐"));
        const QJsonArray sara = rowAt(o, 2);
        // Sara is second in the list, so 2 stands in for her missing number.
        QCOMPARE(sara.at(0).toString(), QStringLiteral("2")); // no number: the position in the list
        QCOMPARE(sara.at(13).toString(), QStringLiteral("Non affecté"));
        QCOMPARE(sara.at(17).toString(), QString());
    }

    void pdfs()
    {
        const TeamExportInput team = teamFixture(QStringLiteral("U15 Filles/Élite"));
        const AssExportOutcome sheet = exportTeamPdf(team);
        QVERIFY2(sheet.ok, qPrintable(sheet.message));
        // The PDF name follows the same replacement rule as the workbook, with another prefix and
        // no _ASS ending.
        QCOMPARE(sheet.message,
                 QStringLiteral("✅ Feuille d'équipe PDF générée : Feuille_Equipe_U15_Filles__lite.pdf"));
        // simplified() folds line breaks and repeated spaces into single spaces, so the checks do
        // not depend on where a line wraps.
        const QString t = pdfText(sheet.path).simplified();
        QVERIFY2(t.contains(QStringLiteral("FEUILLE D'EQUIPE ASS : U15 FILLES/ÉLITE")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Effectif : 3 joueur(s)")));
        // The PDF marks the captain with an asterisk where the workbook has a star.
        QVERIFY(t.contains(QStringLiteral("Capitaine *")));
        // The biometry cell wraps after the weight.
        QVERIFY(t.contains(QStringLiteral("150cm/45kg")));
        QVERIFY(t.contains(QStringLiteral("(IMC:20.0)")));
        QVERIFY(t.contains(QStringLiteral("13 a (U15)")));
        QVERIFY(t.contains(QStringLiteral("Page 1 sur 1")));

        StudentsExportInput in;
        in.students = team.students;
        in.classNames = team.classNames;
        // The filters are only printed. Ali is a boy and the list still counts 2 students, so the
        // caller has to pass students that are already filtered.
        in.genderFilter = QStringLiteral("F");
        in.categoryFilter = QStringLiteral("U12");
        in.date = QDate(2026, 3, 1);
        const AssExportOutcome list = exportStudentsPdf(in);
        QVERIFY2(list.ok, qPrintable(list.message));
        QCOMPARE(QFileInfo(list.path).fileName(), QStringLiteral("Rapport_Eleves_ASS_2026-03-01.pdf"));
        const QString l = pdfText(list.path).simplified();
        QVERIFY(l.contains(QStringLiteral("ASSOCIATION SPORTIVE SCOLAIRE (ASS)")));
        QVERIFY(l.contains(QStringLiteral("Filtre : F · U12")));
        QVERIFY(l.contains(QStringLiteral("Total : 2 élève(s)")));
        // Sara's year-first date gives neither an age nor a category here either.
        QVERIFY(l.contains(QStringLiteral("- (N/C)")));
        // ALL is the value for no filter, and it is spelled out in words instead of being printed
        // as it is.
        QCOMPARE(AssPdfBuilder::filterLine(QStringLiteral("ALL"), QStringLiteral("ALL")),
                 QStringLiteral("Filtre : Tous genres · Tous âges"));
    }
};

// The generated moc file follows because the Q_OBJECT class lives in this .cpp file.
ZOZ_TEST_CLASS(TestAssExports)
#include "tst_AssExports.moc"
