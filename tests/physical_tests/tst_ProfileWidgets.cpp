/*
 * Checks the profile panel and the score distribution chart on data built in memory, with no
 * database or controller. Small helpers make the score maps and profiles, and the tests compare
 * the texts, counts and values that the widgets expose. Clicks go through the real chips and bars,
 * and what opens in answer is awaited in the event loop. Each test is one sequence on a single
 * widget, so later checks depend on the view or sheet left by the earlier ones.
 */
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "physical_tests/CompositeScoreDistributionChart.h"
#include "physical_tests/PhysicalProfilePanel.h"
#include "physical_tests/ProfileRadar.h"
#include "physical_tests/ScoreHistogram.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace zoz;
using namespace zoz::physicaltests;

namespace {

// Does nothing, not even the wait, unless ZOZ_SHOTS names a folder for the pictures.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The order of the entries matters: the panel test expects its cards and qualities to follow it.
OrderedMap<double> map(const QList<std::pair<QString, double>> &entries)
{
    OrderedMap<double> out;
    for (const auto &[k, v] : entries)
        out.insert(k, v);
    return out;
}

// Fills only what the chart's texts use. Without a vma the field stays empty, which is different
// from a speed of zero.
PhysicalProfile profile(const QString &name, double score, std::optional<double> vma = std::nullopt)
{
    PhysicalProfile p;
    p.student.name = name;
    p.student.gender = QStringLiteral("F");
    p.compositeScore = score;
    p.vma = vma;
    return p;
}

// Collects labels at any depth, hidden ones included, so a match proves that the text exists and
// not that it can be seen.
QStringList labelsOf(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

} // namespace

class TestProfileWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelViews()
    {
        ProfilePanelData data;
        data.title = QStringLiteral("Radar de Salma");
        data.studentName = QStringLiteral("Salma");
        // Chosen for the edges: 4.2 lies above the scale of 4, "Puissance" has no class mean and
        // "Agilité" has a mean but no score.
        data.scores = map({{"Endurance", 4.2}, {"Vitesse", 2.5}, {"Puissance", 3.1}});
        data.classMean = map({{"Endurance", 2.8}, {"Vitesse", 3.1}, {"Agilité", 2.0}});
        PhysicalProfilePanel panel(data);
        panel.resize(520, 560);
        panel.show();
        QCOMPARE(panel.view(), PhysicalProfilePanel::kGlobal);
        // A quality known only from the class mean comes after the pupil's own and is still
        // listed, as not assessed.
        QCOMPARE(panel.qualities().last(), QStringLiteral("Agilité"));
        QCOMPARE(panel.cardTexts().first(), QStringLiteral("Endurance: 4.20 / 4"));
        QCOMPARE(panel.cardTexts().last(), QStringLiteral("Agilité: Non évalué"));
        // The radar holds 4.2 back to 4.0 so that the shape stays inside its scale, while the card
        // keeps the real 4.20.
        QCOMPARE(panel.radar()->studentValues().first(), 4.0);
        QVERIFY(panel.radar()->drawsClassMean());
        QVERIFY(panel.legendShowsClassMean());
        shot(&panel, "panel-global");

        // The chip of a quality opens its focus; the class lines stay without the mean shape.
        panel.chips()->button(2)->click();
        QVERIFY(testkit::waitUntil([&] { return panel.view() == QStringLiteral("Vitesse"); }));
        // The gap is the pupil's score less the class mean: 2.5 - 3.1 = -0.60.
        QCOMPARE(
            panel.focusSentence(),
            QStringLiteral("Salma est en dessous de la moyenne de la classe de -0.60 pt sur cette qualité."));
        QVERIFY(labelsOf(&panel).contains(QStringLiteral("Niveau 2 · Moyen")));
        shot(&panel, "panel-focus");

        // New data keeps the open view. Hiding the mean removes its shape and its legend entry
        // from the radar, but the focus still gives the class figure, 3.10.
        data.showClassMean = false;
        panel.setData(data);
        QCOMPARE(panel.view(), QStringLiteral("Vitesse"));
        QVERIFY(labelsOf(&panel).contains(QStringLiteral("3.10 / 4.0")));
        panel.selectView(PhysicalProfilePanel::kGlobal);
        QVERIFY(!panel.radar()->drawsClassMean());
        QVERIFY(!panel.legendShowsClassMean());
    }

    void chartSlicesAndSheet()
    {
        // With five sorted scores, the quartiles fall exactly on the second, third and fourth, so
        // no interpolation enters the expected texts.
        QList<PhysicalProfile> profiles{profile("Amal", 1.5, 11.5), profile("Badr", 2.0),
                                        profile("Chama", 2.5), profile("Driss", 3.0), profile("Emna", 4.0)};
        QWidget window;
        window.resize(560, 640);
        auto *chart = new CompositeScoreDistributionChart(profiles, &window);
        chart->resize(540, 380);
        window.show();
        QCOMPARE(chart->quartileTexts(),
                 (QStringList{"Q1 (25%) : 2.00", "Q2 Médiane (50%) : 2.50", "Q3 (75%) : 3.00"}));
        // Twelve slices of 0.25 starting at 1.00, each including its lower bound: 1.5 goes to
        // index (1.5 - 1) / 0.25 = 2. A score of 4.0 would give index 12, one too many, and is
        // counted in the last slice, 11.
        QCOMPARE(chart->histogram()->counts(), (QList<int>{0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1}));
        shot(&window, "chart");

        // A release over the bar of 1.50 - 1.75 lists Amal; an empty slice says so.
        ScoreHistogram *bars = chart->histogram();
        QTest::mouseClick(bars, Qt::LeftButton, {}, bars->barRect(2).center().toPoint() - QPoint(0, 2));
        app::BottomSheet *sheet = nullptr;
        QVERIFY(
            testkit::waitUntil([&] { return (sheet = window.findChild<app::BottomSheet *>()) != nullptr; }));
        const QStringList texts = labelsOf(sheet);
        QVERIFY2(texts.contains(QStringLiteral("Élèves de la tranche : 1.50 - 1.75 (1)")),
                 qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("Genre : F · VMA : 11.5 km/h · IMC : -")));
        QVERIFY(texts.contains(QStringLiteral("Score: 1.5")));
        shot(&window, "chart-sheet");
        sheet->close();
        // The closed sheet leaves the window's tree a little later. Waiting for that keeps it from
        // being mistaken for the next one.
        QVERIFY(testkit::waitUntil([&] { return window.findChild<app::BottomSheet *>() == nullptr; }));

        // Opened by a direct call, since a slice without pupils has no bar to click.
        app::BottomSheet *empty = chart->openSlice(0);
        QVERIFY(labelsOf(empty).contains(QStringLiteral("Aucun élève dans cette tranche de score.")));
        QVERIFY(labelsOf(empty).contains(QStringLiteral("Élèves de la tranche : 1.00 - 1.25 (0)")));
        empty->close();

        // An empty list is valid input and replaces the histogram with a message.
        chart->setProfiles({});
        QVERIFY(
            labelsOf(chart).contains(QStringLiteral("Aucun profil physique disponible pour l'histogramme.")));
    }
};

ZOZ_TEST_CLASS(TestProfileWidgets)
#include "tst_ProfileWidgets.moc"
