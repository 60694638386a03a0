/*
 * Checks the body map: the layout of the zones on each side, which injury a zone shows, how the
 * injury list changes on saving and removing, and the label and colour of each kind. Injuries are
 * compared as "zone:kind" text through zonesOf(), which keeps list order, so the tests also pin
 * where a saved injury lands. A recurring rule is that some front injuries also show on the back
 * but not the reverse, and both the lookup and the list changes follow it.
 */
#include "domain/health/BodyZone.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::health;

namespace {

BodyInjury injury(const QString &zone, const QString &kind = QStringLiteral("entorse"))
{
    BodyInjury b;
    b.zoneId = zone;
    b.label = zone;
    b.injuryType = kind;
    return b;
}

QStringList zonesOf(const QList<BodyInjury> &list)
{
    QStringList out;
    for (const BodyInjury &b : list)
        out.append(b.zoneId + u':' + b.injuryType);
    return out;
}

} // namespace

class TestBodyMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zonesPerSide()
    {
        QCOMPARE(zonesForSide(QStringLiteral("front")).size(), 17);
        QCOMPARE(zonesForSide(QStringLiteral("back")).size(), 9);
        // A side other than "front" is expected to give the back zones.
        QCOMPARE(zonesForSide(QStringLiteral("anything")).first().id, QStringLiteral("head_back"));
        for (const QString &side : {QStringLiteral("front"), QStringLiteral("back")}) {
            const QList<BodyZone> &zones = zonesForSide(side);
            for (int i = 0; i < zones.size(); ++i) {
                QCOMPARE(zones.at(i).side, side);
                // Starting at i + 1 compares each pair once and keeps a zone from being compared
                // with itself.
                for (int j = i + 1; j < zones.size(); ++j) {
                    const QRectF overlap = zones.at(i).rect.intersected(zones.at(j).rect);
                    // Zones may share an edge, which gives an intersection with no width or no
                    // height. The 1e-9 margin absorbs floating-point rounding; a pair fails only
                    // if both sizes exceed it.
                    QVERIFY2(overlap.width() <= 1e-9 || overlap.height() <= 1e-9,
                             qPrintable(zones.at(i).id + u'/' + zones.at(j).id));
                }
            }
        }
    }

    // Front injuries on the head, neck and pelvis also show on their back zones. The link runs one
    // way and is not a general prefix rule: "back" does not show on "back_upper".
    void injuryAtZone_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("shown"); // "zone:kind", empty for none
        QTest::newRow("head on back") << QStringList{"head"} << "head_back"
                                      << "head:entorse";
        QTest::newRow("neck on back") << QStringList{"neck"} << "neck_back"
                                      << "neck:entorse";
        QTest::newRow("head_back not front") << QStringList{"head_back"} << "head"
                                             << "";
        QTest::newRow("pelvis on pelvis_back") << QStringList{"pelvis"} << "pelvis_back"
                                               << "pelvis:entorse";
        QTest::newRow("back_upper own only") << QStringList{"back"} << "back_upper"
                                             << "";
        // When a zone holds two injuries, the earlier one in the list is shown.
        QTest::newRow("first of two") << QStringList{"knee_r:fracture", "knee_r:autre"} << "knee_r"
                                      << "knee_r:fracture";
        QTest::newRow("unknown zone") << QStringList{"elsewhere"} << "head"
                                      << "";
    }
    void injuryAtZone()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, zone);
        QFETCH(QString, shown);
        QList<BodyInjury> list;
        for (const QString &s : stored) {
            const QStringList parts = s.split(u':');
            // A stored entry without a colon splits into one part, so value() supplies "entorse":
            // "head" becomes head:entorse, while "knee_r:autre" keeps its own kind.
            list.append(injury(parts.at(0), parts.value(1, QStringLiteral("entorse"))));
        }
        const std::optional<BodyInjury> found = injuryAt(list, zone);
        QCOMPARE(found ? found->zoneId + u':' + found->injuryType : QString(), shown);
    }

    void listChanges()
    {
        // The order of these three matters, since the expected lists check that the remaining
        // entries keep their places and a saved injury goes last.
        const QList<BodyInjury> start{injury("head"), injury("head_back"), injury("knee_l")};
        // Saved on the back head: both heads go, the new one last.
        QCOMPARE(zonesOf(withInjury(start, injury("head_back", "fracture"))),
                 (QStringList{"knee_l:entorse", "head_back:fracture"}));
        // Saved on the front head: the back one stays.
        QCOMPARE(zonesOf(withInjury(start, injury("head", "autre"))),
                 (QStringList{"head_back:entorse", "knee_l:entorse", "head:autre"}));
        // The back head also shows the front head's injury, so clearing that zone has to remove
        // both entries; otherwise the front one would still show there.
        QCOMPARE(zonesOf(withoutZone(start, QStringLiteral("head_back"))), (QStringList{"knee_l:entorse"}));
        // A chip removes its exact id only.
        QCOMPARE(zonesOf(withoutZoneId(start + QList{injury("head", "autre")}, QStringLiteral("head"))),
                 (QStringList{"head_back:entorse", "knee_l:entorse"}));
    }

    // Label and colour must stay in step for each kind. "operation" shares both with "chirurgie",
    // letter case is ignored, and unknown text falls back to "Autre" with its own colour.
    void kinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("fracture") << "fracture"
                                  << "Fracture"
                                  << "#DC2626";
        QTest::newRow("capitals") << "ENTORSE"
                                  << "Entorse"
                                  << "#EA580C";
        QTest::newRow("chirurgie") << "chirurgie"
                                   << "Chirurgie"
                                   << "#9333EA";
        QTest::newRow("operation") << "operation"
                                   << "Chirurgie"
                                   << "#9333EA";
        QTest::newRow("douleur") << "douleur"
                                 << "Douleur / Gêne"
                                 << "#D97706";
        QTest::newRow("other text") << "brûlure"
                                    << "Autre"
                                    << "#2563EB";
    }
    void kinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QCOMPARE(injuryKindLabel(type), label);
        QCOMPARE(injuryKindColor(type), color);
    }
};

ZOZ_TEST_CLASS(TestBodyMap)
#include "tst_BodyMap.moc"
