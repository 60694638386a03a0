/*
 * Builds the diagnostic interpretation workbook from hand-made students, saves it as a real xlsx
 * and reads the cells back. Fixture helpers feed written(), whose grid is then probed by row and
 * column; one test goes through the screen's own export action instead, and another looks at the
 * fallback names without writing a file. Grid rows and columns count from 0, whereas merged ranges
 * such as A6:M6 use sheet rows that count from 1. A temporary profile and a fixed date are set up
 * before each test and taken down after it.
 */
#include "../analytics/GridReader.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/xlsx/Workbook.h"
#include "interpretation/DiagnosticInterpretationExports.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticInterpretationWorkbook.h"
#include "platform/Clock.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QTest>

using namespace zoz;
using namespace zoz::interpretation;

namespace {

// Pupils share the same individual, collective and profile values, so a test varies only identity,
// global result, criterion levels and group. 2.456 has a third decimal that shows the rounding to
// 2.46, and individual level 2 differs from collective level 3, which makes a swapped column
// visible. Levels are keyed by criterion id, not by position.
StudentInterpretation pupil(qint64 id, const QString &name, int globalLevel, double globalMean,
                            QMap<qint64, int> levels = {}, const QString &group = {})
{
    StudentInterpretation r;
    r.student.id = id;
    r.student.name = name;
    r.student.numero = QString::number(id);
    r.student.gender = id % 2 ? QStringLiteral("M") : QStringLiteral("F");
    // isNull, not isEmpty: the default argument leaves groupe untouched, while an empty but
    // non-null string would still be stored.
    if (!group.isNull())
        r.student.groupe = group;
    r.levelByCriterion = levels;
    r.individualMean = 2.456;
    r.individualLevel = 2;
    r.collectiveMean = 3;
    r.collectiveLevel = 3;
    r.globalMean = globalMean;
    r.globalLevel = globalLevel;
    r.profileLetter = QStringLiteral("C");
    return r;
}

// Order and ids both matter: headers() takes the first two with mid(0, 2), which drops
// Replacement, the one collective criterion, and the pupils' level maps refer to ids 1 to 3.
QList<diagnostic::DiagnosticCriterion> threeCriteria()
{
    return {{1, QStringLiteral("Passe"), QStringLiteral("individual")},
            {2, QStringLiteral("Tir"), QStringLiteral("individual")},
            {3, QStringLiteral("Replacement"), QStringLiteral("collective")}};
}

// Written at the export root, the one place files may go.
QJsonObject written(const DiagnosticWorkbookInputs &in)
{
    const exportkit::ExportResult result = exportkit::ExportPaths::saveWorkbook(
        *diagnosticInterpretationWorkbook(in), QStringLiteral("diagnostic.xlsx"),
        exportkit::ExportPaths::exportRoot());
    // QVERIFY2 does not fit here, since its bare return needs a void function. Printing the error
    // puts the reason in the log before the caller's comparisons run.
    if (!result)
        qWarning("%s", qPrintable(result.error));
    return readGrid(result.path);
}

QStringList merged(const QJsonObject &grid)
{
    QStringList out;
    for (const QJsonValue &v : grid.value(QStringLiteral("merged")).toArray())
        out << v.toString();
    return out;
}

// A state as it stands once loading is over, with class, cycle and criteria filled in. The file
// name test relies on the slash in the class name: TC/2 has to come out as TC_2.
DiagnosticInterpretationState shownClass(QList<StudentInterpretation> rows)
{
    DiagnosticInterpretationState state;
    state.isLoading = false;
    data::Classroom shown;
    shown.id = 42;
    shown.name = QStringLiteral("TC/2");
    shown.level = QStringLiteral("TC");
    state.classroom = shown;
    state.level = QStringLiteral("TC");
    data::Cycle cycle;
    cycle.id = 9;
    cycle.cycleNumber = 2;
    cycle.sportName = QStringLiteral("Handball");
    state.cycle = cycle;
    state.criteria = threeCriteria();
    state.interpretations = std::move(rows);
    return state;
}

} // namespace

// QTest finds the private slots through the meta-object. A slot ending in _data is no test of its
// own: it fills the table for the slot of the same name, which then runs once per row, with init()
// and cleanup() around each row.
class TestDiagnosticInterpretationExports : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // The date is fixed because it becomes part of the exported file name, 2027-05-14 here; with
    // the real clock the expected name would change daily.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(10, 0)));
    }
    void cleanup()
    {
        platform::Clock::setFixed(QDateTime());
        // Released here and not left to the next init(), where make_unique would build the new
        // profile before the assignment destroyed the old one.
        m_profile.reset();
    }

    // The columns follow the one sport family: criteria, athletics (endurance included), gymnastics.
    void headers_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<int>("criteria");
        QTest::addColumn<QStringList>("tail"); // the headers after "Groupe"

        QTest::newRow("handball") << QStringLiteral("Handball") << 3
                                  << QStringList{QStringLiteral("Passe (Indiv.)"),
                                                 QStringLiteral("Tir (Indiv.)"),
                                                 QStringLiteral("Replacement (Coll.)"),
                                                 QStringLiteral("Moy. Indiv."),
                                                 QStringLiteral("Niv. Indiv."),
                                                 QStringLiteral("Moy. Coll."),
                                                 QStringLiteral("Niv. Coll."),
                                                 QStringLiteral("Niveau Global"),
                                                 QStringLiteral("Profil")};
        // Only the two individual criteria go in, and their kind is labelled Processus in this
        // family. The product side has a level column but no mean, which gives 4 + 7 columns, A to
        // K.
        QTest::newRow("athletics") << QStringLiteral("Saut en longueur") << 2
                                   << QStringList{QStringLiteral("Passe (Processus)"),
                                                  QStringLiteral("Tir (Processus)"),
                                                  QStringLiteral("Moy. Processus"),
                                                  QStringLiteral("Niv. Processus"),
                                                  QStringLiteral("Niv. Produit"),
                                                  QStringLiteral("Niveau Global"),
                                                  QStringLiteral("Profil")};
        QTest::newRow("endurance")
            << QStringLiteral("Course en durée") << 3
            << QStringList{QStringLiteral("Passe (Processus)"),     QStringLiteral("Tir (Processus)"),
                           QStringLiteral("Replacement (Produit)"), QStringLiteral("Moy. Processus"),
                           QStringLiteral("Niv. Processus"),        QStringLiteral("Niv. Produit"),
                           QStringLiteral("Niveau Global"),         QStringLiteral("Profil")};
        // Three criteria go in, yet none gets a column; difficulty and composition take their
        // place, which gives 4 + 6 columns, A to J.
        QTest::newRow("gymnastics") << QStringLiteral("Gymnastique au sol") << 3
                                    << QStringList{QStringLiteral("Moy. Difficultés"),
                                                   QStringLiteral("Niv. Difficultés"),
                                                   QStringLiteral("Moy. Composition"),
                                                   QStringLiteral("Niv. Composition"),
                                                   QStringLiteral("Niveau Global"),
                                                   QStringLiteral("Profil")};
    }
    void headers()
    {
        QFETCH(QString, sport);
        QFETCH(int, criteria);
        QFETCH(QStringList, tail);
        // The pupil has a level for criterion 1 alone, so criteria without one must still fill
        // their cells for the row to be as long as the header.
        DiagnosticWorkbookInputs in{QStringLiteral("TC-1"),
                                    threeCriteria().mid(0, criteria),
                                    {pupil(1, QStringLiteral("Amine"), 2, 2.0, {{1, 2}})},
                                    sport};
        const QJsonObject grid = written(in);
        const QStringList header = gridTexts(grid, kDiagnosticWorkbookHeaderRow);
        QCOMPARE(header.mid(0, 4), (QStringList{QStringLiteral("N°"), QStringLiteral("Nom et Prénom"),
                                                QStringLiteral("Genre"), QStringLiteral("Groupe")}));
        QCOMPARE(header.mid(4), tail);
        // Letter of the last column: four fixed columns plus the tail, minus one because A itself
        // is offset 0. For handball 4 + 9 - 1 = 12, which is M. A single letter is enough up to 26
        // columns.
        const QString lastColumn = QString(QChar(u'A' + 4 + int(tail.size()) - 1));
        // Every student row has exactly the header's cells; the synthesis rows span them all.
        QCOMPARE(gridTexts(grid, 4).size(), header.size());
        QVERIFY2(merged(grid).contains(QStringLiteral("A6:") + lastColumn + u'6'),
                 qPrintable(merged(grid).join(u' ')));
    }

    // Every student exempted: no row, nobody evaluated, zero counts and shares.
    void everyStudentExempted()
    {
        // With no student rows the synthesis moves up to grid row 4, where the first student would
        // otherwise be.
        const DiagnosticWorkbookInputs in{
            QStringLiteral("TC-1"), threeCriteria(), {}, QStringLiteral("Handball")};
        const QJsonObject grid = written(in);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{QStringLiteral("Interprétation Diagnostique")});
        QCOMPARE(gridTexts(grid, 1).at(0),
                 QStringLiteral("RAPPORT D'INTERPRÉTATION DU TEST DIAGNOSTIQUE — EPS"));
        QCOMPARE(gridTexts(grid, 2).at(0),
                 QStringLiteral("Classe : TC-1 | Activité : Handball | Échelle : 4 Niveaux"));
        QCOMPARE(gridTexts(grid, 4).at(0),
                 QStringLiteral("--- SYNTHÈSE STATISTIQUE DE LA CLASSE (TEST DIAGNOSTIQUE) ---"));
        QCOMPARE(gridTexts(grid, 5).at(0),
                 QStringLiteral("Élèves évalués : 0 | Moyenne Générale : 0.00 / 4"));
        // With nobody evaluated a share would be a division by zero. The line then shows a plain
        // 0%, whereas a class with evaluated students gets one decimal, as in 0.0%.
        QCOMPARE(gridTexts(grid, 6).at(0),
                 QStringLiteral(
                     "Niveau 1 (Faible) : 0 (0%) | Niveau 2 (Moyen) : 0 (0%) | Niveau 3 (Bon) : 0 (0%) | "
                     "Niveau 4 (Confirmé) : 0 (0%)"));
        // r counts from 0 and the sheet from 1, so this looks for A5:M5, A6:M6 and A7:M7; arg()
        // replaces both %1 at once. M is the 13th column, the last for handball with three
        // criteria.
        for (int r = 4; r <= 6; ++r)
            QVERIFY(merged(grid).contains(QStringLiteral("A%1:M%1").arg(r + 1)));
        QCOMPARE(
            gridTexts(grid, 7).mid(0, 8),
            (QStringList{QStringLiteral("Critère"), QStringLiteral("Type"), QStringLiteral("Moyenne (/4)"),
                         QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"),
                         QStringLiteral("N4"), QStringLiteral("% Acquis Diag (N3/N4)")}));
        QCOMPARE(gridTexts(grid, 8).mid(0, 8),
                 (QStringList{QStringLiteral("Passe"), QStringLiteral("Individuel"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0.0%")}));
        QCOMPARE(gridTexts(grid, 10).at(1), QStringLiteral("Collectif"));
    }

    // Stored groups as stored, "-" for a missing group or level; the synthesis counts only
    // students with a global level.
    void classWithLevelsAndStoredGroups()
    {
        // Amine has every level and a group stored with blanks around it, Salma has no group and a
        // 0 for Tir, and Omar has a group but zeros throughout, his global level included. A level
        // of 0 means none was given.
        const DiagnosticWorkbookInputs in{
            QStringLiteral("TC-1"),
            threeCriteria(),
            {pupil(1, QStringLiteral("Amine Alaoui"), 3, 3.2, {{1, 3}, {2, 4}, {3, 1}},
                   QStringLiteral(" Groupe Rouge ")),
             pupil(2, QStringLiteral("Salma Bennani"), 1, 1.4, {{1, 1}, {2, 0}, {3, 3}}),
             pupil(3, QStringLiteral("Omar Idrissi"), 0, 0, {{1, 0}, {2, 0}, {3, 0}},
                   QStringLiteral("Groupe Bleu"))},
            QStringLiteral("Handball")};
        const QJsonObject grid = written(in);
        QCOMPARE(gridTexts(grid, 4),
                 (QStringList{QStringLiteral("1"), QStringLiteral("Amine Alaoui"), QStringLiteral("M"),
                              QStringLiteral("Groupe Rouge"), QStringLiteral("N3"), QStringLiteral("N4"),
                              QStringLiteral("N1"), QStringLiteral("2.46"), QStringLiteral("N2"),
                              QStringLiteral("3"), QStringLiteral("N3"), QStringLiteral("N3"),
                              QStringLiteral("Profil C")}));
        // The text alone cannot tell a number from a string that looks like one. In the xlsx
        // format n is the cell type of a number, so the mean stays usable in formulas.
        QCOMPARE(gridCell(grid, 4, 7).at(1).toString(), QStringLiteral("n"));
        const QStringList salma = gridTexts(grid, 5);
        QCOMPARE(salma.at(2), QStringLiteral("F"));
        QCOMPARE(salma.at(3), QStringLiteral("-"));
        QCOMPARE(salma.at(5), QStringLiteral("-"));
        QCOMPARE(gridTexts(grid, 6).at(3), QStringLiteral("Groupe Bleu"));
        QCOMPARE(gridTexts(grid, 6).at(11), QStringLiteral("-"));
        // Omar's 0 is left out of the mean as well as the count: (3.2 + 1.4) / 2 = 2.30. Dividing
        // by all three would give 1.53.
        QCOMPARE(gridTexts(grid, 8).at(0),
                 QStringLiteral("Élèves évalués : 2 | Moyenne Générale : 2.30 / 4"));
        QCOMPARE(
            gridTexts(grid, 9).at(0),
            QStringLiteral("Niveau 1 (Faible) : 1 (50.0%) | Niveau 2 (Moyen) : 0 (0.0%) | Niveau 3 (Bon) : 1 "
                           "(50.0%) | Niveau 4 (Confirmé) : 0 (0.0%)"));
        for (int r = 7; r <= 9; ++r)
            QVERIFY(merged(grid).contains(QStringLiteral("A%1:M%1").arg(r + 1)));
        // Passe: N3 and N1 over two evaluated; Tir: N4 alone; Replacement: N1 and N3.
        QCOMPARE(gridTexts(grid, 11).mid(0, 8),
                 (QStringList{QStringLiteral("Passe"), QStringLiteral("Individuel"), QStringLiteral("2"),
                              QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                              QStringLiteral("0"), QStringLiteral("50.0%")}));
        // Zeros are left out per criterion too: only Amine has a level for Tir, so the mean is 4 /
        // 1 and the acquired share 1 of 1, although two students are evaluated.
        QCOMPARE(gridTexts(grid, 12).mid(2, 6),
                 (QStringList{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("100.0%")}));
        QCOMPARE(gridTexts(grid, 13).mid(0, 2),
                 (QStringList{QStringLiteral("Replacement"), QStringLiteral("Collectif")}));
    }

    // Without criteria, two fixed rows named by the family.
    void fixedRowsWithoutCriteria_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("endurance") << QStringLiteral("Course en durée")
                                   << QStringList{QStringLiteral("Régularité & Continuité"),
                                                  QStringLiteral("Performance (Temps / VMA)")};
        QTest::newRow("gymnastics") << QStringLiteral("Gymnastique au sol")
                                    << QStringList{QStringLiteral("Difficultés (Éléments A..E)"),
                                                   QStringLiteral("Composition (Familles & Exécution)")};
    }
    void fixedRowsWithoutCriteria()
    {
        QFETCH(QString, sport);
        QFETCH(QStringList, labels);
        // performanceLevel 4 differs from the collectiveLevel 3 that pupil() gives, so the column
        // that receives the 1 tells which of the two levels was counted.
        StudentInterpretation runner = pupil(1, QStringLiteral("Amine"), 2, 2.0);
        runner.performanceLevel = 4;
        const DiagnosticWorkbookInputs in{QStringLiteral("TC-1"), {}, {runner}, sport};
        const QJsonObject grid = written(in);
        // Title rows, header, one student, three synthesis rows, the table header.
        QCOMPARE(gridTexts(grid, 9).at(0), labels.at(0));
        QCOMPARE(gridTexts(grid, 9).at(2), QStringLiteral("2.46"));
        QCOMPARE(gridTexts(grid, 10).at(0), labels.at(1));
        // Endurance takes the performance level, gymnastics the composition level.
        const bool gym = sport.contains(QStringLiteral("Gym"));
        // Columns 3 to 6 hold the counts for N1 to N4. Gymnastics must count the pupil under N3,
        // column 5, and endurance under N4, column 6.
        QCOMPARE(gridTexts(grid, 10).at(gym ? 5 : 6), QStringLiteral("1"));
        QCOMPARE(gridTexts(grid, 10).at(7), gym ? QStringLiteral("100.0%") : QStringLiteral("100.0%"));
    }

    // The screen's action: the class's diagnostic folder of the sport, the name made safe.
    void workbookFileFromTheScreen()
    {
        // Unlike in written(), no folder or file name is passed; the export picks both from the
        // state and the clock.
        const exportkit::ExportResult result = exportDiagnosticInterpretationExcel(
            nullptr, shownClass({pupil(1, QStringLiteral("Amine"), 2, 2.0)}));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Interpretation_Diagnostic_Handball_TC_2_2027-05-14.xlsx"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(result.path));
        QCOMPARE(readGrid(result.path).value("sheets").toArray().size(), 1);
    }

    // An untouched state has neither class nor cycle, and the exported names fall back to fixed
    // texts. A sport name made of blanks counts as missing too.
    void screenValuesDefaults()
    {
        DiagnosticInterpretationState state;
        const InterpretationExportValues v = interpretationExportValues(state);
        QCOMPARE(v.className, QStringLiteral("Classe"));
        QCOMPARE(v.sportName, QStringLiteral("EPS"));
        QCOMPARE(v.level, QStringLiteral("TC"));
        data::Cycle blank;
        blank.sportName = QStringLiteral("  ");
        state.cycle = blank;
        QCOMPARE(interpretationExportValues(state).sportName, QStringLiteral("EPS"));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticInterpretationExports)
#include "tst_DiagnosticInterpretationExports.moc"
