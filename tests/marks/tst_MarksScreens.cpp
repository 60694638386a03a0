/*
 * Shows the conceptual marks screen and the cycle synthesis screen over a fixture database and
 * drives them as a user would. Marks typed in the list or in the cards go to the notifier's state,
 * the totals follow from it, and a save passes through a counting mutations object before the
 * tests read the database. Other tests resize the screens to check which layout, headers and
 * buttons a width gives, and run the exports. Loading is asynchronous, so each test waits for the
 * rows, the cards or the end of loading before it checks the content. Screenshots and copies of
 * exports are kept only when ZOZ_SHOTS is set.
 */
#include "MarksFixture.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/ConceptualMarksScreen.h"
#include "marks/ConceptualTableModel.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/CycleSynthesisScreen.h"
#include "marks/MarksHeaderView.h"
#include "marks/SynthesisTableModel.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::marks;

namespace {

// Without ZOZ_SHOTS this returns before the wait, so a normal run loses no time. The directory
// must already exist, as saving a pixmap does not create it.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100); // widgets added to a shown page appear on the next turn of the loop
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Gives an empty text when no bar is showing, so a missing message fails the comparison and does
// not crash the test.
QString snackText(QWidget *w)
{
    app::SnackBar *bar = app::SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// The counter is passed as a plain pointer and stays owned by the test. Tests declare it before
// the screen, so it is destroyed after the screen that uses it. It may be null where nothing is
// saved.
MarksServices services(CountingMutations *mutations)
{
    return {mutations, &reports::OfficialSheetPdfBuilder::buildConceptualSheetFile, {}};
}

// Finds a student by id so that the tests don't depend on the order of the rows. Gives -1 when no
// row has the id.
int rowOf(ConceptualTableModel *model, qint64 studentId)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->studentId(r) == studentId)
            return r;
    }
    return -1;
}

} // namespace

// Every slot gets its own fixture, so marks saved by one test or data row are not there for the
// next.
class TestMarksScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarksFixture> m_f;

private Q_SLOTS:
    // The cycles are not created here, because the tests of a class without a cycle and of one
    // without students need a bare fixture. The others call threeCycles() before they build the
    // screen.
    void init() { m_f = std::make_unique<MarksFixture>(); }
    void cleanup() { m_f.reset(); }

    // Marks typed with a comma, one student over the cap, the refused save, the fix and the save.
    void conceptualEntry()
    {
        m_f->threeCycles();
        CountingMutations mutations;
        ConceptualMarksScreen screen({}, m_f->classroom, m_f->longJump, services(&mutations));
        screen.resize(700, 700);
        screen.show();
        // The rows arrive after the load; looking up a student earlier would give row -1.
        QVERIFY(testkit::waitUntil([&] { return screen.model()->rowCount() == 2; }));
        ConceptualTableModel *model = screen.model();
        const int amine = rowOf(model, m_f->amine);
        const int salma = rowOf(model, m_f->salma);
        QVERIFY(model->setData(model->index(salma, ConceptualTableModel::kNotebookColumn),
                               QStringLiteral("1,5")));
        // The comma is read as a decimal separator, and the mark is in the state at once, before
        // any save.
        QCOMPARE(screen.notifier()->state().record(m_f->salma)->notebookScore, std::optional(1.5));
        QVERIFY(
            model->setData(model->index(amine, ConceptualTableModel::kNotebookColumn), QStringLiteral("2")));
        QVERIFY(model->setData(model->index(amine, ConceptualTableModel::kOralColumn), QStringLiteral("2")));
        // 2 + 2 = 4, over the cap of 3. The marks are accepted as typed and the total only carries
        // a warning sign; the refusal comes at the save.
        QCOMPARE(model->index(amine, ConceptualTableModel::kTotalColumn).data().toString(),
                 QStringLiteral("4.00⚠️"));
        shot(&screen, QStringLiteral("conceptual-1-over-cap"));

        screen.save();
        // Read without waiting, so the refusal has to be shown before save() returns.
        QCOMPARE(snackText(&screen), ConceptualEvalNotifier::kCapWarning);
        // The same cap stops both exports, not only the save.
        QVERIFY(!screen.writePdf());
        QVERIFY(!screen.writeExcel());
        // One student over the cap blocks the whole save: Salma's valid 1.5 is not stored either.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM conceptual_eval WHERE cycle_id = ?"),
                            {m_f->longJump}),
                 qint64(0));

        QVERIFY(
            model->setData(model->index(amine, ConceptualTableModel::kOralColumn), QStringLiteral("0,75")));
        // 2 + 0.75 = 2.75 is within the cap, so the sign goes away and the next save is accepted.
        QCOMPARE(model->index(amine, ConceptualTableModel::kTotalColumn).data().toString(),
                 QStringLiteral("2.75"));
        screen.save();
        // Both students are stored by a single mutation: the counter reaches 1 while the table
        // gets two rows.
        QVERIFY(testkit::waitUntil([&] { return mutations.count == 1; }));
        // The message may come later than the count, so the comparison is retried.
        QTRY_COMPARE(snackText(&screen), QStringLiteral("✅ Notes conceptuelles enregistrées avec succès !"));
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
        // Copies of the exports go beside the screenshots. QFile::copy leaves a file that is
        // already there as it is.
        if (!qEnvironmentVariable("ZOZ_SHOTS").isEmpty()) {
            QFile::copy(pdf.path, qEnvironmentVariable("ZOZ_SHOTS") + QStringLiteral("/conceptual.pdf"));
            QFile::copy(xlsx.path, qEnvironmentVariable("ZOZ_SHOTS") + QStringLiteral("/conceptual.xlsx"));
        }
        // One pixel below the step at 360, where the list uses its short headers.
        screen.resize(359, 700);
        QVERIFY(screen.banner()->text().startsWith(QStringLiteral("Note Cahier + Oral/Écrit")));
        shot(&screen, QStringLiteral("conceptual-3-narrow"));
    }

    // The list keeps each part as typed; only the total is rounded, so parts that make exactly 3
    // are not refused and the stored parts are the typed ones.
    void conceptualListKeepsTypedParts_data()
    {
        // In the first row 1.999 + 1.004 = 3.003, which rounds to 3.00 and gets no warning sign.
        // In the second, rounding the parts half up before adding would give 1.75 + 1.26 = 3.01,
        // over the cap, although the typed parts make exactly 3.
        QTest::addColumn<QString>("notebook");
        QTest::addColumn<QString>("oral");
        QTest::addColumn<double>("storedNotebook");
        QTest::addColumn<double>("storedOral");
        QTest::addColumn<QString>("total");
        QTest::newRow("three decimals") << "1.999"
                                        << "1,004" << 1.999 << 1.004 << "3.00";
        QTest::newRow("exactly 3") << "1.745"
                                   << "1.255" << 1.745 << 1.255 << "3.00";
        QTest::newRow("two decimals") << "1.25"
                                      << "0.5" << 1.25 << 0.5 << "1.75";
    }
    void conceptualListKeepsTypedParts()
    {
        QFETCH(QString, notebook);
        QFETCH(QString, oral);
        QFETCH(double, storedNotebook);
        QFETCH(double, storedOral);
        QFETCH(QString, total);
        m_f->threeCycles();
        // No mutations object is needed, as this test never saves.
        ConceptualMarksScreen screen({}, m_f->classroom, m_f->longJump, services(nullptr));
        screen.resize(700, 700);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.model()->rowCount() == 2; }));
        ConceptualTableModel *model = screen.model();
        const int amine = rowOf(model, m_f->amine);
        QVERIFY(model->setData(model->index(amine, ConceptualTableModel::kNotebookColumn), notebook));
        QVERIFY(model->setData(model->index(amine, ConceptualTableModel::kOralColumn), oral));
        QCOMPARE(screen.notifier()->state().record(m_f->amine)->notebookScore, std::optional(storedNotebook));
        // A mark typed in the oral column is kept in question1Score.
        QCOMPARE(screen.notifier()->state().record(m_f->amine)->question1Score, std::optional(storedOral));
        QCOMPARE(model->index(amine, ConceptualTableModel::kTotalColumn).data().toString(), total);
        // The cell shows all the typed decimals, so 1.999 does not turn into 2.00, unlike the
        // total with its two decimals.
        QCOMPARE(model->index(amine, ConceptualTableModel::kNotebookColumn).data().toString(),
                 notebook.trimmed().replace(u',', u'.'));
    }

    // Which layout, which headers and which field and avatar sizes at each width.
    void conceptualLayouts_data()
    {
        // Pairs of widths pin both sides of each layout step: 359/360 for the headers and the
        // avatar, 799/800 for two columns of cards and 1199/1200 for three. The field grows from
        // 52 to 54 somewhere between 560 and 799, and these rows do not fix where.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("notebookHeader");
        QTest::addColumn<QString>("oralHeader");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("avatar");
        QTest::newRow("359") << 359 << "list"
                             << "CAH."
                             << "ORAL" << 46 << 24;
        QTest::newRow("360") << 360 << "list"
                             << "NOTE CAHIER"
                             << "NOTE ORALE" << 52 << 28;
        QTest::newRow("560") << 560 << "list"
                             << "NOTE CAHIER"
                             << "NOTE ORALE" << 52 << 28;
        QTest::newRow("799") << 799 << "list"
                             << "NOTE CAHIER"
                             << "NOTE ORALE" << 54 << 28;
        QTest::newRow("800") << 800 << "cards2"
                             << "NOTE CAHIER"
                             << "NOTE ORALE" << 54 << 28;
        QTest::newRow("1199") << 1199 << "cards2"
                              << "NOTE CAHIER"
                              << "NOTE ORALE" << 54 << 28;
        QTest::newRow("1200") << 1200 << "cards3"
                              << "NOTE CAHIER"
                              << "NOTE ORALE" << 54 << 28;
        QTest::newRow("1300") << 1300 << "cards3"
                              << "NOTE CAHIER"
                              << "NOTE ORALE" << 54 << 28;
    }
    void conceptualLayouts()
    {
        QFETCH(int, width);
        QFETCH(QString, kind);
        QFETCH(QString, notebookHeader);
        QFETCH(QString, oralHeader);
        QFETCH(int, field);
        QFETCH(int, avatar);
        m_f->threeCycles();
        CountingMutations mutations;
        ConceptualMarksScreen screen({}, m_f->classroom, m_f->handball, services(&mutations));
        screen.resize(1000, 700); // then to the width: the layout follows a resize both ways
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.model()->rowCount() == 2; }));
        screen.resize(width, 700);
        // Read right after the resize with no wait, so the layout must switch within the resize
        // itself.
        QCOMPARE(screen.contentKind(), kind);
        QCOMPARE(ConceptualMarksScreen::markFieldWidth(width), field);
        ConceptualTableModel *model = screen.model();
        QCOMPARE(model->headerData(ConceptualTableModel::kNotebookColumn, Qt::Horizontal).toString(),
                 notebookHeader);
        QCOMPARE(model->headerData(ConceptualTableModel::kOralColumn, Qt::Horizontal).toString(), oralHeader);
        QHeaderView *header = screen.grid()->horizontalHeader();
        // A column may be wider than its field but never narrower, or the field would be cut. The
        // list's header is checked at the card widths too.
        QVERIFY(header->sectionSize(ConceptualTableModel::kNotebookColumn) >= field);
        const QPixmap face = qvariant_cast<QPixmap>(model->headerData(0, Qt::Vertical, Qt::DecorationRole));
        // Compared in device-independent pixels, so the result is the same on a high-density
        // display.
        QCOMPARE(face.deviceIndependentSize().toSize(), QSize(avatar, avatar));
        const auto [notebook, oral] = screen.cardFields(m_f->amine);
        // The fields must exist at list widths too. The screen was first shown at 1000, a card
        // width, and has since been resized.
        QVERIFY(notebook && oral);
        // Visibility and exact sizes only make sense where the cards are the layout on show.
        if (kind != QLatin1String("list")) {
            QVERIFY(notebook->isVisible());
            QCOMPARE(notebook->width(), field);
            QCOMPARE(oral->height(), 38);
        }
        shot(&screen, QStringLiteral("conceptual-width-") + QString::number(width));
    }

    // Typing in the cards: the stored marks as first texts, a comma, the cap, the refused and
    // the accepted save, and fields rebuilt from the saved marks.
    void conceptualCards()
    {
        m_f->threeCycles();
        CountingMutations mutations;
        ConceptualMarksScreen screen({}, m_f->classroom, m_f->handball, services(&mutations));
        screen.resize(1200, 700);
        screen.show();
        // Waits for a card and not for the model's rows, since the test works on the card's
        // widgets.
        QVERIFY(testkit::waitUntil([&] { return screen.cardTotal(m_f->amine) != nullptr; }));
        QCOMPARE(screen.contentKind(), QStringLiteral("cards3"));
        // Not const, because the pointers are fetched again further down after the layout changes
        // and after the save.
        auto [notebook, oral] = screen.cardFields(m_f->amine);
        QVERIFY(notebook && oral);
        QCOMPARE(notebook->text(), QStringLiteral("1.5"));
        QCOMPARE(oral->text(), QStringLiteral("1.25"));
        // Stored marks 1.5 + 1.25 = 2.75.
        QCOMPARE(screen.cardTotal(m_f->amine)->text(), QStringLiteral("2.75"));

        const auto [salmaNotebook, salmaOral] = screen.cardFields(m_f->salma);
        // Emptied first so that the typed keys make up the whole text and do not add to the stored
        // mark.
        salmaNotebook->clear();
        salmaNotebook->setFocus();
        QTest::keyClicks(salmaNotebook, QStringLiteral("1,5"));
        // The field keeps the comma as typed while the state already holds 1.5; rewriting the text
        // during typing would disturb the user's entry.
        QCOMPARE(salmaNotebook->text(), QStringLiteral("1,5"));
        QCOMPARE(screen.notifier()->state().record(m_f->salma)->notebookScore, std::optional(1.5));
        // The new 1.5 and the stored oral mark of 0.5 make 2.00.
        QCOMPARE(screen.cardTotal(m_f->salma)->text(), QStringLiteral("2.00"));
        QTest::keyClicks(salmaOral, QStringLiteral("x")); // not a mark: dropped
        QCOMPARE(salmaOral->text(), QStringLiteral("0.5"));

        // With the text selected, the typed 2 replaces 1.25, and 1.5 + 2 = 3.50 goes over the cap.
        oral->selectAll();
        oral->setFocus();
        QTest::keyClicks(oral, QStringLiteral("2"));
        QCOMPARE(screen.cardTotal(m_f->amine)->text(), QStringLiteral("3.50⚠️"));
        shot(&screen, QStringLiteral("conceptual-cards-over-cap"));
        screen.save();
        QCOMPARE(snackText(&screen), ConceptualEvalNotifier::kCapWarning);
        // The refused save never reached the mutations, so the count of 1 awaited below can only
        // come from the second save.
        QCOMPARE(mutations.count, 0);

        // A mark fixed in the list shows in the card.
        screen.resize(700, 700);
        QCOMPARE(screen.contentKind(), QStringLiteral("list"));
        ConceptualTableModel *model = screen.model();
        // The list and the cards edit the same state: 1 replaces the oral mark of 2, and the total
        // becomes 1.5 + 1 = 2.50.
        QVERIFY(model->setData(model->index(rowOf(model, m_f->amine), ConceptualTableModel::kOralColumn),
                               QStringLiteral("1")));
        screen.resize(1200, 700);
        // Fetched again after the resize, since the earlier pointers may belong to fields that no
        // longer exist.
        std::tie(notebook, oral) = screen.cardFields(m_f->amine);
        QCOMPARE(oral->text(), QStringLiteral("1"));
        QCOMPARE(screen.cardTotal(m_f->amine)->text(), QStringLiteral("2.50"));

        screen.save();
        QVERIFY(testkit::waitUntil([&] { return mutations.count == 1; }));
        // The mutation may be counted before the save has ended, so the end of saving is awaited
        // too before the fields are read.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isSaving; }));
        std::tie(notebook, oral) = screen.cardFields(m_f->salma);
        QCOMPARE(notebook->text(), QStringLiteral("1.5"));
        // Read straight from the table, to prove that the mark was stored and is not just held by
        // the screen.
        QCOMPARE(m_f->db()
                     .scalar(QStringLiteral("SELECT notebook_score FROM conceptual_eval WHERE cycle_id = ? "
                                            "AND student_id = ?"),
                             {m_f->handball, m_f->salma})
                     .toDouble(),
                 1.5);
    }

    void conceptualWithoutCycle()
    {
        CountingMutations mutations; // the class has no cycle
        // Without threeCycles() the class has no cycle to fall back on, so the load has to end in
        // an error and not keep loading.
        ConceptualMarksScreen screen({}, m_f->classroom, std::nullopt, services(&mutations));
        screen.resize(800, 600);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.notifier()->state().loadError);
        // The export gives nothing and tells the user why in the snack bar.
        QVERIFY(!screen.writeExcel());
        QVERIFY(snackText(&screen).contains(QStringLiteral("Aucun cycle")));
        shot(&screen, QStringLiteral("conceptual-no-cycle"));
    }

    // Covers both sides of the step at 800 with handball. Gymnastics at 1300 shows its table,
    // where the other two cycles show three columns of cards.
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
        // The data rows name the cycle by text because Qt Test fills them before init(), when no
        // fixture and so no id exists. A name other than the first two means the long jump.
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
        // Below 600 the menu takes the place of the button, so exactly one of them shows: the menu
        // at 560, the button from 799 up. isVisibleTo() asks about the widget's own state within
        // the screen.
        QCOMPARE(screen.excelButton()->isVisibleTo(&screen), width >= 600);
        QCOMPARE(screen.exportMenu()->isVisibleTo(&screen), width < 600);
        QVERIFY(!screen.massarButton()->isVisibleTo(&screen)); // no Massar filling yet
        QCOMPARE(screen.chipTexts().last(), QStringLiteral("Évalués: 2 él."));
        if (cycle == QLatin1String("gym")) {
            // The default fixture is at a collège level, where the composition takes three
            // columns, hence nine in all.
            QCOMPARE(screen.model()->layout(), SynthesisTableModel::Layout::gymCollege);
            QCOMPARE(screen.model()->columnCount(), 9);
        }
        shot(&screen,
             QStringLiteral("synthesis-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

        const exportkit::ExportResult pdf = screen.writePdf();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        const exportkit::ExportResult xlsx = screen.writeExcel();
        QVERIFY2(xlsx.ok(), qPrintable(xlsx.error));
        // Both exports have returned by now, so the busy state must be over and the button usable
        // again.
        QVERIFY(!screen.isExporting());
        QVERIFY(screen.excelButton()->isEnabled());
        if (!qEnvironmentVariable("ZOZ_SHOTS").isEmpty()) {
            // Named by the cycle alone, so the three handball rows share one name and the first
            // copy stays.
            QFile::copy(pdf.path, qEnvironmentVariable("ZOZ_SHOTS") + u'/' + cycle + QStringLiteral(".pdf"));
            QFile::copy(xlsx.path,
                        qEnvironmentVariable("ZOZ_SHOTS") + u'/' + cycle + QStringLiteral(".xlsx"));
        }
    }

    // The gymnastics table's headers at a collège and a lycée level, the avatars of its rows and
    // the reload on F5.
    void synthesisGymHeaders_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("headers");
        // The group is the heading set above the three composition columns. It is empty for the
        // lycée, which has a single composition column. At the collège 1.5 + 4.5 gives the 6 of
        // the composition total.
        QTest::addColumn<QString>("group");
        // The maxima add up to the motor maximum: 6 + 6 + 2 = 14 at 1AC, 7 + 2 + 5 = 14 at 2BAC.
        QTest::newRow("collège") << "1AC" << QStringList{"NOTE DIFFICULTÉS\n(/ 6)",
                                                         "Exigences Spéc.\n(/ 1.5)",
                                                         "Qualité d'enchaînement\n(/ 4.5)",
                                                         "Total Comp.\n(/ 6)",
                                                         "NOTE EXÉCUTION\n(/ 2)",
                                                         "NOTE MOTRICE PROCÉDURALE\n(/ 14)",
                                                         "NOTE COMPORTEMENT\n(/ 3)",
                                                         "NOTE COGNITIF\n(/ 3)",
                                                         "NOTE FINALE\n(/ 20)"}
                                 << "NOTE COMPOSITION (/ 6)";
        QTest::newRow("lycée") << "2BAC"
                               << QStringList{"NOTE DIFFICULTÉS\n(/ 7)",  "NOTE COMPOSITION\n(/ 2)",
                                              "NOTE EXÉCUTION\n(/ 5)",    "NOTE MOTRICE PROCÉDURALE\n(/ 14)",
                                              "NOTE COMPORTEMENT\n(/ 3)", "NOTE COGNITIF\n(/ 3)",
                                              "NOTE FINALE\n(/ 20)"}
                               << "";
    }
    void synthesisGymHeaders()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, headers);
        QFETCH(QString, group);
        // Assigning the new fixture directly would build it while the old one still existed, so
        // the old one is destroyed first.
        m_f.reset(); // one profile at a time
        m_f = std::make_unique<MarksFixture>(level);
        m_f->threeCycles();
        CycleSynthesisScreen screen({}, m_f->classroom, m_f->gym, {});
        screen.resize(1300, 700);
        screen.show();
        // Qt matches keyboard shortcuts only in an active window, so this has to come before F5 is
        // sent.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QCOMPARE(screen.contentKind(), QStringLiteral("gymnastics"));
        SynthesisTableModel *model = screen.model();
        QCOMPARE(model->headers(), headers);
        QStringList groups;
        for (int c = 0; c < model->columnCount(); ++c)
            groups << model->headerData(c, Qt::Horizontal, MarksHeaderView::kGroupRole).toString();
        // One entry for each column: at the collège columns 1 to 3 carry the same group text and
        // the others none; at the lycée all are empty.
        QStringList expected(headers.size(), QString());
        if (!group.isEmpty())
            expected[1] = expected[2] = expected[3] = group;
        QCOMPARE(groups, expected);
        const QPixmap face = qvariant_cast<QPixmap>(model->headerData(0, Qt::Vertical, Qt::DecorationRole));
        QCOMPARE(face.deviceIndependentSize().toSize(), QSize(28, 28));
        shot(&screen, QStringLiteral("synthesis-gym-") + level);

        // The spy starts after the first load, so it records only what F5 sets off.
        QSignalSpy reloads(screen.notifier(), &CycleSynthesisNotifier::changed);
        QTest::keyClick(&screen, Qt::Key_F5);
        // Checked before the wait: isLoading is already false from the first load, so the wait
        // alone would pass even if F5 did nothing.
        QVERIFY(!reloads.isEmpty());
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
    }

    void synthesisWithoutStudents()
    {
        m_f->db().execute(QStringLiteral("DELETE FROM student"));
        // One cycle exists but no id is passed, and with the students deleted the screen must
        // reach its empty state, not an error.
        m_f->cycle(1, QStringLiteral("Basketball"));
        CycleSynthesisScreen screen({}, m_f->classroom, std::nullopt, {});
        screen.resize(900, 600);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QCOMPARE(screen.contentKind(), QStringLiteral("empty"));
        // With nobody to average, the figures are plain zeros, not the result of a division by
        // zero.
        QCOMPARE(screen.chipTexts(),
                 (QStringList{QStringLiteral("Moyenne: 0.00 /20"), QStringLiteral("Note Max: 0.00 /20"),
                              QStringLiteral("Note Min: 0.00 /20"), QStringLiteral("Évalués: 0 él.")}));
        // An empty class is refused before a file is made, with a message of its own.
        QVERIFY(!screen.writePdf());
        QCOMPARE(snackText(&screen), QStringLiteral("⚠️ Aucun élève à exporter pour ce cycle."));
        shot(&screen, QStringLiteral("synthesis-empty"));
    }
};

// The moc output comes after the class because Q_OBJECT is used in this .cpp and not in a header.
ZOZ_TEST_CLASS(TestMarksScreens)
#include "tst_MarksScreens.moc"
