/*
 * Checks how a free-text sport name is matched to a built-in criteria template and to the
 * endurance, gymnastics and athletics flags. Name matching tolerates case, blanks and partial
 * names, and the order of the templates decides between several candidates. The template list is
 * then checked for its shape, since criteria must agree with the section that holds them. Last
 * come the labels that a run scores by itself, where two predicates must stay exact opposites.
 */
#include "domain/assessment/SportClassifiers.h"
#include "domain/assessment/SportCriteriaTemplates.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::assessment;

class TestSportCriteriaTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A blank name and an unknown one differ: blank gives the first template, while "Badminton"
    // gives none. The char literals are turned into QString by Qt Test's own overload, which reads
    // them as UTF-8.
    void templateForSport_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("expected"); // empty: no template
        QTest::newRow("case and blanks") << "  FOOTBALL  "
                                         << "Football";
        QTest::newRow("partial volley") << "Volley"
                                        << "Volleyball";
        // Several templates fit a bare "Saut", so the result depends on their order; moving them
        // changes this row and those for "Lancer" and "Course".
        QTest::newRow("partial saut: first in order") << "Saut"
                                                      << "Saut en hauteur";
        QTest::newRow("partial lancer") << "Lancer"
                                        << "Lancer de poids";
        QTest::newRow("partial course") << "Course"
                                        << "Course de vitesse";
        QTest::newRow("empty: first template") << ""
                                               << "Course de vitesse";
        QTest::newRow("blank: first template") << "   "
                                               << "Course de vitesse";
        // The name fits both sprint and hurdles, and the sprint is found first; "Haies basses"
        // below, with no distance, reaches the hurdles.
        QTest::newRow("60m haies: speed row first") << "60m haies"
                                                    << "Course de vitesse";
        QTest::newRow("haies") << "Haies basses"
                               << "Course de haies";
        QTest::newRow("course 100m") << "Course 100m"
                                     << "Course de vitesse";
        // "Course" alone gives the sprint, but the long-run names here must give no template at
        // all, even when they contain that word.
        QTest::newRow("course 1000m") << "Course 1000m"
                                      << "";
        QTest::newRow("course de durée") << "Course de durée"
                                         << "";
        QTest::newRow("demi-fond") << "Demi-fond"
                                   << "";
        QTest::newRow("endurance fond") << "Endurance fond"
                                        << "";
        QTest::newRow("mini-foot") << "Mini-foot"
                                   << "Football";
        QTest::newRow("beach-volley") << "Beach-volley"
                                      << "Volleyball";
        QTest::newRow("gymnastique") << "Gymnastique"
                                     << "";
        QTest::newRow("badminton") << "Badminton"
                                   << "";
        QTest::newRow("tennis de table") << "Tennis de table"
                                         << "";
        // The hyphen must not prevent the match with "Handball".
        QTest::newRow("handball") << "Hand-ball"
                                  << "Handball";
        QTest::newRow("javelot") << "Javelot"
                                 << "Lancer de javelot";
    }
    void templateForSport()
    {
        QFETCH(QString, sport);
        QFETCH(QString, expected);
        // The leading :: is needed: inside the class, the slot of the same name hides the free
        // function.
        const auto found = ::templateForSport(sport);
        // No template becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(found ? found->name : QString(), expected);
    }

    // The three flags are independent. "Course de Durée" is endurance and athletics, "1000m" is
    // endurance alone, and "Fond" by itself is none of them.
    void classifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("endurance");
        QTest::addColumn<bool>("gymnastics");
        QTest::addColumn<bool>("athleticsEvent");
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("blank") << "   " << false << false << false;
        QTest::newRow("course de durée any case") << "Course de Durée" << true << false << true;
        QTest::newRow("1000m") << "1000m" << true << false << false;
        QTest::newRow("fond alone") << "Fond" << false << false << false;
        QTest::newRow("gymnastique") << " Gymnastique au sol" << false << true << false;
        QTest::newRow("football") << "Football" << false << false << false;
        QTest::newRow("haies") << "Haies" << false << false << true;
    }
    void classifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, endurance);
        QFETCH(bool, gymnastics);
        QFETCH(bool, athleticsEvent);
        QCOMPARE(isEnduranceActivity(name), endurance);
        QCOMPARE(isGymnasticsActivity(name), gymnastics);
        QCOMPARE(isAthleticsEventName(name), athleticsEvent);
    }

    // Adding a template means raising the count here and keeping the rules below: at least one
    // individual criterion, collective criteria exactly when the sport is not individual, and two
    // to four options per criterion.
    void templatesAreWellFormed()
    {
        const auto &all = sportCriteriaTemplates();
        QCOMPARE(all.size(), 12);
        for (const SportCriteriaTemplate &t : all) {
            // The name is printed on failure, because a failed check leaves the slot and would not
            // otherwise say which template was at fault.
            QVERIFY2(!t.individualCriteria.isEmpty(), qPrintable(t.name));
            QCOMPARE(t.collectiveCriteria.isEmpty(), t.isIndividualSport);
            for (const auto *section : {&t.individualCriteria, &t.collectiveCriteria}) {
                for (const TemplateCriterion &c : *section) {
                    QVERIFY(c.options.size() >= 2 && c.options.size() <= 4);
                    // The section is recognised by its address, and the type text of its criteria
                    // must say the same thing.
                    QCOMPARE(c.type, section == &t.individualCriteria ? QStringLiteral("individual")
                                                                      : QStringLiteral("collective"));
                }
            }
        }
        // Two options of one criterion may share a level; both stay, in order.
        const TemplateCriterion &reaction = all.first().individualCriteria.first();
        QCOMPARE(reaction.label, QStringLiteral("Réaction au signal"));
        // The first two options both have level 1, so a level cannot serve as a unique key for an
        // option. The check reads the first criterion of the first template and therefore depends
        // on the list order.
        QCOMPARE(reaction.options.at(0).level, 1);
        QCOMPARE(reaction.options.at(1).label, QStringLiteral("En avance"));
        QCOMPARE(reaction.options.at(1).level, 1);
    }

    // One rule for what the run scores itself: the built-in rows only. A teacher's criterion that
    // speaks of control, organisation or a stop is his own, shown and counted.
    void defaultEnduranceLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("builtIn");
        // Case, outer blanks and missing accents are tolerated, but a shared word is not enough:
        // "Maîtrise de l'allure" and "Temps d'arrêt au relais" stay the teacher's own.
        QTest::newRow("régularité") << " Régularité " << true;
        QTest::newRow("allure any case") << "RÉGULARITÉ DE L'ALLURE" << true;
        QTest::newRow("arrêts") << "Nombre d'arrêts" << true;
        QTest::newRow("arrêts without accents") << "nombre d'arrets" << true;
        QTest::newRow("teacher's own stop") << "Temps d'arrêt au relais" << false;
        QTest::newRow("control") << "Maîtrise de l'allure" << false;
        QTest::newRow("organisation") << "Organisation de la course" << false;
        QTest::newRow("other") << "Gestion de l'effort" << false;
    }
    void defaultEnduranceLabels()
    {
        QFETCH(QString, label);
        QFETCH(bool, builtIn);
        QCOMPARE(isRunScoredCriterion(label), builtIn);
        // X counts exactly the criteria the grid shows.
        QCOMPARE(zoz::endurance::isSupplementaryEnduranceCriterion({{QStringLiteral("label"), label}}),
                 !builtIn);
    }
};

ZOZ_TEST_CLASS(TestSportCriteriaTemplates)
#include "tst_SportCriteriaTemplates.moc"
