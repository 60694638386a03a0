/*
 * Drives the programme dialog, the grading rules dialog and the section that leads to them. The
 * dialogs are checked by what their labels, tabs and filtered id list show. The section is checked
 * through the callbacks given to it, which record each request in local variables and open
 * nothing. Screenshots are requested along the way and have no part in the checks.
 */
#include "Shots.h"
#include "app/widgets/ChoiceGroup.h"
#include "gymnastics/GymGradingRulesDialog.h"
#include "gymnastics/GymModeTile.h"
#include "gymnastics/GymProgrammeDialog.h"
#include "gymnastics/GymSection.h"

#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;
using data::GymExecutionMode;

namespace {

// Looks through all descendants for a label whose whole text is equal, not just contained. Labels
// on a tab that isn't in front are found too.
bool showsText(QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

// Chip 0 clears the family; chip n + 1 is the family n.
QAbstractButton *familyChip(GymProgrammeDialog &dialog, GymFamily family)
{
    return dialog.familyChips()->button(int(family) + 1);
}

} // namespace

class TestGymProgrammeDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Typing and the chips filter the catalogue; the filter outlives a change of tab.
    void catalogueSearchAndFamily()
    {
        GymProgrammeDialog dialog(QStringLiteral("Gymnastique au sol"), QStringLiteral("2AC"));
        dialog.show();
        QCOMPARE(dialog.tabs()->currentIndex(), 0);
        QCOMPARE(dialog.tabs()->tabText(1), QStringLiteral("Éléments Gymniques (111)"));
        // The list is already filled while the other tab is in front, and agrees with the 111 in
        // the tab title.
        QCOMPARE(dialog.listedElementIds().size(), 111);
        QVERIFY(!dialog.search()->isClearButtonEnabled());

        // The catalogue tab comes to the front first, since the typing and the mouse clicks below
        // are aimed at its widgets.
        dialog.tabs()->setCurrentIndex(1);
        QTest::keyClicks(dialog.search(), QStringLiteral("Pont"));
        QCOMPARE(dialog.listedElementIds().size(), 6);
        QTest::mouseClick(familyChip(dialog, GymFamily::souplesse), Qt::LeftButton);
        QCOMPARE(dialog.familyFilter(), std::optional<GymFamily>(GymFamily::souplesse));
        // Query and family apply together: "Pont" leaves 6 of 111 and the family cuts these to 3.
        // The order of the ids is checked as well.
        QCOMPARE(dialog.listedElementIds(),
                 (QStringList{"soup_pont_a", "soup_pont_1jambe_c", "soup_pont_1jambe_vert_d"}));
        shot(&dialog, "programme-2AC-catalogue-pont-souplesse");

        dialog.tabs()->setCurrentIndex(0);
        dialog.tabs()->setCurrentIndex(1);
        // Still 3 and not 111 after leaving the tab and coming back, so neither the text nor the
        // family was reset.
        QCOMPARE(dialog.listedElementIds().size(), 3);

        // A second tap on the chosen family clears it, as "Toutes les familles" does.
        QTest::mouseClick(familyChip(dialog, GymFamily::souplesse), Qt::LeftButton);
        QCOMPARE(dialog.familyFilter(), std::nullopt);
        // Chip 0 stands for no family, so it must become checked by itself when the chosen chip is
        // tapped off.
        QVERIFY(dialog.familyChips()->button(0)->isChecked());
        // Only the family was lifted. The text "Pont" still applies, which brings back its 6
        // matches.
        QCOMPARE(dialog.listedElementIds().size(), 6);
        // The other way to clear: choose a family, then tap chip 0.
        QTest::mouseClick(familyChip(dialog, GymFamily::rotations), Qt::LeftButton);
        QTest::mouseClick(dialog.familyChips()->button(0), Qt::LeftButton);
        QCOMPARE(dialog.familyFilter(), std::nullopt);

        // keyClicks() adds to the text already there, so without this the query would become
        // "Pontroue".
        dialog.search()->clear();
        QTest::keyClicks(dialog.search(), QStringLiteral("roue"));
        QCOMPARE(dialog.listedElementIds().size(), 11);
        shot(&dialog, "programme-2AC-catalogue-roue");
    }

    // Each row holds one line of the level's grid and its motor mark. The line reads count times
    // value: 2 x 1.50 gives 3.00.
    void gridTabPerLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("motor");
        QTest::newRow("2AC") << "2AC"
                             << "1 x C (1.75 pt) = 1.75 pts"
                             << "Note Motrice : 13.0 pts";
        QTest::newRow("2BAC") << "2BAC"
                              << "2 x E (1.50 pt) = 3.00 pts"
                              << "Note Motrice : 14.0 pts";
    }
    void gridTabPerLevel()
    {
        QFETCH(QString, level);
        QFETCH(QString, chip);
        QFETCH(QString, motor);
        GymProgrammeDialog dialog(QStringLiteral("Gymnastique au sol"), level);
        dialog.show();
        QVERIFY(showsText(&dialog, chip));
        // The motor mark is looked for in the accessible name and not in the text, so showsText()
        // can't be used. Once found, the flag stays true through the remaining labels.
        bool found = false;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            found = found || label->accessibleName() == motor;
        QVERIFY(found);
        QVERIFY(dialog.width() <= 850 && dialog.height() <= 720);
        // The joined string is a temporary that lives until the end of the statement, long enough
        // for the pointer qPrintable() takes from it.
        shot(&dialog, qPrintable(QStringLiteral("programme-") + level + QStringLiteral("-grid")));
        // If the first page is not a scroll area the cast gives null, and only the second picture
        // is left out.
        if (auto *scroll = qobject_cast<QScrollArea *>(dialog.tabs()->widget(0))) {
            // Jumps to the bottom so that the second picture shows the end of the grid.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            shot(&dialog, qPrintable(QStringLiteral("programme-") + level + QStringLiteral("-grid-end")));
        }
        dialog.tabs()->setCurrentIndex(1);
        shot(&dialog, qPrintable(QStringLiteral("programme-") + level + QStringLiteral("-catalogue")));

        // Built for the same level as the programme dialog, which stays open behind it. The
        // heading checked below is the same for both levels.
        GymGradingRulesDialog rules(level);
        rules.show();
        QVERIFY(rules.width() <= 800 && rules.height() <= 720);
        QVERIFY(showsText(&rules, QStringLiteral("1. Composantes de la Note Motrice")));
        shot(&rules, qPrintable(QStringLiteral("rules-") + level));
    }

    // The tiles follow the checked state; a click on either one, the chosen one included, asks
    // for that mode.
    void sectionTiles()
    {
        // These are declared before the section because its callbacks hold references to them.
        // Locals are destroyed in reverse order, so they outlive it.
        QList<GymExecutionMode> asked;
        int programmes = 0;
        int rules = 0;
        GymSection section(QStringLiteral("2BAC"), GymExecutionMode::Analytic,
                           {.chooseMode = [&](GymExecutionMode mode) { asked << mode; },
                            .openProgramme = [&] { ++programmes; },
                            .openGradingRules = [&] { ++rules; }});
        section.resize(600, 500);
        section.show();
        // The tile checked at the start comes from the mode passed to the constructor.
        QVERIFY(section.tile(GymExecutionMode::Analytic)->isChecked());
        QVERIFY(!section.tile(GymExecutionMode::Global)->isChecked());
        QCOMPARE(section.tile(GymExecutionMode::Global)->description(),
                 QStringLiteral("Sélection directe du palier d'exécution : Parfaite (5.0), Bonne (3.75), "
                                "Moyenne (2.5), Faible (1.25), Très faible (0.0)."));
        QVERIFY(showsText(&section, QStringLiteral("Mode d'évaluation de l'Exécution (E / 5 pts)")));
        // The level passed to the constructor must come back in the accessible name.
        QCOMPARE(section.programmeButton()->accessibleName(),
                 QStringLiteral("🤸 Catalogue & Programme Officiel (2BAC)"));

        QTest::mouseClick(section.tile(GymExecutionMode::Global), Qt::LeftButton);
        QCOMPARE(asked, (QList<GymExecutionMode>{GymExecutionMode::Global}));
        QTest::mouseClick(section.tile(GymExecutionMode::Global), Qt::LeftButton);
        // The list grows from one entry to two: a click on the same tile again is passed on, not
        // swallowed.
        QCOMPARE(asked, (QList<GymExecutionMode>{GymExecutionMode::Global, GymExecutionMode::Global}));
        // An accessibility client's toggle chooses as a click does.
        section.tile(GymExecutionMode::Analytic)->toggle();
        // Only the last entry is compared, so this checks which mode was asked for and not how
        // many calls the toggle made.
        QCOMPARE(asked.last(), GymExecutionMode::Analytic);

        QTest::mouseClick(section.programmeButton(), Qt::LeftButton);
        QTest::mouseClick(section.gradingRulesButton(), Qt::LeftButton);
        // Both counters are read after both clicks, so a button that also ran the other's callback
        // would show up as a 2.
        QCOMPARE(programmes, 1);
        QCOMPARE(rules, 1);
    }
};

ZOZ_TEST_CLASS(TestGymProgrammeDialogs)
#include "tst_GymProgrammeDialogs.moc"
