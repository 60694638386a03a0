/*
 * Runs the medical record dialog against a real repository with faked file dialogs and launcher,
 * and checks layout, text contrast, subtitles, saving, refusal, photo, PDF report and the way in
 * from the student sheet. Each test adds a student through the fixture, opens the dialog over a
 * fresh host window, drives it by clicks, key strokes or its notifier, then reads back widgets,
 * snack bar text, stored rows and the fixture's mutation count. Loading ends after the dialog
 * opens, so tests wait with QTRY macros, which keep the event loop turning, until sections() is
 * non-null before they touch the form.
 */
#include "FakeFileDialogs.h"
#include "FakeLauncher.h"
#include "HealthFixture.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/SnackBar.h"
#include "classes/StudentProfileSheet.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "health/MedicalRecordNotifier.h"
#include "health/MedicalRecordScreen.h"
#include "health/MedicalRecordSections.h"
#include "health/InjuryEditorDialog.h"
#include "platform/async/Async.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QImage>
#include <QSemaphore>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::health;
using testkit::await;

namespace {

// Accessible names of the push buttons under root, in findChildren order. isVisibleTo leaves out
// buttons hidden themselves or through a parent below root, but does not need root to be on
// screen. Names may repeat, so callers remove duplicates before comparing.
QStringList buttonNames(QWidget *root)
{
    QStringList out;
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->isVisibleTo(root))
            out.append(b->accessibleName());
    }
    return out;
}

// First push button under root whose accessible name matches exactly, or nullptr. Hidden buttons
// are found too, so a null result means that no such button exists, not merely that it is out of
// sight.
QPushButton *button(QWidget *root, const QString &name)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->accessibleName() == name)
            return b;
    }
    return nullptr;
}

// Pixels of a control that stand out from its own background: its text, under the theme. A
// lightness step of 60 (of 255) is passed by white on the blue of a chosen segment, not by white on
// white or grey on grey.
int contrastingPixels(QWidget *w)
{
    // grab() renders the widget with the style sheet in force at that moment, so the theme must
    // still be applied when this runs.
    const QImage image = w->grab().toImage();
    // The background is taken to be the most common lightness. Lightness 0 to 255 divided by 16
    // gives buckets 0 to 15, which absorbs small differences in shade.
    QList<int> buckets(16, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++buckets[image.pixelColor(x, y).lightness() / 16];
    // The middle of the fullest bucket stands for the background: white, 255, falls in bucket 15
    // and gives 15 * 16 + 8 = 248. A pixel of lightness 187 is then 61 away and counts, one of 188
    // does not.
    const int background = int(std::max_element(buckets.begin(), buckets.end()) - buckets.begin()) * 16 + 8;
    int out = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out += std::abs(image.pixelColor(x, y).lightness() - background) > 60;
    return out;
}

} // namespace

// The fixture and the host window are shared by the tests and rebuilt around each one, so no test
// sees the records or dialogs of another.
class TestMedicalRecordScreen : public QObject
{
    Q_OBJECT

    HealthFixture f;
    std::unique_ptr<QWidget> m_window;

    // Opens the dialog over the host window and returns at once, before the record is loaded. The
    // level and class defaults serve the tests that do not look at the subtitle; std::nullopt
    // stands for an absent value.
    MedicalRecordScreen *open(const data::StudentRecord &s, int width = 1000,
                              const std::optional<QString> &level = QStringLiteral("TC"),
                              const std::optional<QString> &className = QStringLiteral("TCS-2"))
    {
        // The window gets its size before the dialog is built, since the layout follows the
        // window's width.
        m_window->resize(width, 800);
        m_window->show();
        auto *screen =
            new MedicalRecordScreen(m_window.get(), level, className, s, {.mutations = &f.mutations});
        // The dialog is destroyed once closed, so a test must not use the returned pointer after a
        // successful save or reject(). One left open is destroyed with the host window, its
        // parent.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->open();
        return screen;
    }
    // Text of the host window's current snack bar, or an empty string when there is none, so it
    // can be polled before the message appears.
    QString snackText()
    {
        app::SnackBar *bar = app::SnackBar::current(m_window.get());
        return bar ? bar->text() : QString();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row. The fixture comes
    // first because tests add their students to it right away.
    void init()
    {
        f.setUp();
        m_window = std::make_unique<QWidget>();
    }
    // Runs after failed tests too. The application style sheet is global and would leak into the
    // next test, and the window must go before the fixture because its dialogs hold a pointer to
    // f.mutations.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        m_window.reset();
        f.tearDown();
    }

    // The two rows sit on either side of the limit: 599 is compact with short labels, 600 is wide
    // with the long ones and Annuler in place of Fermer.
    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("599 compact") << 599
                                     << QStringList{"Fermer", "Enregistrer PDF", "Partager",
                                                    "Enregistrer le carnet"};
        QTest::newRow("600 wide") << 600
                                  << QStringList{"Annuler", "Enregistrer PDF", "Partager PDF",
                                                 "Enregistrer le carnet médical"};
    }
    void layouts()
    {
        QFETCH(int, width);
        QFETCH(QStringList, buttons);
        MedicalRecordScreen *screen = open(f.addStudent(QStringLiteral("Ali")), width);
        QCOMPARE(screen->isCompact(), width < 600);
        QTRY_VERIFY(screen->sections());
        QStringList footer;
        // Names outside the row's list, such as those of the sections' own buttons, are skipped.
        // The comparison then requires that every expected footer button is visible and that they
        // come in the listed order.
        for (const QString &name : buttonNames(screen)) {
            if (buttons.contains(name))
                footer.append(name);
        }
        footer.removeDuplicates();
        QCOMPARE(footer, buttons);
        QCOMPARE(screen->width() <= 740, true);
    }

    // Under the theme the record fits the window and its sections fit the dialog: no horizontal
    // scroll bar, every card whole inside the scrolling body, at the wide 740 and narrower.
    void sectionsFitTheDialog_data()
    {
        // In the two narrower rows the dialog is 24 pixels narrower than its window: 650 gives 626
        // and 560 gives 536. At 1366 the cap of 740 applies.
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        QTest::newRow("wide, 740") << 1366 << 740;
        QTest::newRow("wide in a 650 window") << 650 << 626;
        QTest::newRow("compact") << 560 << 536;
    }
    void sectionsFitTheDialog()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        // The theme is set before the dialog is built, so that its fonts and paddings count in the
        // widths measured below.
        app::applyAppTheme(app::buildAppTheme(true));
        data::StudentRecord student = f.addStudent(QStringLiteral("Bennani Omar"));
        MedicalRecordScreen *screen = open(student, window);
        QTRY_VERIFY(screen->sections());
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // Adds a condition beyond the empty record, so that the cards are measured with an entry
        // in them.
        screen->notifier()->addCondition(QStringLiteral("Asthme d'effort"));
        QScrollArea *scroll = nullptr;
        // The scroll area is an ancestor of the sections, with its viewport in between, so the
        // search climbs the parents until the cast succeeds.
        for (QWidget *w = screen->sections(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        QVERIFY(scroll);
        QTRY_COMPARE(screen->width(), width);
        // Names what sticks out sideways; an empty list means that everything fits. Being a
        // lambda, it measures afresh at each poll. Height is not looked at, as the body scrolls
        // vertically.
        const auto cut = [&] {
            QStringList out;
            if (scroll->horizontalScrollBar()->isVisible())
                out << QStringLiteral("horizontal scroll bar");
            const QRect view = scroll->viewport()->rect();
            for (QFrame *card : screen->sections()->findChildren<QFrame *>()) {
                // Labels and other nested widgets are QFrames as well, so only direct children of
                // the sections are taken as cards.
                if (card->parentWidget() != screen->sections() || !card->isVisible())
                    continue;
                // Card and viewport are compared in viewport coordinates. right() is the last
                // pixel inside a QRect, so a card exactly as wide as the view passes.
                const QRect at(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
                if (at.left() < view.left() || at.right() > view.right())
                    out << card->accessibleName() + QStringLiteral(" ") + QString::number(at.right());
            }
            return out;
        };
        // Laid out once the record is shown; a least width past the view never settles.
        QTRY_VERIFY2(cut().isEmpty(),
                     qPrintable(cut().join(u", ") + QStringLiteral(" / least width ") +
                                QString::number(screen->sections()->minimumSizeHint().width())));
    }

    // Resizing the window across 600 switches the layout, and back, keeping what was entered.
    void layoutFollowsTheWindow()
    {
        // The same dialog is used throughout: it starts wide at 1000, goes to 560 and comes back
        // at 900.
        MedicalRecordScreen *screen = open(f.addStudent(QStringLiteral("Ali")), 1000);
        QTRY_VERIFY(screen->sections());
        // Set through the notifier and not saved, so the text lives only in the form state, which
        // must survive both switches.
        screen->notifier()->setNotesText(QStringLiteral("Asthme léger"));
        // Collects the close and save buttons alone, whose labels differ between the two layouts.
        // The prefix matches both the short and the long save label.
        const auto footer = [screen] {
            QStringList out;
            for (const QString &name : buttonNames(screen))
                if (name == u"Fermer" || name == u"Annuler" || name.startsWith(u"Enregistrer le carnet"))
                    out << name;
            out.removeDuplicates();
            return out;
        };
        QCOMPARE(footer(), (QStringList{"Annuler", "Enregistrer le carnet médical"}));
        // The resize reaches the dialog through events, hence the waiting comparisons after it.
        // The labels are checked besides isCompact() because the buttons have to change along with
        // the flag.
        m_window->resize(560, 800);
        QTRY_VERIFY(screen->isCompact());
        QTRY_COMPARE(footer(), (QStringList{"Fermer", "Enregistrer le carnet"}));
        // Still over the window, centred.
        QTRY_VERIFY(std::abs(screen->geometry().center().x() - m_window->geometry().center().x()) <= 1);
        QVERIFY(screen->sections());
        m_window->resize(900, 800);
        QTRY_VERIFY(!screen->isCompact());
        QTRY_COMPARE(footer(), (QStringList{"Annuler", "Enregistrer le carnet médical"}));
        // The notes are read from the notifier after two switches, the same place they were
        // written to.
        QCOMPARE(screen->notifier()->state().form.notesText, QStringLiteral("Asthme léger"));
    }

    // Under the theme every chip, segment and footer button shows its text against its own
    // background, chosen or not: the record's, and the injury editor's kinds.
    void controlsReadableUnderTheTheme()
    {
        app::applyAppTheme(app::buildAppTheme(false));
        MedicalRecordScreen *screen = open(f.addStudent(QStringLiteral("Ali")), 1000);
        QTRY_VERIFY(screen->sections());
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // Built on the stack without a parent, this second dialog is searched separately from the
        // screen. It is shown and exposed before its buttons are looked at, since invisible ones
        // are skipped.
        InjuryEditorDialog injury({QStringLiteral("knee_l"), QStringLiteral("Genou gauche"),
                                   QStringLiteral("front"), QRectF(0.4, 0.7, 0.1, 0.1)},
                                  std::nullopt, {}, {});
        injury.resize(420, 360);
        injury.show();
        QVERIFY(QTest::qWaitForWindowExposed(&injury));
        // Clicks the first checkable button, so that the editor has had a selection made when the
        // colours are measured.
        for (QPushButton *b : injury.findChildren<QPushButton *>()) {
            if (b->isCheckable()) {
                b->click();
                break;
            }
        }
        QStringList unreadable;
        int checked = 0, unchecked = 0;
        for (QWidget *root : {static_cast<QWidget *>(screen), static_cast<QWidget *>(&injury)}) {
            for (QPushButton *b : root->findChildren<QPushButton *>()) {
                // Buttons without text have nothing to read and are left out.
                if (!b->isVisible() || b->text().trimmed().isEmpty())
                    continue;
                // Of the buttons that cannot be checked only Annuler is measured; the chips and
                // segments are checkable.
                if (!b->isCheckable() && b->accessibleName() != u"Annuler")
                    continue;
                (b->isChecked() ? checked : unchecked) += 1;
                // Fewer than 15 standing-out pixels counts as unreadable. A star after the name in
                // the failure message marks a button that was checked.
                if (contrastingPixels(b) < 15)
                    unreadable << b->accessibleName() + (b->isChecked() ? "*" : "");
            }
        }
        // The style sheet is dropped once the pixels are counted and before the first check that
        // reports them, as a failing check leaves the method at once.
        qApp->setStyleSheet(QString());
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", ")));
        // Guards against an empty pass: without it, a loop that met no chosen button, or hardly
        // any unchosen one, would find nothing unreadable and succeed.
        QVERIFY(checked > 0 && unchecked > 5);
    }

    // An invalid QVariant stands for an absent value. Without a class the subtitle says Classe, as
    // in "Classe (1BAC)"; without a level the bracket goes but its space stays, hence the two
    // spaces in "TCS-2  · Carnet Médical".
    void subtitles_data()
    {
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<QVariant>("className");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("both") << QVariant("TC") << QVariant("TCS-2") << "TCS-2 (TC) · Carnet Médical";
        QTest::newRow("no class") << QVariant("1BAC") << QVariant() << "Classe (1BAC) · Carnet Médical";
        QTest::newRow("no level") << QVariant() << QVariant("TCS-2") << "TCS-2  · Carnet Médical";
    }
    void subtitles()
    {
        QFETCH(QVariant, level);
        QFETCH(QVariant, className);
        QFETCH(QString, subtitle);
        // Turns an invalid QVariant into std::nullopt. Calling toString() on it would give an
        // empty string, which is a present value and a different case.
        const auto opt = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        MedicalRecordScreen *screen =
            open(f.addStudent(QStringLiteral("Ali")), 1000, opt(level), opt(className));
        // Read without waiting for the load: the subtitle comes from the arguments, not from the
        // record.
        QCOMPARE(screen->subtitle(), subtitle);
    }

    // Typed with a comma, saved, reopened: the dialog closes true and the values are back.
    void saveAndReopen()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Sara"), QStringLiteral("F"));
        {
            // Held on the worker, the load leaves the save disabled.
            QSemaphore gate;
            QFuture<int> held = data::RepositoryHub::instance().run([&gate](data::RepositoryHub &) {
                gate.acquire();
                return 0;
            });
            QVERIFY(!open(s)->saveButton()->isEnabled());
            gate.release();
            // The worker's lambda holds gate by reference, so it has to finish before the block
            // ends and the semaphore is destroyed.
            QVERIFY(await(held));
        }
        // Replacing the window destroys the first dialog with it, so the findChild below can only
        // meet the one opened by show().
        m_window.reset(new QWidget);
        m_window->resize(1000, 800);
        m_window->show();
        // Unlike open(), the static show() hands back a future that completes when the dialog
        // closes, with true after a save. The dialog itself has to be looked up among the window's
        // children.
        QFuture<bool> closed = MedicalRecordScreen::show(
            m_window.get(), QStringLiteral("TC"), QStringLiteral("TCS-2"), s, {.mutations = &f.mutations});
        MedicalRecordScreen *screen = m_window->findChild<MedicalRecordScreen *>();
        QVERIFY(screen);
        QTRY_VERIFY(screen->sections());
        QVERIFY(screen->saveButton()->isEnabled());
        MedicalRecordSections *sections = screen->sections();
        QTest::keyClicks(sections->vmaField(), QStringLiteral("12,5"));
        // The field drops the x as it is typed, leaving 72, whereas a comma is accepted in the
        // decimal fields.
        QTest::keyClicks(sections->fcField(), QStringLiteral("7x2"));
        QCOMPARE(sections->fcField()->text(), QStringLiteral("72"));
        QTest::keyClicks(sections->irdField(), QStringLiteral("10,1"));
        QVERIFY(sections->irdBox()->isVisibleTo(sections));
        QVERIFY(sections->irdBox()->accessibleName().endsWith(QStringLiteral("Mauvaise adaptation")));
        // Adding a condition replaces its Ajouter button by a Retirer one. The wait is for the old
        // button to be gone altogether, since button() would still find it if it were only hidden.
        button(sections, QStringLiteral("Ajouter Épilepsie"))->click();
        QTRY_VERIFY(!button(sections, QStringLiteral("Ajouter Épilepsie")));
        QVERIFY(button(sections, QStringLiteral("Retirer Épilepsie")));
        // A successful save closes and destroys the dialog, so from here on the test uses neither
        // screen nor sections, only the future, the window and the repository.
        screen->saveButton()->click();
        QVERIFY(await(closed));
        QVERIFY(closed.result());
        QCOMPARE(snackText(), QStringLiteral("Carnet médical enregistré avec succès"));
        // One save notifies the rest of the program once, however many fields were changed.
        QCOMPARE(f.mutations.count, 1);
        // Read straight from the repository, so the values are those stored: "12,5" has become
        // 12.5 and "10,1" has become 10.1.
        const StudentMedicalRecord back =
            *data::RepositoryHub::instance().medicalRecordRepository()->getMedicalRecord(*s.id);
        QCOMPARE(back.vma, 12.5);
        QCOMPARE(back.fcRepos, 72);
        QCOMPARE(back.ird, 10.1);
        QCOMPARE(back.maladies, QStringList{QStringLiteral("Épilepsie")});

        MedicalRecordScreen *again = open(s);
        QTRY_VERIFY(again->sections());
        // The stored number comes back written with a point, though it was typed with a comma.
        QCOMPARE(again->sections()->vmaField()->text(), QStringLiteral("12.5"));
        QCOMPARE(again->notifier()->state().form.conditions, QStringList{QStringLiteral("Épilepsie")});
    }

    // The run's VMA stands beside the empty field, as such; an unreadable number keeps the
    // dialog open with a red message naming it.
    void runVmaAndRefusal()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Ali"));
        // This shuttle run is the source of the note checked below: it yields 12.50 km/h, and
        // 2025-01-10 is shown as 10/01/2025.
        f.addShuttle(*s.id, 9, QStringLiteral("2025-01-10"), 1);
        MedicalRecordScreen *screen = open(s);
        QTRY_VERIFY(screen->sections());
        MedicalRecordSections *sections = screen->sections();
        // The run's value is offered in the note only; the field stays empty, so it is not
        // mistaken for a value entered by hand.
        QCOMPARE(sections->vmaField()->text(), QString());
        QVERIFY(sections->runVmaNote()->isVisibleTo(sections));
        QCOMPARE(sections->runVmaNote()->text(),
                 QStringLiteral("12.50 km/h d'après le test navette du 10/01/2025"));
        // The note is also the field's accessible description, so a screen reader announces it
        // with the field.
        QCOMPARE(sections->vmaField()->accessibleDescription(), sections->runVmaNote()->text());
        QTest::keyClicks(sections->vmaField(), QStringLiteral("13"));
        // A value typed in the field takes the note away.
        QVERIFY(!sections->runVmaNote()->isVisibleTo(sections));
        sections->vmaField()->clear();
        // A lone comma gets through the typing filter but is no number, so the refusal has to come
        // from the save.
        QTest::keyClicks(sections->vmaField(), QStringLiteral(","));
        screen->saveButton()->click();
        QTRY_COMPARE(snackText(), QStringLiteral("VMA (km/h) : « , » n'est pas un nombre lisible. Le carnet "
                                                 "n'est pas enregistré."));
        QVERIFY(screen->isVisible());
        // Nothing may be written when one field is refused, so the student still has no record at
        // all.
        QVERIFY(!data::RepositoryHub::instance().medicalRecordRepository()->getMedicalRecord(*s.id));
        // Text set without typing (a screen reader, the program itself) is what the save reads.
        sections->vmaField()->setText(QStringLiteral("12"));
        // setText() bypasses the filtering of key strokes, so " bpm" stays in the field. The VMA
        // now holds a valid 12, which lets the save get as far as this field and name it in a new
        // message.
        sections->fcField()->setText(QStringLiteral("72 bpm"));
        screen->saveButton()->click();
        QTRY_COMPARE(snackText(), QStringLiteral("FC au repos (bpm) : « 72 bpm » n'est pas un nombre entier "
                                                 "lisible. Le carnet n'est pas enregistré."));
        QVERIFY(!data::RepositoryHub::instance().medicalRecordRepository()->getMedicalRecord(*s.id));
        screen->reject();
    }

    void unreadableRecord()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Omar"));
        // With the table renamed, the query fails, which gives a real read error rather than an
        // empty record.
        f.db().execute(QStringLiteral("ALTER TABLE student_medical_record RENAME TO moved_away"));
        MedicalRecordScreen *screen = open(s);
        // The load must have ended before the table gets its name back, or it could still succeed.
        // sections() is not waited for here, as the error view is what is expected.
        QTRY_VERIFY(!screen->notifier()->state().isLoading);
        f.db().execute(QStringLiteral("ALTER TABLE moved_away RENAME TO student_medical_record"));
        auto *error = screen->findChild<app::LoadErrorView *>();
        QVERIFY(error && error->isVisibleTo(screen));
        QCOMPARE(error->message(), QStringLiteral("Le carnet médical n'a pas pu être lu."));
        // Saving stays disabled after a failed read, so an empty form cannot overwrite a record
        // that exists but was not read.
        QVERIFY(!screen->saveButton()->isEnabled());
    }

    void photoFromFile()
    {
        testkit::FakeFileDialogs files;
        const data::StudentRecord s = f.addStudent(QStringLiteral("Hiba"), QStringLiteral("F"));
        const QString picked = f.profile().path(QStringLiteral("photo.jpg"));
        // A real JPEG is written to the fixture's profile folder, so the picked path leads to a
        // file that can be opened as an image.
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picked, "JPG"));
        // One answer is queued for two picks: the first takes it, the second finds the queue empty
        // and counts as cancelled.
        files.answers.enqueue(platform::PickedFile{QStringLiteral("photo.jpg"), picked, {}, {}});
        MedicalRecordScreen *screen = open(s);
        QTRY_VERIFY(screen->sections());
        QVERIFY(await(screen->pickPhoto()));
        QVERIFY(screen->notifier()->state().photoPath);
        QCOMPARE(snackText(), QStringLiteral("✅ Photo de l'élève mise à jour"));
        QCOMPARE(files.requests.first().extensions, (QStringList{"jpg", "jpeg", "png", "webp"}));
        // The photo is stored and counted as a change by the pick itself, without a press on the
        // save button.
        QCOMPARE(f.mutations.count, 1);
        // Cancelled: nothing changes.
        QVERIFY(await(screen->pickPhoto()));
        QCOMPARE(f.mutations.count, 1);
    }

    void reportFromForm()
    {
        // Stands in for opening files on the desktop: it records the paths it is given and answers
        // with openAnswer.
        FakeLauncher launcher;
        const data::StudentRecord s = f.addStudent(QStringLiteral("Élève Un"));
        MedicalRecordScreen *screen = open(s);
        QTRY_VERIFY(screen->sections());
        QVERIFY(await(screen->saveReportPdf()));
        QCOMPARE(launcher.opened.size(), 1);
        // In the file name É, è and the space each become an underscore, so "Élève Un" gives
        // "_l_ve_Un", after the underscore that ends the prefix.
        QVERIFY(launcher.opened.first().endsWith(QStringLiteral("/Medical/Rapport_Medical__l_ve_Un.pdf")));
        QCOMPARE(snackText(), QStringLiteral("✅ Rapport médical enregistré avec succès"));
        // The flag has to fall again once the report is done, or the screen would go on showing a
        // save in progress.
        QVERIFY(!screen->notifier()->state().isSavingPdf);
        // The launcher now refuses to open the file, and the same action has to end in an error
        // message instead of the success one.
        launcher.openAnswer = false;
        QVERIFY(await(screen->saveReportPdf()));
        QVERIFY(snackText().startsWith(QStringLiteral("Erreur enregistrement PDF : ")));
        // Nothing was saved by printing.
        QCOMPARE(f.mutations.count, 0);
    }

    void profileSheetEntry()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Nora"), QStringLiteral("F"));
        m_window->resize(1000, 800);
        m_window->show();
        // Called without the function that opens the record, the sheet must not offer the medical
        // chip.
        classes::showStudentProfileSheet(m_window.get(), std::nullopt, s);
        QTRY_VERIFY(m_window->findChild<classes::StudentProfileSheet *>());
        QVERIFY(!m_window->findChild<QPushButton *>(QStringLiteral("medicalRecord")));
        // A new window removes the first sheet, so the next search cannot find anything of it.
        m_window.reset(new QWidget);
        m_window->resize(1000, 800);
        m_window->show();
        QList<QString> opened;
        // The sheet takes the class name before the level, while the callback receives the level
        // first. The expected "Nora|TC|TCS-2" would show the two swapped if they were mixed up on
        // the way.
        classes::showStudentProfileSheet(
            m_window.get(), std::nullopt, s, QStringLiteral("TCS-2"), QStringLiteral("TC"),
            [&](QWidget *, const std::optional<QString> &level, const std::optional<QString> &name,
                const data::StudentRecord &st) {
                opened.append(st.name + u'|' + level.value_or("-") + u'|' + name.value_or("-"));
                // Answers with an already completed false, so no real dialog opens from the sheet.
                return platform::readyFuture(false);
            });
        QPushButton *chip = nullptr;
        // The assignment sits inside the polled condition, so chip holds the button found by the
        // last poll. It is looked up by object name, not by its label.
        QTRY_VERIFY((chip = m_window->findChild<QPushButton *>(QStringLiteral("medicalRecord"))));
        chip->click();
        QTRY_COMPARE(opened, (QList<QString>{QStringLiteral("Nora|TC|TCS-2")}));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc file has to be included at the end,
// after the full definition.
ZOZ_TEST_CLASS(TestMedicalRecordScreen)
#include "tst_MedicalRecordScreen.moc"
