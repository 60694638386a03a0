/*
 * Checks the body map editor, its zone buttons, its injury sheet and the silhouette behind them.
 * The editor does not apply a change itself: it hands a complete new list to its callback, which
 * editor() records in m_changes, and the case gives that list back with setInjuries() before the
 * next step. The silhouettes are painted into an image and checked by single pixels. init() makes
 * a new window for each case and each table row.
 */
#include "app/widgets/BottomSheet.h"
#include "health/BodyMapCanvas.h"
#include "health/BodyMapEditor.h"
#include "health/BodySilhouettePainter.h"
#include "health/InjuryEditorDialog.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace zoz;
using namespace zoz::health;

namespace {

// The label is the zone id itself, which is why a chip's remove button is later looked up as
// "Retirer knee_l".
BodyInjury injury(const QString &zone, const QString &kind)
{
    BodyInjury b;
    b.zoneId = zone;
    b.label = zone;
    b.injuryType = kind;
    return b;
}

// Flattens each injury to "zone:kind:note", with "-" for a missing note, so that one comparison
// covers content and order.
QStringList ids(const QList<BodyInjury> &list)
{
    QStringList out;
    for (const BodyInjury &b : list)
        out.append(b.zoneId + u':' + b.injuryType + u':' + b.description.value_or(QStringLiteral("-")));
    return out;
}

// Searches by accessible name, so it also fails when a button has lost the name a screen reader
// would speak. Returns the first match, or null.
QPushButton *buttonNamed(QWidget *root, const QString &name)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->accessibleName() == name)
            return b;
    }
    return nullptr;
}

} // namespace

class TestBodyMapEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // One entry per call of the callback, so last() is the newest list.
    QList<QList<BodyInjury>> m_changes;

    // Adding the editor to the layout makes the window its parent. The window therefore deletes
    // it, and the returned pointer is good until cleanup().
    BodyMapEditor *editor(const QList<BodyInjury> &injuries, const QString &gender = QStringLiteral("M"))
    {
        auto *e = new BodyMapEditor(
            injuries, [this](const QList<BodyInjury> &list) { m_changes.append(list); }, gender);
        m_window->layout()->addWidget(e);
        m_window->show();
        return e;
    }

private Q_SLOTS:
    void init()
    {
        m_changes.clear();
        m_window = std::make_unique<QWidget>();
        new QVBoxLayout(m_window.get());
        m_window->resize(500, 800);
    }
    void cleanup() { m_window.reset(); }

    void zonesPerSide()
    {
        BodyMapEditor *e = editor({injury("head", "fracture")});
        QCOMPARE(e->canvas()->zoneButtons().size(), 17);
        QCOMPARE(e->canvas()->zoneButton("head")->injury()->injuryType, QStringLiteral("fracture"));
        QVERIFY(!e->canvas()->zoneButton("neck")->injury());
        QVERIFY(buttonNamed(e, "Dos"));
        // The button bears the name of the side it leads to. The canvas then holds the zones of
        // that side only: 9 in place of 17.
        buttonNamed(e, "Dos")->click();
        QCOMPARE(e->side(), QStringLiteral("back"));
        QCOMPARE(e->canvas()->zoneButtons().size(), 9);
        // A front "head" shows on the back's skull too.
        QVERIFY(e->canvas()->zoneButton("head_back")->injury());
        QVERIFY(!e->canvas()->zoneButton("back_upper")->injury());
        // Zones lie where their fractions put them in the drawing area.
        const QRectF area = e->canvas()->drawingArea();
        const QRect calf = e->canvas()->zoneButton("calf_l")->geometry();
        // One pixel of slack, since fractions of the area are rounded to whole pixels.
        QVERIFY(qAbs(calf.left() - (area.left() + 0.55 * area.width())) <= 1);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the + 1.
        QVERIFY(qAbs(calf.bottom() + 1 - (area.top() + 0.97 * area.height())) <= 1);
    }

    // A zone changes look over 250 ms, half-way at 125 ms, and a press (a screen reader's too)
    // spreads its ink over the zone.
    void zoneLookAnimatesAndRipples()
    {
        BodyZoneButton zone({QStringLiteral("knee_l"), QStringLiteral("Genou gauche"),
                             QStringLiteral("front"), QRectF(0.4, 0.7, 0.1, 0.1)});
        zone.resize(60, 60);
        zone.show();
        QCOMPARE(zone.injuredLook(), 0.0);
        zone.setInjury(injury("knee_l", "fracture"));
        QVariantAnimation *look = zone.lookAnimation();
        QCOMPARE(look->state(), QAbstractAnimation::Running);
        QCOMPARE(look->duration(), BodyZoneButton::kLookMs);
        // Paused so that the time can be set to the exact middle; a running clock would move on
        // before the look is read.
        look->pause();
        look->setCurrentTime(BodyZoneButton::kLookMs / 2);
        QVERIFY(qAbs(zone.injuredLook() - 0.5) < 0.05);
        look->resume();
        QTRY_COMPARE(zone.injuredLook(), 1.0);
        zone.setInjury(std::nullopt);
        QTRY_COMPARE(zone.injuredLook(), 0.0);

        // Goes through the accessibility interface, the way a screen reader presses the zone, and
        // not through a mouse event.
        QAccessible::queryAccessibleInterface(&zone)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(zone.rippleAnimation()->state(), QAbstractAnimation::Running);
    }

    // Walks one list through add, edit and delete. head and head_back are two sides of one skull,
    // so saving either of them replaces what both hold.
    void changesHandBackNewLists()
    {
        BodyMapEditor *e = editor({injury("head_back", "autre"), injury("knee_l", "entorse")});
        QVERIFY(e->findChild<QLabel *>("injuryCount")->isVisibleTo(e));
        QCOMPARE(e->findChild<QLabel *>("injuryCount")->text(), QStringLiteral("2 lésion(s)"));

        // Add on the front head: a new entorse by default, the note trimmed.
        InjuryEditorDialog *added = e->openZone("head");
        QVERIFY(added);
        QCOMPARE(added->selectedKind(), QStringLiteral("entorse"));
        QVERIFY(!added->deleteButton());
        added->noteField()->setText("  2024, disp. appuis ");
        buttonNamed(added, "Fracture")->click();
        // The new injury goes to the end of the list, and the two spaces around the note are gone.
        added->saveButton()->click();
        QCOMPARE(ids(m_changes.last()),
                 (QStringList{"head_back:autre:-", "knee_l:entorse:-", "head:fracture:2024, disp. appuis"}));
        // The editor only shows what it is given.
        QCOMPARE(e->injuries().size(), 2);
        e->setInjuries(m_changes.last());

        // Edit on the back skull: both skull injuries are replaced by one.
        e->setSide("back");
        // The skull now has two injuries, and the sheet opens with the one listed first, autre.
        // Saving takes the list from three entries to two, with the merged one last.
        InjuryEditorDialog *edited = e->openZone("head_back");
        QCOMPARE(edited->selectedKind(), QStringLiteral("autre"));
        // A note of blanks counts as no note, shown as "-" in the flattened list.
        edited->noteField()->setText("   ");
        edited->saveButton()->click();
        QCOMPARE(ids(m_changes.last()), (QStringList{"knee_l:entorse:-", "head_back:autre:-"}));
        e->setInjuries(m_changes.last());

        // Delete from the sheet, then by a chip.
        InjuryEditorDialog *deleted = e->openZone("head_back");
        QVERIFY(deleted->deleteButton());
        deleted->deleteButton()->click();
        QCOMPARE(ids(m_changes.last()), (QStringList{"knee_l:entorse:-"}));
        e->setInjuries(m_changes.last());
        QToolButton *remove = nullptr;
        for (QToolButton *b : e->findChildren<QToolButton *>()) {
            if (b->accessibleName().startsWith(QStringLiteral("Retirer knee_l")))
                remove = b;
        }
        QVERIFY(remove);
        remove->click();
        QCOMPARE(m_changes.last(), QList<BodyInjury>{});
        e->setInjuries({});
        QVERIFY(!e->findChild<QLabel *>("injuryCount")->isVisibleTo(e));
    }

    void silhouettes_data()
    {
        QTest::addColumn<bool>("female");
        QTest::addColumn<bool>("back");
        QTest::newRow("boy front") << false << false;
        QTest::newRow("girl front") << true << false;
        QTest::newRow("boy back") << false << true;
        QTest::newRow("girl back") << true << true;
    }
    void silhouettes()
    {
        QFETCH(bool, female);
        QFETCH(bool, back);
        // Starts fully transparent, so any pixel with some alpha was painted by the silhouette.
        QImage img(287, 407, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read.
            QPainter p(&img);
            BodySilhouettePainter(female, back).paint(p, img.size());
        }
        // Takes fractions of the size: (0.5, 0.08) becomes pixel (143, 32) in the 287 by 407
        // image.
        const auto painted = [&](double x, double y) {
            return qAlpha(img.pixel(int(x * 287), int(y * 407))) > 0;
        };
        QVERIFY(painted(0.5, 0.08)); // head
        QVERIFY(painted(0.5, 0.3));  // torso
        QVERIFY(painted(0.35, 0.8)); // a leg
        QVERIFY(!painted(0.5, 0.8)); // between the legs
        QVERIFY(!painted(0.03, 0.03));
        // Shoulders: the boy's reach further out than the girl's.
        QCOMPARE(painted(0.3, 0.19), !female);
        // Hips: the girl's are wider.
        QCOMPARE(painted(0.678, 0.51), female);
        // Turning the body round needs a new painting; an equal sex and side does not.
        QVERIFY(BodySilhouettePainter(female, back).shouldRepaint(BodySilhouettePainter(female, !back)));
        QVERIFY(!BodySilhouettePainter(female, back).shouldRepaint(BodySilhouettePainter(female, back)));
    }

    // Both the letter in lower case and the full word are read as a girl.
    void genderReadOnce_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("female");
        QTest::newRow("f") << "f" << true;
        QTest::newRow("Fille") << "Fille" << true;
        QTest::newRow("empty is a boy") << "" << false;
        QTest::newRow("garçon") << "garçon" << false;
    }
    void genderReadOnce()
    {
        QFETCH(QString, gender);
        QFETCH(bool, female);
        QCOMPARE(editor({}, gender)->isFemale(), female);
    }
};

ZOZ_TEST_CLASS(TestBodyMapEditor)
#include "tst_BodyMapEditor.moc"
