/*
 * Drives the comparison screen and its notifier as a user would and compares what they show, copy
 * and export with figures worked out from the sample class. Each test builds its own screen from
 * sampleClass, acts on the real widgets, then reads labels, the clipboard, the snack bar or the
 * written PDF. init gives every test row a fresh temporary profile and database hub, which the
 * export tests write into and read from. The clock is fixed only where a date or school year ends
 * up in the result.
 */
#include "../export_kit/ExternalTools.h"
#include "GymBilanSamples.h"
#include "Shots.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "gymnastics/GymBilanComparisonNotifier.h"
#include "gymnastics/GymBilanComparisonScreen.h"
#include "platform/Clock.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::gymnastics;
using testkit::await;

// Declared before the first table that holds it.
Q_DECLARE_METATYPE(zoz::gymnastics::GymBilanInputs)

namespace {

// The texts of a card's labels, joined by " | ".
QString cardText(QWidget *card)
{
    // Labels come in findChildren order and empty ones are skipped, so a caller can split the
    // result at the separator and get one part per filled label.
    QStringList parts;
    for (QLabel *label : card->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            parts << label->text();
    return parts.join(QStringLiteral(" | "));
}

QString snackText(QWidget *anchor)
{
    // Without a snack bar the result is a null text, which compares equal to an empty one. preview
    // relies on this to check that closing shows no message.
    app::SnackBar *bar = app::SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// the matching _data slot.
class TestGymBilanComparisonScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pictures are taken in the program's own look.
    void initTestCase()
    {
        // The theme costs time and no check depends on it, so it is applied only when pictures are
        // wanted.
        if (!qEnvironmentVariableIsEmpty("ZOZ_SHOTS"))
            app::applyAppTheme(app::buildAppTheme(false));
    }
    void init()
    {
        // The profile has to exist before the hub starts again, so that the hub comes up with the
        // new profile in place. Waiting for the end keeps a test from using a hub that is still
        // starting.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    void cleanup()
    {
        // An invalid date-time takes the place of the day a test may have fixed, so that day does
        // not reach the next test. Qt Test runs cleanup after a failed row as well.
        platform::Clock::setFixed(QDateTime());
        m_profile.reset();
    }

    void shape_data()
    {
        QTest::addColumn<GymBilanInputs>("inputs");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("panels"); // composition and execution cards
        QTest::addColumn<bool>("bonusBand");
        QTest::addColumn<QStringList>("cards"); // one line per card: name and badge or total
        QTest::addColumn<QString>("chip");
        GymBilanInputs none = gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC"));
        // Only the students and routines go; the diagnostic entries and the counts of boys and
        // girls stay filled. The empty state must appear in spite of those leftovers.
        none.students.clear();
        none.routines.clear();
        QTest::newRow("no student") << none << true << false << false << QStringList{} << QString();
        QTest::newRow("no routine") << gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC"),
                                                             false)
                                    << false << false << false
                                    << QStringList{"Benali Amal|Non évalué", "أمين العلوي|Non évalué",
                                                   "Karim Idrissi|Non évalué"}
                                    << "Évalués : 0 / 3";
        // On the 14-point scale N1 is estimated at a third, 4.67, and N3 at the full 14. Benali
        // thus gains 10.10 - 4.67 = 5.43, shown as +5.4, and the second student loses 5.20 - 14 =
        // -8.8.
        QTest::newRow("college") << gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC"))
                                 << false << true << false
                                 << QStringList{"Benali Amal|+5.4 pt|Total : 10.10 / 14",
                                                "أمين العلوي|-8.8 pt|Total : 5.20 / 14",
                                                "Karim Idrissi|Non évalué"}
                                 << "Évalués : 2 / 3";
        // The band shows at a lycée level even when no routine earned the bonus.
        GymBilanInputs noBonus = gymbilan::sampleClass(QStringLiteral("TC 2"), QStringLiteral("TC"));
        // totalMotorScore is left as it was, so 7.50 still contains the 0.4 taken away here: the
        // card shows the stored total and does not add the parts up again. Out of 12, N1 is worth
        // 4, which gives 7.5 - 4 = +3.5.
        for (data::GymRoutineEval &r : noBonus.routines)
            r.seriesBonus = 0;
        QTest::newRow("lycee without bonus")
            << noBonus << false << true << true
            << QStringList{"Benali Amal|+3.5 pt|Total : 7.50 / 12", "أمين العلوي|-6.8 pt|Total : 5.20 / 12",
                           "Karim Idrissi|Non évalué"}
            << "Évalués : 2 / 3";
    }
    void shape()
    {
        QFETCH(GymBilanInputs, inputs);
        QFETCH(bool, empty);
        QFETCH(bool, panels);
        QFETCH(bool, bonusBand);
        QFETCH(QStringList, cards);
        QFETCH(QString, chip);
        GymBilanComparisonScreen screen(inputs);
        screen.resize(820, 1700); // the whole column in one picture
        screen.show();
        // The temporary byte array lives until the end of the full statement, so the pointer from
        // constData() stays valid for the whole call to shot. Blanks in the row name become
        // underscores in the file name.
        shot(&screen,
             QByteArray(QByteArray("bilan_screen_") + QTest::currentDataTag()).replace(' ', '_').constData());
        // Exactly one of the two is there: the empty state for a class without students, or the
        // export button for a class with some.
        QCOMPARE(screen.emptyState() != nullptr, empty);
        QCOMPARE(screen.exportButton() == nullptr, empty);
        QCOMPARE(screen.card(QStringLiteral("Validation des Exigences de Composition (OP)")) != nullptr,
                 panels);
        QCOMPARE(screen.card(QStringLiteral("Typologie des Fautes d'Exécution")) != nullptr, panels);
        QCOMPARE(screen.findChild<QFrame *>(QStringLiteral("seriesBonusBand")) != nullptr, bonusBand);
        QStringList got;
        for (QFrame *card : screen.studentCards()) {
            // Reduces each card to its name, badge and total. "Non évalué" must match a whole
            // label, which keeps the line "Profil Diag : Non évalué" of the third student from
            // being counted as a second badge.
            const QString text = cardText(card);
            QString line = card->accessibleName();
            for (const QString &part : text.split(QStringLiteral(" | ")))
                if (part == u"Non évalué" || part.endsWith(u" pt") || part.startsWith(u"Total : "))
                    line += u'|' + part;
            got << line;
        }
        QCOMPARE(got, cards);
        // Without students the progression card is not looked up, since cardText would use the
        // returned pointer at once.
        if (!empty)
            QVERIFY2(cardText(screen.card(QStringLiteral("Dynamique de Progression Motrice"))).contains(chip),
                     qPrintable(cardText(screen.card(QStringLiteral("Dynamique de Progression Motrice")))));
    }

    void profileLines()
    {
        GymBilanComparisonScreen screen(
            gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC")));
        // The estimate depends on the diagnostic level and the scale of the class, not on a
        // routine: 14 / 3 = 4.67 for N1 and the full 14.00 for N3. No diagnostic gives no
        // estimate.
        QStringList lines;
        for (QFrame *card : screen.studentCards())
            lines << card->findChild<QLabel *>(QStringLiteral("profileLine"))->text();
        QCOMPARE(lines, (QStringList{"Profil Diag : N1 (Est. 4.67 pts)", "Profil Diag : N3 (Est. 14.00 pts)",
                                     "Profil Diag : Non évalué"}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("gender");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("names");
        // Gender and status are combo box indexes, with 0 for no restriction. Index 2 of the first
        // box keeps girls and index 3 of the second keeps students who regressed.
        QTest::newRow("girls") << "" << 2 << 0 << QStringList{"Benali Amal"};
        QTest::newRow("regression") << "" << 0 << 3 << QStringList{"أمين العلوي"};
        QTest::newRow("search in capitals") << "KARIM" << 0 << 0 << QStringList{"Karim Idrissi"};
        QTest::newRow("by number") << "2" << 0 << 0 << QStringList{"أمين العلوي"};
        // The only girl progressed, so both filters together leave nobody: they are combined, not
        // applied one or the other.
        QTest::newRow("no row") << "" << 2 << 3 << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, search);
        QFETCH(int, gender);
        QFETCH(int, status);
        QFETCH(QStringList, names);
        GymBilanComparisonScreen screen(
            gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC")));
        screen.show();
        // Types key by key, as a user would; an empty search sends no key and leaves the field
        // alone.
        QTest::keyClicks(screen.searchField(), search);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // The signal is therefore sent by hand, after the index is set, so that box and signal
        // agree.
        screen.genderBox()->setCurrentIndex(gender);
        Q_EMIT screen.genderBox()->activated(gender);
        screen.statusBox()->setCurrentIndex(status);
        Q_EMIT screen.statusBox()->activated(status);
        QStringList got;
        for (QFrame *card : screen.studentCards())
            got << card->accessibleName();
        QCOMPARE(got, names);
        // The class figures ignore the filters.
        QCOMPARE(screen.notifier()->stats().evaluatedCount, 2);
        if (QByteArray(QTest::currentDataTag()) == "regression")
            shot(&screen, "bilan_screen_filtered");
    }

    void copyButtons_data()
    {
        QTest::addColumn<bool>("withStudents");
        QTest::addColumn<bool>("bottom");
        QTest::newRow("app bar") << true << false;
        QTest::newRow("bottom") << true << true;
        QTest::newRow("app bar, no student") << false << false;
    }
    void copyButtons()
    {
        QFETCH(bool, withStudents);
        QFETCH(bool, bottom);
        // The routines stay when the students are cleared. The app bar button must still copy a
        // summary and report it.
        GymBilanInputs in = gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC"));
        if (!withStudents)
            in.students.clear();
        GymBilanComparisonScreen screen(in);
        screen.show();
        // Empties the clipboard first, so that text left by an earlier row cannot make the
        // comparison pass.
        QGuiApplication::clipboard()->clear();
        // The cast gives both branches of the conditional a common type; without it the expression
        // needs the two button classes to convert to one another.
        QTest::mouseClick(bottom ? static_cast<QAbstractButton *>(screen.copyButton())
                                 : screen.barCopyButton(),
                          Qt::LeftButton);
        // The expected text comes from the same comparison object the screen uses, so this checks
        // the path from button to clipboard and not the wording of the summary.
        QCOMPARE(QGuiApplication::clipboard()->text(), screen.notifier()->comparison().copySummaryText());
        QCOMPARE(snackText(&screen), QStringLiteral("Rapport comparatif copié dans le presse-papier !"));
        QCOMPARE(app::SnackBar::current(&screen)->duration(), std::chrono::milliseconds(2000));
    }

    void preview_data()
    {
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("copy");
        // Two rows cover both openers and both ways out. The close row also proves that nothing is
        // copied and no message appears.
        QTest::newRow("app bar, close") << false << false;
        QTest::newRow("bottom, copy") << true << true;
    }
    void preview()
    {
        QFETCH(bool, bottom);
        QFETCH(bool, copy);
        GymBilanComparisonScreen screen(
            gymbilan::sampleClass(QStringLiteral("2BAC 1"), QStringLiteral("2BAC")));
        screen.show();
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(bottom ? static_cast<QAbstractButton *>(screen.previewButton())
                                 : screen.barPreviewButton(),
                          Qt::LeftButton);
        // The dialog may be deleted once it closes. QPointer then turns null by itself, where a
        // plain pointer would dangle in the wait further down.
        QPointer<QDialog> dialog = screen.previewDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Synthèse Bilan Sommative & Progression"));
        auto *text = dialog->findChild<QPlainTextEdit *>();
        QCOMPARE(text->toPlainText(), screen.notifier()->comparison().previewText());
        QVERIFY(text->isReadOnly());
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The line of an Arabic name reads left to right like the others.
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.textDirection() == Qt::LeftToRight, qPrintable(block.text()));
        shot(dialog, "bilan_preview");
        QPushButton *button = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == (copy ? u"Copier" : u"Fermer"))
                button = b;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Closing may hide the dialog or delete it, and either one ends the wait. The null test
        // comes first so that isVisible is not called on a deleted dialog.
        QVERIFY(testkit::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 copy ? screen.notifier()->comparison().previewText() : QString());
        QCOMPARE(snackText(&screen), copy ? QStringLiteral("Synthèse copiée !") : QString());
    }

    // While a report is written both PDF buttons are off and a second start does nothing; the
    // copy and the preview stay available.
    void exportFlags()
    {
        // The day ends up in the name of the written file, which the last check of this test
        // spells out in full.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        GymBilanComparisonScreen screen(
            gymbilan::sampleClass(QStringLiteral("1AC-1"), QStringLiteral("1AC")));
        screen.show();
        QString title;
        // Set up before the click, so the dialog that follows the export finds it waiting. The
        // condition is false for the interpretation dialog, and title is filled through its
        // address, so it has to outlive the export.
        testkit::rejectNextDialog(&screen, &title, [](QDialog *d) {
            return d->windowTitle() != u"Interprétation Bilan · Gymnastique";
        });
        // Hold the database worker so the export cannot finish before the flags are read.
        QSemaphore release;
        // The job captures the semaphore by reference, so it must have ended before this function
        // returns; held.waitForFinished() below sees to that.
        auto held = data::RepositoryHub::instance().run([&release](data::RepositoryHub &) {
            release.acquire();
            return 0;
        });
        QTest::mouseClick(screen.exportButton(), Qt::LeftButton);
        // Holds right after the click, with no wait: the flag is raised before any work reaches
        // the database worker.
        QVERIFY(screen.notifier()->state().exporting);
        QVERIFY(!screen.exportButton()->isEnabled());
        QCOMPARE(screen.exportButton()->text(), QStringLiteral("Génération PDF..."));
        QVERIFY(!screen.barPdfButton()->isEnabled());
        QVERIFY(screen.copyButton()->isEnabled());
        QVERIFY(screen.barPreviewButton()->isEnabled());
        // A start refused during a running export comes back as a finished future holding an empty
        // optional, so a caller never waits for the first report.
        auto second = screen.notifier()->exportPdf();
        QVERIFY(second.isFinished());
        QVERIFY(!second.result().has_value());
        shot(&screen, "bilan_screen_exporting");
        release.release();
        held.waitForFinished();
        // The flag and the dialog title are set at separate moments, so the wait covers both
        // before the buttons are checked.
        QVERIFY(
            testkit::waitUntil([&] { return !screen.notifier()->state().exporting && !title.isEmpty(); }));
        QCOMPARE(title, QStringLiteral("Rapport Bilan PDF Exporté"));
        QVERIFY(screen.exportButton()->isEnabled());
        QCOMPARE(screen.exportButton()->text(), QStringLiteral("Exporter PDF (Rapport Bilan)"));
        QVERIFY(screen.barPdfButton()->isEnabled());
        // The folders run from level to class to activity, and the file name repeats the class and
        // the fixed day.
        QVERIFY(QFileInfo::exists(m_profile->documents() +
                                  QStringLiteral("/ZozidORE/export/1AC/1AC-1/Gymnastique au sol/"
                                                 "Rapport_Bilan_Gym_1AC-1_2026-03-10.pdf")));
    }

    // The report header reads the teacher's profile; the school year switches on 1 September.
    void exportReadsTheProfile()
    {
        // The second of October lies after the switch, so the header must read 2026/2027.
        platform::Clock::setFixed(QDateTime(QDate(2026, 10, 2), QTime(10, 0)));
        // The header puts last_name before first_name. The establishment holds only blanks and
        // must count as not given, so its line is missing from the report.
        data::DatabaseHelper::instance().database()->insert(
            QStringLiteral("professor_profile"),
            {{QStringLiteral("first_name"), QStringLiteral(" Alami")}, // "Ahmed Alami" in "Nom & Prénom"
             {QStringLiteral("last_name"), QStringLiteral("Ahmed ")},
             {QStringLiteral("academie"), QStringLiteral("AREF Casablanca-Settat")},
             {QStringLiteral("establishment"), QStringLiteral("  ")}});
        // No screen is needed: the notifier reads the profile and writes the report by itself.
        GymBilanComparisonNotifier notifier(
            gymbilan::sampleClass(QStringLiteral("TC 1"), QStringLiteral("TC")));
        auto exported = notifier.exportPdf();
        QVERIFY(await(exported));
        const auto result = exported.result();
        QVERIFY(result && result->ok());
        QVERIFY(result->path.endsWith(QStringLiteral("Rapport_Bilan_Gym_TC 1_2026-10-02.pdf")));
        QVERIFY(!notifier.state().exporting);
        const QString text = gymbilan::layoutText(result->path);
        for (const QString &line :
             {QStringLiteral("Professeur : Ahmed Alami"), QStringLiteral("Prof. Ahmed Alami"),
              QStringLiteral("Année Scolaire : 2026/2027"), QStringLiteral("AREF Casablanca-Settat")})
            QVERIFY2(text.contains(line), qPrintable(line + u'\n' + text));
        // The lookbehind passes over a label ending in "d'Établissement :" and matches only the
        // header's own line.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("(?<!d')Établissement :"))));
    }

private:
    // Held by pointer, so init and cleanup can replace the profile for each row while the test
    // object lives on.
    std::unique_ptr<testkit::TempProfile> m_profile;
};

ZOZ_TEST_CLASS(TestGymBilanComparisonScreen)
#include "tst_GymBilanComparisonScreen.moc"
