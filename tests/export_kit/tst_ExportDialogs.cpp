/*
 * Drives the export labels, the open and share actions and two dialogs through QtTest, with a fake
 * launcher in place of the system and a temporary profile for the files. Table tests take rows
 * from the matching _data slot and compare one function's answer with the expected text or
 * rectangle. The open and share tests read back what the launcher recorded and what reached the
 * log sink. Dialogs are driven by simulated mouse clicks; the format sheet's show call returns at
 * once, so a callback registered beforehand answers it from the event loop.
 */
#include "FakeLauncher.h"

#include "app/theme/AppTheme.h"
#include "export_kit/ExportFileActions.h"
#include "export_kit/ExportFileRules.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/ui/ElidedLabel.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zoz;
using namespace zoz::exportkit;

namespace {

// Returns the path even when the file cannot be opened, so a failed write surfaces later as a
// missing file. The QFile closes on leaving scope, which flushes the bytes before the caller looks
// at the size.
QString writeFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(size, 'x'));
    return path;
}

// Captures the log for the life of the object.
struct LogCapture
{
    QStringList lines;
    LogCapture()
    {
        // The sink keeps this object's address, so the capture must stay where it was built until
        // its destructor removes the sink.
        platform::Log::setSink([this](const QString &line) { lines.append(line); });
    }
    // Clears the sink instead of restoring an earlier one, so use one capture at a time: the end
    // of a nested one would silence the outer.
    ~LogCapture() { platform::Log::setSink(nullptr); }
};

// Runs fn on the next modal dialog that opens.
QDialog *shownDialog()
{
    // Visibility decides, not modality, and the first match wins, so a single dialog should be on
    // screen when this is called.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// The wait is set up here and the caller carries on, so call this before the code that opens the
// dialog. A dialog that is already visible meets the condition too, hence an earlier one must be
// closed first.
void onNextDialog(QObject *owner, std::function<void(QDialog *)> fn)
{
    testkit::whenReady(
        owner, [] { return shownDialog() != nullptr; },
        [fn] {
            // Looked up again because the condition passes no pointer on; if the dialog has gone
            // in between, fn is not run.
            if (QDialog *d = shownDialog())
                fn(d);
        });
}

} // namespace

// QtTest takes the private slots as tests, so adding a slot adds a test, and a slot of the same
// name ending in _data feeds it rows.
class TestExportDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // QtTest calls init and cleanup around each test function and each data row, so every row gets
    // its own profile and no files are shared between them.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void sizeLabels_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("0.0 Ko");
        // 1280 / 1024 = 1.25, a tie at one decimal. It goes up to 1.3, where rounding half to even
        // would give 1.2.
        QTest::newRow("one kilobyte and a quarter") << qint64(1280) << QStringLiteral("1.3 Ko");
        // The change of unit is strict: exactly 1024 Ko stays in Ko, and one byte more moves to Mo
        // with two decimals instead of one.
        QTest::newRow("exactly 1024 Ko") << qint64(1024 * 1024) << QStringLiteral("1024.0 Ko");
        QTest::newRow("one byte more") << qint64(1024 * 1024 + 1) << QStringLiteral("1.00 Mo");
        // 600 Ko are 600 / 1024 = 0.586 Mo, so 5.586 is shown as 5.59.
        QTest::newRow("megabytes") << qint64(5 * 1024 * 1024 + 600 * 1024) << QStringLiteral("5.59 Mo");
    }
    void sizeLabels()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(fileSizeLabel(bytes), expected);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("mime");
        QTest::newRow("pdf") << QStringLiteral("/a/b/Fiche.pdf") << QStringLiteral("Fiche.pdf")
                             << QStringLiteral("Document PDF (.pdf)") << QStringLiteral("application/pdf");
        // A backslash separates folders whatever the platform running the test. The extension is
        // matched without regard to case, yet the name keeps the case it came with.
        QTest::newRow("upper-case PDF, Windows path")
            << QStringLiteral("C:\\Users\\prof\\Fiche.PDF") << QStringLiteral("Fiche.PDF")
            << QStringLiteral("Document PDF (.pdf)") << QStringLiteral("application/pdf");
        QTest::newRow("xlsx") << QStringLiteral("C:/x/Notes.xlsx") << QStringLiteral("Notes.xlsx")
                              << QStringLiteral("Classeur Excel (.xlsx)")
                              << QStringLiteral(
                                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        // Label and MIME type are decided separately: what is not a PDF is labelled as a workbook
        // here, while the MIME type still follows the real extension.
        QTest::newRow("csv shown as a workbook")
            << QStringLiteral("/x/liste.csv") << QStringLiteral("liste.csv")
            << QStringLiteral("Classeur Excel (.xlsx)") << QStringLiteral("text/csv");
        QTest::newRow("backup") << QStringLiteral("/x/s.epsbackup") << QStringLiteral("s.epsbackup")
                                << QStringLiteral("Classeur Excel (.xlsx)")
                                << QStringLiteral("application/octet-stream");
        // With both separators in one path, the name starts after the last one of either kind.
        QTest::newRow("database") << QStringLiteral("/x\\y/z.db") << QStringLiteral("z.db")
                                  << QStringLiteral("Classeur Excel (.xlsx)")
                                  << QStringLiteral("application/octet-stream");
    }
    void formats()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, mime);
        QCOMPARE(exportFileName(path), name);
        QCOMPARE(exportFormatLabel(path), label);
        QCOMPARE(mimeTypeForPath(path), mime);
        // Red for a PDF, green otherwise. The expected colour is chosen through isPdfPath, so the
        // upper-case row also requires the two functions to agree on case.
        QCOMPARE(exportAccentColor(path),
                 isPdfPath(path) ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x15, 0x8A, 0x3D));
    }

    void openAndShare()
    {
        FakeLauncher launcher;
        LogCapture log;
        // The ampersand and the bar are there to show, in the share text further down, that the
        // file name passes through unchanged.
        const QString file = writeFile(m_profile->path(QStringLiteral("Fiche & co|x.pdf")), 10);

        openExportedFile(launcher, file);
        QCOMPARE(launcher.opened, QStringList{file});
        QVERIFY(launcher.shared.isEmpty());

        // The system refuses to open it: the file is shared instead.
        launcher.openAnswer = false;
        // The display name replaces the file's own name in the text and the subject, while the
        // path handed to the launcher remains the real one.
        openExportedFile(launcher, file, QStringLiteral("Fiche.pdf"));
        QCOMPARE(launcher.shared.size(), 1);
        QCOMPARE(launcher.shared[0].filePath, file);
        QCOMPARE(launcher.shared[0].mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(launcher.shared[0].text, QStringLiteral("Document EPS exporté : Fiche.pdf"));
        QCOMPARE(launcher.shared[0].subject, QStringLiteral("Fiche.pdf"));

        // With no display name the text falls back on the name in the path. The last argument sets
        // subject and title but leaves the text alone.
        shareExportedFile(launcher, file, {}, QStringLiteral("Sauvegarde"));
        QCOMPARE(launcher.shared[1].text, QStringLiteral("Document EPS exporté : Fiche & co|x.pdf"));
        QCOMPARE(launcher.shared[1].subject, QStringLiteral("Sauvegarde"));
        QCOMPARE(launcher.shared[1].title, QStringLiteral("Sauvegarde"));
    }

    void missingFilesOnlyLog()
    {
        FakeLauncher launcher;
        LogCapture log;
        const QString missing = m_profile->path(QStringLiteral("parti.pdf"));
        openExportedFile(launcher, missing);
        shareExportedFile(launcher, missing);
        QVERIFY(launcher.opened.isEmpty());
        QVERIFY(launcher.shared.isEmpty());
        // The whole list is compared, so the order of the two messages counts and one extra log
        // line would fail the test.
        QCOMPARE(log.lines, (QStringList{QStringLiteral("Fichier introuvable : ") + missing,
                                         QStringLiteral("Fichier introuvable pour partage : ") + missing}));
    }

    void resultDialogShowsTheFileAndActs()
    {
        FakeLauncher launcher;
        // 2048 bytes make exactly 2.0 Ko, expected both from sizeLabel and inside the details
        // line.
        const QString file = writeFile(m_profile->path(QStringLiteral("Assiduite_Foot_3AC-1.pdf")), 2048);
        ExportResultDialog dialog(file, QStringLiteral("Document officiel généré."),
                                  QStringLiteral("Registre exporté"));
        QCOMPARE(dialog.sizeLabel(), QStringLiteral("2.0 Ko"));
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Document officiel généré.")));
        QVERIFY(texts.contains(QStringLiteral("Taille : 2.0 Ko | Format : Document PDF (.pdf)")));
        QStringList buttons;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            buttons << b->text();
        // findChildren lists the buttons in child order, so adding one or creating them in another
        // order fails here.
        QCOMPARE(buttons, (QStringList{QStringLiteral("Fermer"), QStringLiteral("Partager"),
                                       QStringLiteral("Ouvrir")}));

        // show() returns at once, unlike exec(), which lets the test go on to click.
        dialog.show();
        QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
        QCOMPARE(launcher.opened, QStringList{file});
        QTest::mouseClick(dialog.shareButton(), Qt::LeftButton);
        QCOMPARE(launcher.shared.size(), 1);
        QVERIFY(dialog.isVisible()); // open and share leave the dialog up
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    void resultDialogOfAVanishedFile()
    {
        const QString gone = m_profile->path(QStringLiteral("gone.xlsx"));
        ExportResultDialog dialog(gone, {}, QStringLiteral("Export"));
        // A missing file counts as zero bytes, not as an error. In the loop below, a label without
        // text passes only if it carries a pixmap.
        QCOMPARE(dialog.sizeLabel(), QStringLiteral("0.0 Ko"));
        // An empty message adds no line.
        for (QLabel *l : dialog.findChildren<QLabel *>())
            QVERIFY(!l->text().isEmpty() || !l->pixmap().isNull());
    }

    void longPathIsCutOnTwoLines()
    {
        ElidedLabel label(QStringLiteral("/home/prof/Documents/ZozidORE/export/") + QString(300, u'x') +
                              QStringLiteral(".pdf"),
                          2);
        // The label is never shown; resizing it is enough to give visibleLines a width to cut for.
        label.resize(200, 100);
        const QStringList lines = label.visibleLines();
        QCOMPARE(lines.size(), 2);
        // The line count is checked first because last() needs a non-empty list. The cut is marked
        // by the single ellipsis character, not three dots.
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
    }

    void formatEntries_data()
    {
        QTest::addColumn<bool>("classAction");
        QTest::addColumn<bool>("multiAction");
        QTest::addColumn<bool>("titleOnly");
        QTest::addColumn<QStringList>("titles");
        const QString excel = QStringLiteral("Classeur Excel (.xlsx)");
        const QString pdf = QStringLiteral("Fiche Résultats PDF (.pdf)");
        // Excel and PDF are present with no option set, and the optional entries come after them
        // in a fixed order.
        QTest::newRow("two entries") << false << false << false << QStringList{excel, pdf};
        QTest::newRow("multi-class only")
            << false << true << false
            << QStringList{excel, pdf, QStringLiteral("Rapport Analytique Détaillé (Toutes les classes)")};
        QTest::newRow("a title without its action shows nothing")
            << false << false << true << QStringList{excel, pdf};
        QTest::newRow("both, class title given")
            << true << true << true
            << QStringList{excel, pdf, QStringLiteral("Mon rapport"),
                           QStringLiteral("Rapport Analytique Détaillé (Toutes les classes)")};
    }
    void formatEntries()
    {
        QFETCH(bool, classAction);
        QFETCH(bool, multiAction);
        QFETCH(bool, titleOnly);
        QFETCH(QStringList, titles);
        ExportFormatOptions options;
        // The last row sets this flag together with the class action, so it means a title is
        // given, not that it comes alone.
        if (titleOnly)
            options.classAnalyticTitle = QStringLiteral("Mon rapport");
        // An empty lambda will do: the entry appears because an action is set, and nothing calls
        // it here.
        if (classAction)
            options.classAnalyticAction = [] {};
        if (multiAction)
            options.multiClassAction = [] {};
        QStringList got;
        for (const ExportFormatEntry &e : exportFormatEntries(options))
            got << e.title;
        QCOMPARE(got, titles);
    }

    // Under the theme's blue buttons the entries stay white, so their grey subtitles read.
    void formatEntriesReadableUnderTheTheme()
    {
        app::applyAppTheme(app::buildAppTheme(false));
        ExportFormatDialog dialog(exportFormatEntries({}));
        dialog.adjustSize(); // as the sheet is placed before it shows
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // When ZOZ_SHOTS names a folder, a picture of the sheet is saved there; unset or empty,
        // nothing is written.
        if (const QString dir = qEnvironmentVariable("ZOZ_SHOTS"); !dir.isEmpty())
            dialog.grab().save(dir + QStringLiteral("/export-format-sheet.png"));
        int entries = 0;
        for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
            const QImage shot = b->grab().toImage();
            // Samples one pixel near the right edge at mid height. Lightness runs from 0 to 255,
            // so above 230 means nearly white.
            const QColor corner = shot.pixelColor(shot.width() - 4, shot.height() / 2);
            QVERIFY2(corner.lightness() > 230, qPrintable(b->accessibleName() + u' ' + corner.name()));
            // Titles and subtitles show whole, on one line, descenders included.
            for (const QLabel *label : b->findChildren<QLabel *>()) {
                if (label->text().isEmpty())
                    continue;
                // sizeHint is the room the text asks for; a label smaller than that would clip it.
                const QSize needed = label->sizeHint();
                QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(),
                         qPrintable(label->text() + QStringLiteral(": %1x%2 < %3x%4")
                                                        .arg(label->width())
                                                        .arg(label->height())
                                                        .arg(needed.width())
                                                        .arg(needed.height())));
            }
            ++entries;
        }
        // Without this count, a sheet with no buttons would skip the loop and pass.
        QCOMPARE(entries, 2);
        // The style sheet belongs to the application and outlives the dialog, so it is cleared for
        // the tests that follow.
        qApp->setStyleSheet(QString());
    }

    // The sheet sits at the bottom of its window and never runs off the screen.
    void formatSheetFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("place");
        const QRect screen(0, 0, 1366, 768);
        // The left edge is 439, not 440, in line with QRect::center: the last column is 1279, 1279
        // / 2 = 639, less half the sheet's width. The top is 700 - 300 = 400.
        QTest::newRow("window on the screen")
            << QRect(0, 0, 1280, 700) << screen << QRect(439, 400, 400, 300);
        // The window ends at 820, below the screen's 768, so the sheet rests on the screen's
        // bottom: 768 - 300 = 468.
        QTest::newRow("window past the bottom")
            << QRect(0, 0, 1280, 820) << screen << QRect(439, 468, 400, 300);
        // The 300 pixel sheet is cut down to the 250 available and starts at the top.
        QTest::newRow("sheet taller than the screen")
            << QRect(0, 0, 1280, 820) << QRect(0, 0, 1366, 250) << QRect(439, 0, 400, 250);
        // The window's centre lies at -400, which would put the sheet's left edge at -600; it is
        // held at the screen's edge, 0.
        QTest::newRow("window off the left")
            << QRect(-900, 0, 1000, 700) << screen << QRect(0, 400, 400, 300);
    }
    void formatSheetFitsTheScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, available);
        QFETCH(QRect, place);
        QCOMPARE(ExportFormatDialog::sheetGeometry(QSize(400, 300), window, available), place);
    }

    void formatSheetClosesBeforeTheChosenAction()
    {
        QWidget screen;
        screen.show();
        QStringList ran;
        // Starts true so that an action that never ran cannot pass for one that ran with the sheet
        // closed.
        bool sheetOpenDuringAction = true;
        // Looks for a visible sheet at the very moment the action runs. It captures locals by
        // reference, so the test has to stay in this function until the sheet is answered.
        auto pdfAction = [&] {
            ran << QStringLiteral("pdf");
            sheetOpenDuringAction = false;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<ExportFormatDialog *>(w) && w->isVisible())
                    sheetOpenDuringAction = true;
            }
        };
        onNextDialog(&screen, [](QDialog *d) {
            for (QPushButton *b : d->findChildren<QPushButton *>()) {
                if (b->accessibleName() == QStringLiteral("Fiche Résultats PDF (.pdf)"))
                    QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        ExportFormatDialog::show(
            &screen, [&] { ran << QStringLiteral("excel"); }, pdfAction);
        // The call that asked for the sheet returned before the sheet was answered.
        QVERIFY(ran.isEmpty());
        // Retrying runs the event loop, which is what lets the waiting callback, the click and the
        // action take place.
        QTRY_COMPARE(ran, QStringList{QStringLiteral("pdf")});
        QVERIFY(!sheetOpenDuringAction);

        // Closed without a choice: nothing runs.
        bool rejected = false;
        // The first sheet is already hidden, as the check above shows, so this callback meets the
        // second one.
        onNextDialog(&screen, [&](QDialog *d) {
            rejected = true;
            d->reject();
        });
        ExportFormatDialog::show(
            &screen, [&] { ran << QStringLiteral("excel"); }, pdfAction);
        QTRY_VERIFY(rejected);
        // The one entry is the pdf run from the first sheet; rejecting the second has added
        // nothing.
        QCOMPARE(ran.size(), 1);
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output is included after it, where the class is
// already defined.
ZOZ_TEST_CLASS(TestExportDialogs)
#include "tst_ExportDialogs.moc"
