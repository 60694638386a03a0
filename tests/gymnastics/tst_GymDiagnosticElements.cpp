/*
 * Checks the sheet on which a teacher rates gymnastic elements, first through its notifier alone
 * and then through the dialog. A tap changes the notifier's ratings at once and is handed to the
 * opener's action, whose future decides whether the change stays or is taken back. Opener plays
 * that role here and can succeed, fail or leave the answer open until the test settles it. Filter
 * tests compare search, family and class against the fixed element catalogue, so their counts
 * change when the catalogue does.
 */
#include "Shots.h"
#include "app/widgets/ChoiceGroup.h"
#include "gymnastics/GymDiagnosticElementsDialog.h"
#include "platform/async/Async.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::gymnastics;
using testkit::await;

namespace {

using Level = std::optional<MasteryLevel>;

// The opener's action: records every change and answers as told.
struct Opener
{
    // saved and failed give a future that is already settled when the call returns; pending leaves
    // it open, so a test can look at the state in between.
    enum class Answer { saved, failed, pending };
    Answer answer = Answer::saved;
    QList<std::pair<QString, Level>> calls;
    // Holds the promise of the latest pending call only. A test with two open calls must keep its
    // own pointer to the first.
    std::shared_ptr<QPromise<void>> pending;

    GymElementChange action()
    {
        // The lambda captures this, so an Opener has to outlive the notifier or dialog it is given
        // to; the tests declare it first. An empty level means that the rating was cleared.
        return [this](const QString &id, Level level) -> QFuture<void> {
            calls.append({id, level});
            switch (answer) {
            case Answer::saved:
                return platform::readyFuture();
            case Answer::failed:
                return platform::failedFuture("disk I/O error");
            case Answer::pending:
                break;
            }
            // QPromise cannot be copied, hence the shared pointer. It must be started before it is
            // handed out, so that the future counts as running.
            pending = std::make_shared<QPromise<void>>();
            pending->start();
            return pending->future();
        };
    }
};

data::StudentRecord student()
{
    // The id 7 differs from the number 12 on purpose: header can tell which of the two the badge
    // shows.
    data::StudentRecord s;
    s.id = 7;
    s.name = QStringLiteral("Benali Amal");
    s.numero = QStringLiteral("12");
    s.massarCode = QStringLiteral("J130012345");
    return s;
}

// Keeps the order of the elements, so a comparison checks the sequence as well as the content.
QStringList ids(const QList<const GymElement *> &elements)
{
    QStringList out;
    for (const GymElement *e : elements)
        out << e->id;
    return out;
}

int visibleCards(const GymDiagnosticElementsDialog &dialog)
{
    int n = 0;
    // Asks for a card for every element of the catalogue, so filters must hide cards and not
    // remove them. isHidden looks at the card itself, where isVisible would also depend on its
    // parents being shown.
    for (const GymElement &e : gymElementCatalogue())
        n += !dialog.card(e.id)->isHidden();
    return n;
}

} // namespace

// Needs no profile or database, because saving goes through the opener's action alone.
class TestGymDiagnosticElements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tap_data()
    {
        QTest::addColumn<GymRatings>("given");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<GymRatings>("after");
        QTest::addColumn<Level>("handed"); // what the opener receives for roul_av_a
        // Turns a level number from 1 to 3 into the enumerator value 0 to 2, the same shift that
        // tap applies to the tapped column.
        const auto n = [](int i) { return MasteryLevel(i - 1); };
        const QString id = QStringLiteral("roul_av_a");
        QTest::newRow("first rating") << GymRatings{} << 1 << GymRatings{{id, n(1)}} << Level{n(1)};
        QTest::newRow("same level clears") << GymRatings{{id, n(2)}} << 2 << GymRatings{} << Level{};
        QTest::newRow("other level replaces")
            << GymRatings{{id, n(2)}} << 3 << GymRatings{{id, n(3)}} << Level{n(3)};
        // Rated under its short label only: the tap is stored under the id, the old entry stays.
        QTest::newRow("short label entry")
            << GymRatings{{QStringLiteral("Rav-g"), n(2)}} << 2
            << GymRatings{{QStringLiteral("Rav-g"), n(2)}, {id, n(2)}} << Level{n(2)};
        // A key that matches no element must survive a tap elsewhere, or older ratings would be
        // lost on saving.
        QTest::newRow("unknown keys are kept")
            << GymRatings{{QStringLiteral("ancien"), n(1)}} << 3
            << GymRatings{{QStringLiteral("ancien"), n(1)}, {id, n(3)}} << Level{n(3)};
    }
    void tap()
    {
        QFETCH(GymRatings, given);
        QFETCH(int, tapped);
        QFETCH(GymRatings, after);
        QFETCH(Level, handed);
        Opener opener;
        // The action is made from the local opener, which is declared before the notifier and so
        // outlives it.
        GymDiagnosticElementsNotifier notifier(student(), given, opener.action());
        QVERIFY(await(notifier.setElementLevel(QStringLiteral("roul_av_a"), MasteryLevel(tapped - 1))));
        QCOMPARE(notifier.state().ratings, after);
        // One tap must lead to one call, with the element's id and not its short label, and with
        // an empty level when the tap clears.
        QCOMPARE(opener.calls.size(), 1);
        QCOMPARE(opener.calls.first().first, QStringLiteral("roul_av_a"));
        QCOMPARE(opener.calls.first().second, handed);
        // The counters count every entry, known element or not.
        QCOMPARE(notifier.massarLine(),
                 QStringLiteral("Code Massar: J130012345 · %1 élément(s) évalué(s)").arg(after.size()));
        // In the short label row the same element sits in the map under two keys, and both count:
        // the line reads 2.
        QCOMPARE(notifier.totalLine(), QStringLiteral("Total : %1 éléments validés").arg(after.size()));
        QVERIFY(notifier.state().error.isEmpty());
    }

    void ratingShownUnderShortLabel()
    {
        // The action is left empty, since this test only reads ratings and changes none.
        GymDiagnosticElementsNotifier notifier(student(), {{QStringLiteral("Rav-g"), MasteryLevel::N3}}, {});
        QCOMPARE(notifier.ratingOf(*findGymElementById(QStringLiteral("roul_av_a"))),
                 Level{MasteryLevel::N3});
        // Both elements are found by a search for "Rav", yet a rating under "Rav-g" belongs to the
        // first alone: the label must match as a whole.
        QCOMPARE(notifier.ratingOf(*findGymElementById(QStringLiteral("roul_av_b"))), Level{});
    }

    // The sheet shows the change before the opener has answered; a refused change is taken back.
    void failedChange()
    {
        Opener opener;
        opener.answer = Opener::Answer::pending;
        const QString id = QStringLiteral("renv_roue_b");
        GymDiagnosticElementsNotifier notifier(student(), {{id, MasteryLevel::N1}}, opener.action());
        QFuture<void> done = notifier.setElementLevel(id, MasteryLevel::N3);
        // The future is still open here, so the new level is shown before anything is saved.
        QCOMPARE(notifier.state().ratings.value(id), MasteryLevel::N3);
        QVERIFY(!done.isFinished());
        // The exception has to be set before finish(), because a finished promise takes no more
        // results.
        opener.pending->setException(std::make_exception_ptr(std::runtime_error("disk I/O error")));
        opener.pending->finish();
        QVERIFY(await(done));
        // Goes back to the level before the tap, N1, and not to an empty rating.
        QCOMPARE(notifier.state().ratings.value(id), MasteryLevel::N1);
        QCOMPARE(notifier.state().error, QStringLiteral("❌ Erreur lors de l'enregistrement"));

        // A failure that comes back after a later tap leaves that later tap alone.
        QFuture<void> first = notifier.setElementLevel(id, MasteryLevel::N2);
        // The next call replaces opener.pending. Without this copy the first promise would be
        // destroyed unfinished, which cancels its future, and the late failure could not be played
        // out.
        auto firstPromise = opener.pending;
        QFuture<void> second = notifier.setElementLevel(id, MasteryLevel::N3);
        // Settles the second call first, so the answers arrive in the opposite order to the taps.
        opener.pending->finish();
        QVERIFY(await(second));
        firstPromise->setException(std::make_exception_ptr(std::runtime_error("busy")));
        firstPromise->finish();
        QVERIFY(await(first));
        // Taking back the first tap blindly would restore N1 here and lose the saved N3.
        QCOMPARE(notifier.state().ratings.value(id), MasteryLevel::N3);

        // The next saved change clears the message.
        opener.answer = Opener::Answer::saved;
        // N3 is the level already held, so this tap clears the rating: the message goes and the
        // entry leaves the map.
        QVERIFY(await(notifier.setElementLevel(id, MasteryLevel::N3)));
        QVERIFY(notifier.state().error.isEmpty());
        QVERIFY(!notifier.state().ratings.contains(id));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<QStringList>("shown"); // empty: checked by count only
        QTest::addColumn<int>("count");
        // The last entry is from another family: the search does not stop at the elements whose id
        // begins with roul_av.
        const QStringList rav{QStringLiteral("roul_av_a"), QStringLiteral("roul_av_b"),
                              QStringLiteral("roul_av_c"), QStringLiteral("roul_av_d"),
                              QStringLiteral("roul_av_e"), QStringLiteral("renv_atr_roul_c")};
        // "Tous" and "Toutes" stand for no restriction, so the count is the size of the whole
        // catalogue; sheet expects the same 111 cards.
        QTest::newRow("nothing") << ""
                                 << "Tous"
                                 << "Toutes" << QStringList{} << 111;
        QTest::newRow("Rav") << "Rav"
                             << "Tous"
                             << "Toutes" << rav << 6;
        QTest::newRow("rav") << "rav"
                             << "Tous"
                             << "Toutes" << rav << 6;
        QTest::newRow("RAV") << "RAV"
                             << "Tous"
                             << "Toutes" << rav << 6;
        // Not trimmed: "pont " leaves out the element named just "Pont".
        QTest::newRow("pont") << "pont"
                              << "Tous"
                              << "Toutes" << QStringList{} << 6;
        QTest::newRow("pont and a space") << "pont "
                                          << "Tous"
                                          << "Toutes" << QStringList{} << 5;
        // The family cuts the eleven hits of the next row down to four, which shows that search
        // and family apply together.
        QTest::newRow("roue in Renversements")
            << "roue"
            << "Renversements"
            << "Toutes"
            << QStringList{QStringLiteral("renv_roue_b"), QStringLiteral("renv_roue_1_main_c"),
                           QStringLiteral("renv_roue_sautee_d"), QStringLiteral("renv_roue_arabe_d")}
            << 4;
        QTest::newRow("roue finds the pirouettes") << "roue"
                                                   << "Tous"
                                                   << "Toutes" << QStringList{} << 11;
        // "Autres" gathers several groups: one force, two soup and four choro elements make the
        // seven.
        QTest::newRow("Autres, class A") << ""
                                         << "Autres"
                                         << "A" << QStringList{QStringLiteral("force_monter_poirier_plie_a"),
                                                               QStringLiteral("soup_pont_a"),
                                                               QStringLiteral("soup_fermeture_partielle_a"),
                                                               QStringLiteral("choro_pas_simples_a"),
                                                               QStringLiteral("choro_saut_groupe_a"),
                                                               QStringLiteral("choro_pivot_demi_t_plie_a"),
                                                               QStringLiteral("choro_onde_statique_a")}
                                         << 7;
        // The family filter takes the label shown on the chip as well as the value name of the
        // next row, and both must give the same 17 elements.
        QTest::newRow("family label") << ""
                                      << "Attitudes 2\""
                                      << "Toutes" << QStringList{} << 17;
        QTest::newRow("family value name") << ""
                                           << "attitudes"
                                           << "Toutes" << QStringList{} << 17;
        QTest::newRow("class E") << ""
                                 << "Tous"
                                 << "E" << QStringList{} << 20;
        // The expected list is empty here too, so only the count of 0 is compared.
        QTest::newRow("nothing left") << "salto"
                                      << "Roulements"
                                      << "Toutes" << QStringList{} << 0;
    }
    void filters()
    {
        QFETCH(QString, query);
        QFETCH(QString, family);
        QFETCH(QString, difficulty);
        QFETCH(QStringList, shown);
        QFETCH(int, count);
        // Neither ratings nor an action are needed, because filtering works on the catalogue
        // alone.
        GymDiagnosticElementsNotifier notifier(student(), {}, {});
        notifier.setQuery(query);
        notifier.setFamilyFilter(family);
        notifier.setDifficultyFilter(difficulty);
        const QStringList found = ids(notifier.shownElements());
        QCOMPARE(found.size(), count);
        // The list must agree in order too, so the listed ids have to follow the order in which
        // shownElements returns them.
        if (!shown.isEmpty())
            QCOMPARE(found, shown);
    }

    // The sheet as a teacher uses it: search, chips, a rating, a cleared rating, an empty list.
    void sheet()
    {
        Opener opener;
        GymRatings given{{QStringLiteral("Rav-g"), MasteryLevel::N2},
                         {QStringLiteral("renv_roue_b"), MasteryLevel::N1}};
        // The dialog creates its own notifier from these values; dialog.notifier() gives access to
        // it for the checks.
        GymDiagnosticElementsDialog dialog(student(), given, opener.action());
        dialog.show();
        QCOMPARE(dialog.countLine()->text(),
                 QStringLiteral("Code Massar: J130012345 · 2 élément(s) évalué(s)"));
        QCOMPARE(dialog.closeButton()->toolTip(), QStringLiteral("Fermer"));
        QCOMPARE(visibleCards(dialog), 111);
        QVERIFY(dialog.card(QStringLiteral("roul_av_a"))->property("rated").toBool());
        // Buttons are numbered from 0, so index 1 is N2. The rating was given under "Rav-g" and
        // still shows on the card of roul_av_a.
        QCOMPARE(dialog.levelButtons(QStringLiteral("roul_av_a"))->current(), 1);
        shot(&dialog, "elements-1-open");

        QTest::keyClicks(dialog.searchField(), QStringLiteral("roue"));
        // Same count as the search row in filters_data, reached this time through the text field
        // and the hidden cards.
        QCOMPARE(visibleCards(dialog), 11);
        dialog.familyChips()->button(2)->click(); // Renversements
        QCOMPARE(dialog.notifier()->state().familyFilter, QStringLiteral("Renversements"));
        QCOMPARE(visibleCards(dialog), 4);
        shot(&dialog, "elements-2-roue-renversements");

        // Tapping the rating the cartwheel has clears it.
        app::ChoiceGroup *roue = dialog.levelButtons(QStringLiteral("renv_roue_b"));
        QCOMPARE(roue->current(), 0);
        roue->button(0)->click();
        // An index of -1 means that no button is chosen, which is how a cleared rating looks.
        QCOMPARE(roue->current(), -1);
        QVERIFY(!dialog.card(QStringLiteral("renv_roue_b"))->property("rated").toBool());
        // The pair is spelled with an explicit Level because QCOMPARE wants the same type on both
        // sides.
        QCOMPARE(opener.calls.last(), std::make_pair(QStringLiteral("renv_roue_b"), Level{}));
        // Two ratings were given and one is now cleared; the entry under "Rav-g" is the one left.
        QCOMPARE(dialog.totalLine()->text(), QStringLiteral("Total : 1 éléments validés"));
        // And rating another one.
        dialog.levelButtons(QStringLiteral("renv_roue_1_main_c"))->button(2)->click();
        QCOMPARE(opener.calls.last(),
                 std::make_pair(QStringLiteral("renv_roue_1_main_c"), Level{MasteryLevel::N3}));
        QVERIFY(dialog.card(QStringLiteral("renv_roue_1_main_c"))->property("rated").toBool());
        shot(&dialog, "elements-3-cleared-and-rated");

        // A second click on the chosen chip goes back to every family.
        dialog.familyChips()->button(2)->click();
        // The filter returns to "Tous" and the first chip is chosen again, so the group is not
        // left without a choice. The search stays, hence 11 cards once more.
        QCOMPARE(dialog.notifier()->state().familyFilter, QStringLiteral("Tous"));
        QCOMPARE(dialog.familyChips()->current(), 0);
        QCOMPARE(visibleCards(dialog), 11);

        // The short-label rating: a second tap on its shown level stores that level under the id.
        dialog.searchField()->clear();
        dialog.levelButtons(QStringLiteral("roul_av_a"))->button(1)->click();
        QCOMPARE(opener.calls.last(), std::make_pair(QStringLiteral("roul_av_a"), Level{MasteryLevel::N2}));
        QCOMPARE(dialog.levelButtons(QStringLiteral("roul_av_a"))->current(), 1);
        // The three entries are "Rav-g", roul_av_a and renv_roue_1_main_c, so the element rated
        // under two keys counts twice.
        QCOMPARE(dialog.notifier()->ratedCount(), 3);

        QVERIFY(dialog.emptyLabel()->isHidden());
        // Chip 0 is the unrestricted one, so index 1 is the first class. With "salto" typed as
        // well, no card is left and the empty message takes over.
        dialog.difficultyChips()->button(1)->click(); // Diff A
        QTest::keyClicks(dialog.searchField(), QStringLiteral("salto"));
        QCOMPARE(visibleCards(dialog), 0);
        QVERIFY(!dialog.emptyLabel()->isHidden());
        // The number of ratings ignores the filters: it stays at 3 while no card is shown.
        QCOMPARE(dialog.countLine()->text(),
                 QStringLiteral("Code Massar: J130012345 · 3 élément(s) évalué(s)"));
        shot(&dialog, "elements-4-empty");

        // Changes were handed over tap by tap, so this button only has to close the sheet.
        dialog.finishButton()->click();
        QVERIFY(!dialog.isVisible());
    }

    // A change the opener could not save does not stay shown as saved.
    void sheetFailedChange()
    {
        Opener opener;
        // The future has failed before the action returns, and the checks come right after the
        // click without a wait, so the change has to be taken back within the click itself.
        opener.answer = Opener::Answer::failed;
        GymDiagnosticElementsDialog dialog(student(), {}, opener.action());
        dialog.show();
        app::ChoiceGroup *levels = dialog.levelButtons(QStringLiteral("soup_pont_a"));
        levels->button(1)->click();
        // Taking the change back must not call the opener again, so one call is all there is.
        QCOMPARE(opener.calls.size(), 1);
        // Button and card both return to the unrated look, the message line appears and the total
        // goes back to 0.
        QCOMPARE(levels->current(), -1);
        QVERIFY(!dialog.card(QStringLiteral("soup_pont_a"))->property("rated").toBool());
        QVERIFY(!dialog.errorLine()->isHidden());
        QCOMPARE(dialog.totalLine()->text(), QStringLiteral("Total : 0 éléments validés"));
    }

    void header_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("massar");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "12"
                              << "J1"
                              << "12"
                              << "Code Massar: J1 · 0 élément(s) évalué(s)";
        // Without a number the badge falls back to the student's id, 7, and a missing code shows
        // as a dash.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "7"
                                 << "Code Massar: - · 0 élément(s) évalué(s)";
    }
    void header()
    {
        QFETCH(QString, numero);
        QFETCH(QString, massar);
        QFETCH(QString, badge);
        QFETCH(QString, line);
        data::StudentRecord s = student();
        // The table cannot hold a missing value in a text column, so an empty text stands for one
        // and is turned into an empty optional here.
        s.numero = numero.isEmpty() ? std::nullopt : std::optional<QString>(numero);
        s.massarCode = massar.isEmpty() ? std::nullopt : std::optional<QString>(massar);
        GymDiagnosticElementsNotifier notifier(s, {}, {});
        QCOMPARE(notifier.badgeText(), badge);
        QCOMPARE(notifier.massarLine(), line);
    }
};

ZOZ_TEST_CLASS(TestGymDiagnosticElements)
#include "tst_GymDiagnosticElements.moc"
