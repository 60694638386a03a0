/*
 * Checks the element picker on two levels: first the notifier, which holds the filters and the
 * selection, then the sheet built over a window. The listing and selection tests call the notifier
 * directly and compare lists, counts and French labels. The sheet tests click real chips, cards
 * and buttons, then read the outcome from a future. Throughout, filters decide what is shown while
 * the selection keeps its own order, untouched by them.
 */
#include "Shots.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "gymnastics/GymElementPicker.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;
using testkit::await;

// QTest columns and QFETCH carry values by metatype, so both optional types are declared here, at
// global scope and ahead of their first use as columns.
Q_DECLARE_METATYPE(std::optional<zoz::gymnastics::GymFamily>)
Q_DECLARE_METATYPE(std::optional<zoz::gymnastics::GymDifficulty>)

namespace {

// Each id must exist in the catalogue, because the lookup result is dereferenced at once. Order
// and duplicates are kept, which selectionOrder relies on to hand the notifier the same element
// twice.
QList<GymElement> elements(const QStringList &ids)
{
    QList<GymElement> out;
    for (const QString &id : ids)
        out.append(*findGymElementById(id));
    return out;
}

// Keeps the order of the list, so comparing the outcome checks sequence as well as content.
QStringList ids(const QList<GymElement> &list)
{
    QStringList out;
    for (const GymElement &e : list)
        out << e.id;
    return out;
}

// All three constants go through elements(), so they must stay ids that the catalogue knows.
const QString kRoll = QStringLiteral("roul_av_a");
const QString kCartwheel = QStringLiteral("renv_roue_b");
const QString kScale = QStringLiteral("att_planche_lat_b");

} // namespace

class TestGymElementPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listing_data()
    {
        QTest::addColumn<std::optional<GymFamily>>("family");
        QTest::addColumn<std::optional<GymDifficulty>>("difficulty");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        // An empty optional means that filter is off. Typed constants are needed because a row
        // value must have exactly the type of its column.
        const std::optional<GymFamily> anyFamily;
        const std::optional<GymDifficulty> anyClass;
        QTest::newRow("everything") << anyFamily << anyClass << "" << 111 << "roul_av_a";
        // Family and query narrow the list together. The family is wrapped in std::optional here
        // since a bare GymFamily would not match the column type.
        QTest::newRow("Rotations, salto")
            << std::optional(GymFamily::rotations) << anyClass << "salto" << 6 << "rot_salto_av_tremplin_c";
        // Codes and names alike, in any case: "Rar-patr" and "…proche de l'ATR" are found.
        QTest::newRow("atr") << anyFamily << anyClass << "atr" << 14 << "roul_ar_d";
        QTest::newRow("ATR") << anyFamily << anyClass << "ATR" << 14 << "roul_ar_d";
        QTest::newRow("class E") << anyFamily << std::optional(GymDifficulty::E) << "" << 20 << "roul_av_e";
        // Class E alone gives 20 and this pair gives 1: an element has to pass both filters.
        QTest::newRow("Rotations, class A")
            << std::optional(GymFamily::rotations) << std::optional(GymDifficulty::A) << "" << 1
            << "rot_demi_pirouette_a";
        // Blanks count as query text and are not trimmed: one space lists 107 of the 111 elements,
        // and two in a row list none.
        QTest::newRow("one space") << anyFamily << anyClass << " " << 107 << "roul_av_a";
        QTest::newRow("two spaces") << anyFamily << anyClass << "  " << 0 << "";
    }
    void listing()
    {
        QFETCH(std::optional<GymFamily>, family);
        QFETCH(std::optional<GymDifficulty>, difficulty);
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(QString, first);
        // The choice is made before the filters are set, so each row also shows that filtering
        // leaves it alone.
        GymElementPickerNotifier notifier(elements({kRoll}));
        notifier.setFamilyFilter(family);
        notifier.setDifficultyFilter(difficulty);
        notifier.setQuery(query);
        const QList<const GymElement *> listed = notifier.listedElements();
        QCOMPARE(listed.size(), count);
        // An empty list has no first element to read. The null QString used instead compares equal
        // to the "" of the row with no matches.
        QCOMPARE(listed.isEmpty() ? QString() : listed.first()->id, first);
        // Hidden or not, the earlier choice stays chosen and counted.
        QCOMPARE(ids(notifier.selection()), QStringList{kRoll});
        // The footer counts chosen elements, not listed ones: it says 1 even for the row that
        // lists 0.
        QCOMPARE(notifier.footerLine(), QStringLiteral("1 élément(s) prêt(s) à être ajouté(s)"));
    }

    void selectionOrder()
    {
        // An element given twice is held once.
        GymElementPickerNotifier notifier(elements({kRoll, kCartwheel, kRoll, kScale}));
        // The repeated kRoll is dropped and the first one keeps its place, so four given elements
        // become three.
        QCOMPARE(ids(notifier.selection()), (QStringList{kRoll, kCartwheel, kScale}));
        QCOMPARE(notifier.headerCount(), QStringLiteral("3 élément(s) sélectionné(s)"));
        QCOMPARE(notifier.confirmLabel(), QStringLiteral("Ajouter (3 éléments)"));
        // Taken out and put back: it goes to the end.
        notifier.toggle(*findGymElementById(kRoll));
        notifier.toggle(*findGymElementById(kRoll));
        // Traced: roll, cartwheel, scale loses roll at the first toggle, then gains it at the end
        // with the second.
        QCOMPARE(ids(notifier.selection()), (QStringList{kCartwheel, kScale, kRoll}));
        notifier.setSelected(*findGymElementById(kScale), true); // already in: nothing moves
        QCOMPARE(ids(notifier.selection()), (QStringList{kCartwheel, kScale, kRoll}));
        notifier.clearSelection();
        // With nothing chosen the label carries no count at all, unlike the "(3 éléments)" form
        // above.
        QCOMPARE(notifier.confirmLabel(), QStringLiteral("Terminer"));
        QCOMPARE(GymElementPickerNotifier::secondLine(*findGymElementById(kRoll)),
                 QStringLiteral("Roulements · "));
    }

    // As the routine screen uses it: opened over a window, ticked, confirmed or closed.
    void sheet()
    {
        QWidget window;
        window.resize(900, 800);
        window.show();
        GymElementPicker *picker = GymElementPicker::open(&window, elements({kRoll, kCartwheel, kScale}));
        QVERIFY(picker->isVisible());
        // The panel may take at most 85 percent of the window height: 800 * 85 / 100 is 680
        // pixels.
        QVERIFY(app::BottomSheet::of(picker)->panel()->height() <= 800 * 85 / 100);
        QCOMPARE(picker->countLine()->text(), QStringLiteral("3 élément(s) sélectionné(s)"));
        QVERIFY(picker->checkBox(kCartwheel)->isChecked());
        // isHidden() asks about the widget's own hidden state, so the answer doesn't depend on its
        // parents being on screen.
        QVERIFY(!picker->deselectAllButton()->isHidden());
        QCOMPARE(picker->confirmButton()->text(), QStringLiteral("Ajouter (3 éléments)"));
        shot(&window, "picker-1-open");

        picker->familyChips()->button(3)->click(); // Rotations
        QTest::keyClicks(picker->searchField(), QStringLiteral("salto"));
        // The card goes out of sight but its element stays chosen, as the final result shows.
        QVERIFY(picker->card(kRoll)->isHidden());
        QVERIFY(!picker->card(QStringLiteral("rot_salto_ar_e"))->isHidden());
        QCoreApplication::processEvents(); // the list is laid out again before a click lands on it
        QTest::mouseClick(picker->card(QStringLiteral("rot_salto_ar_e")), Qt::LeftButton);
        // The card click above and this click on the box itself must both add their element.
        picker->checkBox(QStringLiteral("rot_salto_av_e"))->click();
        picker->difficultyChips()->button(4)->click(); // E
        QVERIFY(picker->card(QStringLiteral("rot_salto_ar_aide_c"))->isHidden());
        // Three elements from the start plus the two just ticked make 5, whatever the filters
        // hide.
        QCOMPARE(picker->footerLine()->text(), QStringLiteral("5 élément(s) prêt(s) à être ajouté(s)"));
        shot(&window, "picker-2-rotations-salto-E");

        // A second tap on the chosen chips lifts their filter.
        picker->difficultyChips()->button(4)->click();
        // The two groups come to rest differently: no difficulty chip stays chosen, giving -1,
        // while the family group falls back to chip 0.
        QCOMPARE(picker->difficultyChips()->current(), -1);
        picker->familyChips()->button(3)->click();
        QCOMPARE(picker->familyChips()->current(), 0);
        QVERIFY(!picker->card(QStringLiteral("rot_salto_ar_aide_c"))->isHidden());

        // The future is taken before the click, so the picker need not be touched again once it
        // has been confirmed.
        QFuture<GymElementPicker::Result> result = picker->result();
        picker->confirmButton()->click();
        QVERIFY(await(result));
        QVERIFY(result.result().has_value());
        // The elements given at opening come first, then the new ones in the order they were
        // ticked.
        QCOMPARE(ids(*result.result()),
                 (QStringList{kRoll, kCartwheel, kScale, QStringLiteral("rot_salto_ar_e"),
                              QStringLiteral("rot_salto_av_e")}));
    }

    // Both rows leave with nothing chosen. Only the way out differs, and the result must tell the
    // two apart.
    void emptyConfirmAgainstClose_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Terminer with nothing") << true;
        QTest::newRow("close button") << false;
    }
    void emptyConfirmAgainstClose()
    {
        QFETCH(bool, confirm);
        QWidget window;
        window.resize(900, 800);
        window.show();
        GymElementPicker *picker = GymElementPicker::open(&window, elements({kRoll}));
        picker->deselectAllButton()->click();
        QVERIFY(picker->deselectAllButton()->isHidden());
        QFuture<GymElementPicker::Result> result = picker->result();
        if (confirm) {
            QCOMPARE(picker->confirmButton()->text(), QStringLiteral("Terminer"));
            picker->confirmButton()->click();
        } else {
            // click() belongs to QAbstractButton, hence the cast. The close button must be of that
            // type, as the pointer is used directly.
            qobject_cast<QAbstractButton *>(picker->closeButton())->click();
        }
        QVERIFY(await(result));
        // An empty list empties the routine; no result leaves it as it was.
        QCOMPARE(result.result().has_value(), confirm);
        // The list is read only on the confirm path, where the comparison above has already
        // established that there is one.
        if (confirm)
            QVERIFY(result.result()->isEmpty());
    }
};

ZOZ_TEST_CLASS(TestGymElementPicker)
#include "tst_GymElementPicker.moc"
