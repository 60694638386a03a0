#include "MarksFixture.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/ConceptualMarksScreen.h"
#include "marks/ConceptualTableModel.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/CycleSynthesisScreen.h"
#include "marks/SynthesisTableModel.h"
#include "reports/sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::marks;

namespace {

void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100); // widgets added to a shown page appear on the next turn of the loop
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

QString snackText(QWidget *w)
{
    app::SnackBar *bar = app::SnackBar::current(w);
    return bar ? bar->text() : QString();
}

MarksServices services(CountingMutations *mutations)
{
    return {mutations, &reports::OfficialSheetPdfBuilder::buildConceptualSheetFile, {}};
}

int rowOf(ConceptualTableModel *model, qint64 studentId)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->studentId(r) == studentId)
            return r;
    }
    return -1;
}

} // namespace

class TestMarksScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarksFixture> m_f;

private Q_SLOTS:
    void init() { m_f = std::make_unique<MarksFixture>(); }
    void cleanup() { m_f.reset(); }

    // Marks typed with a comma, one student over the cap, the refused save, the fix and the save.
    void conceptualEntry()
    {
        m_f->threeCycles();
        CountingMutations mutations;
        ConceptualMarksScreen screen({}, m_f->classroom, m_f->longJump, services(&mutations));
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.model()->rowCount() == 2; }));
        ConceptualTableModel *model = screen.model();
        const int amine = rowOf(model, m_f->amine);
        const int salma = rowOf(model, m_f->salma);
        QVERIFY(model->setData(model->index(salma, ConceptualTableModel::kNotebookColumn),
                               QStringLiteral("1,5")));
        QCOMPARE(screen.notifier()->state().record(m_f->salma)->notebookScore, std::optional(1.5));
        QVERIFY(
            model->setData(model->index(amine, ConceptualTableModel::kNotebookColumn), QStringLiteral("2")));
        QVERIFY(model->setData(model->index(amine, ConceptualTableModel::kOralColumn), QStringLiteral("2")));
        QCOMPARE(model->index(amine, ConceptualTableModel::kTotalColumn).data().toString(),
                 QStringLiteral("4.00⚠️"));
        shot(&screen, QStringLiteral("conceptual-1-over-cap"));

        screen.save();
        QCOMPARE(snackText(&screen), ConceptualEvalNotifier::kCapWarning);
        QVERIFY(!screen.writePdf());
        QVERIFY(!screen.writeExcel());
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM conceptual_eval WHERE cycle_id = ?"),
                            {m_f->longJump}),
                 qint64(0));

        QVERIFY(
            model->setData(model->index(amine, ConceptualTableModel::kOralColumn), QStringLiteral("0,75")));
        QCOMPARE(model->index(amine, ConceptualTableModel::kTotalColumn).data().toString(),
                 QStringLiteral("2.75"));
        screen.save();
        QVERIFY(testkit::waitUntil([&] { return mutations.count == 1; }));
        QCOMPARE(snackText(&screen), QStringLiteral("✅ Notes conceptuelles enregistrées avec succès !"));
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM conceptual_eval WHERE cycle_id = ?"),
                            {m_f->longJump}),
                 qint64(2));
        QVERIFY(testkit::waitUntil([&] { return screen.grid()->isVisible(); }));
        shot(&screen, QStringLiteral("conceptual-2-saved"));

        const exportkit::ExportResult pdf = screen.writePdf();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QVERIFY(
            QFileInfo(pdf.path).fileName().startsWith(QStringLiteral("Conceptuel_Saut en longueur_2AC-3_")));
        const exportkit::ExportResult xlsx = screen.writeExcel();
        QVERIFY2(xlsx.ok(), qPrintable(xlsx.error));
        if (!qEnvironmentVariable("ZOZ_SHOTS").isEmpty()) {
            QFile::copy(pdf.path, qEnvironmentVariable("ZOZ_SHOTS") + QStringLiteral("/conceptual.pdf"));
            QFile::copy(xlsx.path, qEnvironmentVariable("ZOZ_SHOTS") + QStringLiteral("/conceptual.xlsx"));
        }
        screen.resize(359, 700);
        QVERIFY(screen.banner()->text().startsWith(QStringLiteral("Note Cahier + Oral/Écrit")));
        shot(&screen, QStringLiteral("conceptual-3-narrow"));
    }

    void conceptualWithoutCycle()
    {
        CountingMutations mutations; // the class has no cycle
        ConceptualMarksScreen screen({}, m_f->classroom, std::nullopt, services(&mutations));
        screen.resize(800, 600);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.notifier()->state().loadError);
        QVERIFY(!screen.writeExcel());
        QVERIFY(snackText(&screen).contains(QStringLiteral("Aucun cycle")));
        shot(&screen, QStringLiteral("conceptual-no-cycle"));
    }

    void synthesisLayouts_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        QTest::newRow("handball compact") << "handball" << 799 << "compact";
        QTest::newRow("handball two columns") << "handball" << 800 << "cards2";
        QTest::newRow("handball three columns") << "handball" << 1200 << "cards3";
        QTest::newRow("long jump compact") << "longJump" << 560 << "compact";
        QTest::newRow("long jump three columns") << "longJump" << 1300 << "cards3";
        QTest::newRow("gymnastics table") << "gym" << 1300 << "gymnastics";
    }
    void synthesisLayouts()
    {
        QFETCH(QString, cycle);
        QFETCH(int, width);
        QFETCH(QString, kind);
        m_f->threeCycles();
        const qint64 cycleId = cycle == QLatin1String("handball") ? m_f->handball
                               : cycle == QLatin1String("gym")    ? m_f->gym
                                                                  : m_f->longJump;
        CountingMutations mutations;
        CycleSynthesisScreen screen({}, m_f->classroom, cycleId, services(&mutations));
        screen.resize(width, 760);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(!screen.notifier()->state().error);
        QCOMPARE(screen.contentKind(), kind);
        QCOMPARE(screen.excelButton()->isVisibleTo(&screen), width >= 600);
        QCOMPARE(screen.exportMenu()->isVisibleTo(&screen), width < 600);
        QVERIFY(!screen.massarButton()->isVisibleTo(&screen)); // no Massar filling yet
        QCOMPARE(screen.chipTexts().last(), QStringLiteral("Évalués: 2 él."));
        if (cycle == QLatin1String("gym")) {
            QCOMPARE(screen.model()->layout(), SynthesisTableModel::Layout::gymCollege);
            QCOMPARE(screen.model()->columnCount(), 9);
        }
        shot(&screen,
             QStringLiteral("synthesis-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

        const exportkit::ExportResult pdf = screen.writePdf();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        const exportkit::ExportResult xlsx = screen.writeExcel();
        QVERIFY2(xlsx.ok(), qPrintable(xlsx.error));
        QVERIFY(!screen.isExporting());
        QVERIFY(screen.excelButton()->isEnabled());
        if (!qEnvironmentVariable("ZOZ_SHOTS").isEmpty()) {
            QFile::copy(pdf.path, qEnvironmentVariable("ZOZ_SHOTS") + u'/' + cycle + QStringLiteral(".pdf"));
            QFile::copy(xlsx.path,
                        qEnvironmentVariable("ZOZ_SHOTS") + u'/' + cycle + QStringLiteral(".xlsx"));
        }
    }

    void synthesisWithoutStudents()
    {
        m_f->db().execute(QStringLiteral("DELETE FROM student"));
        m_f->cycle(1, QStringLiteral("Basketball"));
        CycleSynthesisScreen screen({}, m_f->classroom, std::nullopt, {});
        screen.resize(900, 600);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QCOMPARE(screen.contentKind(), QStringLiteral("empty"));
        QCOMPARE(screen.chipTexts(),
                 (QStringList{QStringLiteral("Moyenne: 0.00 /20"), QStringLiteral("Note Max: 0.00 /20"),
                              QStringLiteral("Note Min: 0.00 /20"), QStringLiteral("Évalués: 0 él.")}));
        QVERIFY(!screen.writePdf());
        QCOMPARE(snackText(&screen), QStringLiteral("⚠️ Aucun élève à exporter pour ce cycle."));
        shot(&screen, QStringLiteral("synthesis-empty"));
    }
};

ZOZ_TEST_CLASS(TestMarksScreens)
#include "tst_MarksScreens.moc"
