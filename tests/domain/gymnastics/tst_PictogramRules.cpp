/*
 * Checks how an element key is mapped to a figure, to the presence of a drawing and to a fallback
 * icon. The keys() rows pin single keys, mainly those where several words compete, and
 * catalogueTotals() then runs the same calls over the whole catalogue, so that a rule change
 * touching other elements is noticed too.
 */
#include "domain/gymnastics/GymElement.h"
#include "domain/gymnastics/PictogramRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

class TestPictogramRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("figure");
        QTest::addColumn<bool>("drawing");
        QTest::addColumn<int>("icon");
        // Enums are stored as int, so the columns need no registered enum type; a failure then
        // prints numbers, not names. The key doubles as the row name.
        const auto row = [](const char *key, GymFigure figure, bool drawing, GymFallbackIcon icon) {
            QTest::newRow(key) << QString::fromLatin1(key) << int(figure) << drawing << int(icon);
        };
        // Roll ids hold neither "rav" nor "rar"; their short codes do.
        row("roul_av_a", GymFigure::none, false, GymFallbackIcon::gymnastics);
        row("Rav-g", GymFigure::roll, true, GymFallbackIcon::replay);
        row("rot_pirouette_c", GymFigure::cartwheel, true, GymFallbackIcon::sync);
        // This key holds both "atr" and "pont". Handstand has to win over the bridge that
        // "soup_pont_a" gets, so the order of the rules matters.
        row("renv_atr_pont_av_b", GymFigure::handstand, true, GymFallbackIcon::accessibility);
        // "roue" wins over "saut" here, whereas "choro_saut_chat_b" gives a jump.
        row("renv_roue_sautee_d", GymFigure::cartwheel, true, GymFallbackIcon::sync);
        // Legs apart make this a split, while "att_equerre_jointes_a" below is an lSit; the more
        // specific word has to be tested first.
        row("att_equerre_ecartees_b", GymFigure::split, true, GymFallbackIcon::legroom);
        row("renv_rondade_c", GymFigure::cartwheel, false, GymFallbackIcon::sync);
        row("soup_ecrasement_facial_c", GymFigure::none, false, GymFallbackIcon::legroom);
        row("renv_souplesse_av_c", GymFigure::none, false, GymFallbackIcon::naturePeople);
        row("renv_chandelle_a", GymFigure::shoulderStand, true, GymFallbackIcon::selfImprovement);
        row("att_planche_lat_b", GymFigure::scale, true, GymFallbackIcon::selfImprovement);
        row("soup_grand_ecart_facial_d", GymFigure::split, true, GymFallbackIcon::legroom);
        row("att_equerre_jointes_a", GymFigure::lSit, true, GymFallbackIcon::fitnessCenter);
        row("choro_saut_chat_b", GymFigure::jump, true, GymFallbackIcon::gymnastics);
        row("soup_pont_a", GymFigure::bridge, true, GymFallbackIcon::naturePeople);
        // Upper case must match as well: a case-sensitive test would end at the default icon,
        // gymnastics.
        row("TREPIED", GymFigure::none, false, GymFallbackIcon::accessibility);
        row("fente", GymFigure::none, false, GymFallbackIcon::selfImprovement);
        row("", GymFigure::none, false, GymFallbackIcon::gymnastics);
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(int, figure);
        QFETCH(bool, drawing);
        QFETCH(int, icon);
        QCOMPARE(int(pictogramFigure(key)), figure);
        QCOMPARE(hasPictogramDrawing(key), drawing);
        QCOMPARE(int(pictogramFallbackIcon(key)), icon);
    }

    // Over the catalogue: 59 figures, 52 elements with only an icon; "rondade" shows both.
    void catalogueTotals()
    {
        int figures = 0;
        int drawings = 0;
        QStringList both;
        for (const GymElement &e : gymElementCatalogue()) {
            const bool figure = pictogramFigure(e.id) != GymFigure::none;
            // Adding a bool counts 1 for true. The totals below are exact, so adding or removing a
            // catalogue element means updating them: 59 + 52 = 111 elements at present.
            figures += figure;
            drawings += hasPictogramDrawing(e.id);
            QVERIFY2(figure || !hasPictogramDrawing(e.id), qPrintable(e.id)); // never a blank square
            if (figure && !hasPictogramDrawing(e.id))
                both << e.id;
        }
        QCOMPARE(figures, 59);
        QCOMPARE(gymElementCatalogue().size() - figures, 52);
        // One less than the figures, because "renv_rondade_c" has a figure but no drawing.
        QCOMPARE(drawings, 58);
        QCOMPARE(both, QStringList{QStringLiteral("renv_rondade_c")});
    }
};

ZOZ_TEST_CLASS(TestPictogramRules)
#include "tst_PictogramRules.moc"
