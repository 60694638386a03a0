/*
 * Runs the shared widgets in a shown window and checks what a user and a screen reader get from
 * them: drawn icons, fitted text, snack bars, sheets, dialogs, choices, combo boxes, scroll areas,
 * menus and ampersands. Qt Test calls a test's _data slot first, then the test once per row, with
 * init and cleanup around each run. Widgets hang from the one window made by init, directly or
 * through another widget. Tests that need an accessible factory, the modal layers or the ampersand
 * filter install it themselves before they query or show the widgets concerned.
 */
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/HeaderText.h"
#include "app/widgets/LiteralAmpersands.h"
#include "app/widgets/ModalLayers.h"
#include "app/widgets/ScrollAreaAccessible.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/ToolButtonAccessible.h"
#include "app/widgets/TwoLineText.h"

#include "testkit/TestMain.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zoz::app;
using namespace std::chrono_literals;

// m_window owns the widgets created with it as parent, so raw pointers are enough in the tests and
// none of those widgets has to be deleted by hand. Such a pointer is good until cleanup, or until
// the widget under test goes away by itself.
class TestSharedWidgets : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

private Q_SLOTS:
    // An icon is drawn at the size and scale it is shown at, even past the sizes it lists, and
    // greyed out when disabled.
    void appIconsDrawAtTheirShownSize_data()
    {
        // side is in logical pixels and scale is the device pixel ratio, so the pixmap expected
        // has side times scale real pixels: 22 at 2.0 gives 44, and 20 at 1.5 gives 30.
        QTest::addColumn<int>("side");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("tool button") << 22 << 1.0;
        QTest::newRow("tool button, high density") << 22 << 2.0;
        QTest::newRow("larger than listed") << 96 << 1.0;
        QTest::newRow("fractional scale") << 20 << 1.5;
    }
    void appIconsDrawAtTheirShownSize()
    {
        QFETCH(int, side);
        QFETCH(qreal, scale);
        const QIcon icon = appIcon(AppIcon::search, Qt::black);
        const QPixmap normal = icon.pixmap(QSize(side, side), scale);
        const int device = qRound(side * scale);
        QCOMPARE(normal.size(), QSize(device, device));
        QCOMPARE(normal.devicePixelRatio(), scale);
        const QImage drawn = normal.toImage();
        // Comparing with a direct drawing at the same side and scale catches an icon that has the
        // right size but was stretched from another one, since its pixels would differ.
        QCOMPARE(drawn, iconPixmap(AppIcon::search, Qt::black, side, scale).toImage());
        const QImage disabled = QIcon(icon).pixmap(QSize(side, side), scale, QIcon::Disabled).toImage();
        // The sizes are compared first because two images of different size are unequal too. Once
        // they agree, the inequality below can only come from the pixels, which is the greying
        // out.
        QCOMPARE(disabled.size(), drawn.size());
        QVERIFY(disabled != drawn);
    }

    // A header or chip text on at most two lines of its width, the rest elided on the second.
    void twoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "Arrêt" << 1 << false;
        QTest::newRow("two lines") << "Arrêt forcé / Marche" << 2 << false;
        QTest::newRow("too long") << "Fixation / Décalage / Relance rapide vers la cible lointaine" << 2
                                  << true;
        // A single word wider than the line is cut between letters and goes on below, with no
        // ellipsis as long as two lines hold it. This differs from fitHeaderText, which must keep
        // words whole.
        QTest::newRow("one long word") << "Enchaînementdribble" << 2 << false;
        // Splitting an empty string still gives one empty piece, so a blank text counts as one
        // line, not zero.
        QTest::newRow("blank") << "  " << 1 << false;
    }
    void twoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        QFont font;
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        // The width is measured from the text with the test's own font, not written as a number,
        // so the breaks expected do not hang on which font the machine has. "Arrêt forcé / Marche"
        // then has room for its first part up to the slash, and "Marche" goes to the second line.
        const int width = metrics.horizontalAdvance(QStringLiteral("Arrêt forcé /")) + 2;
        const QStringList shown = twoLineText(text, font, width).split(u'\n');
        QCOMPARE(shown.size(), lines);
        for (const QString &line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), elided);
        // A break may stand where a space was or fall inside a word, so both sides are compared
        // with all spaces removed and the lines joined with nothing between them. What is left
        // shows that no letter was lost or added.
        if (!elided)
            QCOMPARE(shown.join(QString()).remove(u' '), text.trimmed().remove(u' '));
    }

    // A header keeps whole words on at most three lines of its box, the font made smaller when
    // a word is wider than the column; only a text too long even then is elided.
    void headerTextKeepsWholeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "Arrêt" << 120 << false;
        QTest::newRow("two words") << "Dribble & Déplacement" << 90 << false;
        QTest::newRow("long word") << "Ralentissement systématique (N1)" << 70 << false;
        // The text brings its own line break. The test turns it into a space before listing the
        // words, so the result may keep that break or move it, provided the words and their order
        // stay the same.
        QTest::newRow("preset break") << "Passe &\nRéception active" << 80 << false;
        QTest::newRow("far too long")
            << "Enchaînement dribble-passe dynamique en course vers la cible lointaine du terrain adverse"
            << 50 << true;
    }
    void headerTextKeepsWholeWords()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, elided);
        QFont font;
        font.setPixelSize(12);
        // The box is 60 pixels high in each row and only the width changes. The font starts at 12
        // pixels, which is also the upper bound checked below: fitting may shrink it down to 8 but
        // not enlarge it.
        const FittedText fitted = fitHeaderText(text, font, QSize(width, 60));
        const QStringList lines = fitted.text.split(u'\n');
        QVERIFY(lines.size() <= 3);
        QVERIFY(fitted.font.pixelSize() >= 8 && fitted.font.pixelSize() <= 12);
        // Widths have to be measured with the font that came back. The lines were fitted to that
        // size, and the starting font could make them look too wide.
        const QFontMetrics metrics(fitted.font);
        const QStringList words = QString(text).replace(u'\n', u' ').split(u' ', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
            // An elided text is left out of the word check, because its last word may be cut or
            // carry the ellipsis and so would not be in the original list.
            if (!elided) {
                for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
                    QVERIFY2(words.contains(word), qPrintable(word)); // no word cut in two
            }
        }
        QCOMPARE(fitted.text.endsWith(QChar(0x2026)), elided);
        if (!elided)
            QCOMPARE(lines.join(u' '), words.join(u' '));
    }

    void init()
    {
        // A new window for each run keeps a resize, a leftover sheet or a snack bar from reaching
        // the next one. Geometry checks rely on the 700 pixel height, except in the test that sets
        // its own size. It is shown because children count as visible only inside a visible
        // window.
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    void snackBarTakesItsToneAndGoesAway()
    {
        SnackBar *bar = SnackBar::show(m_window.get(), QStringLiteral("✅ Appel enregistré avec succès !"),
                                       {.duration = 100ms});
        // No background is passed here, so the colour has to be picked by the bar itself. The next
        // test passes one and expects exactly that colour back.
        QCOMPARE(bar->background(), QColor(0x15, 0x8A, 0x3D));
        QCOMPARE(bar->accessibleName(), QStringLiteral("✅ Appel enregistré avec succès !"));
        QVERIFY(bar->geometry().bottom() <= m_window->height());
        QCOMPARE(SnackBar::current(m_window.get()), bar);
        // The macro keeps the event loop running while it waits, which the 100 ms timer needs to
        // fire. The short duration keeps the wait small.
        QTRY_VERIFY(!SnackBar::current(m_window.get()));
    }

    void newSnackBarReplacesTheShownOne()
    {
        // A QPointer turns null when its object is destroyed, so the last check can tell that the
        // first bar was really deleted and not just hidden. A raw pointer would be left dangling
        // there.
        QPointer<SnackBar> first = SnackBar::show(m_window.get(), QStringLiteral("❌ Erreur"));
        QCOMPARE(first->duration(), 4000ms);
        SnackBar *second =
            SnackBar::show(m_window.get(), QStringLiteral("Info"), {.background = QColor(Qt::blue)});
        // The second bar must be the current one as soon as show returns, while the first may
        // still exist for a moment. That is why only the deletion of the first is waited for.
        QCOMPARE(SnackBar::current(m_window.get()), second);
        QCOMPARE(second->background(), QColor(Qt::blue));
        QTRY_VERIFY(!first);
    }

    void snackBarActionRunsOnce()
    {
        int opened = 0;
        SnackBar *bar = SnackBar::show(
            m_window.get(), QStringLiteral("Fichier exporté"),
            {.duration = 5000ms, .actionLabel = QStringLiteral("Ouvrir"), .action = [&] { ++opened; }});
        // The bar has one push button here, the action's, so a search by type finds it. The count
        // is read right after the click with no waiting, so the action has to run within the click
        // itself.
        auto *button = bar->findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Ouvrir"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QTRY_VERIFY(!SnackBar::current(m_window.get()));
    }

    void bottomSheetGivesItsResult()
    {
        auto *content = new QPushButton(QStringLiteral("Choisir"));
        BottomSheet *sheet =
            BottomSheet::open(m_window.get(), content, {.accessibleName = QStringLiteral("Choix")});
        QCOMPARE(BottomSheet::of(content), sheet);
        // QRect's bottom is top plus height minus one, so a panel touching the lower edge of a 700
        // pixel window has its bottom at 699. Without the minus one the check would fail on a
        // panel placed exactly right.
        QVERIFY(sheet->panel()->geometry().bottom() >= m_window->height() - 1);
        // The multiplication comes before the integer division: 700 * 9 is 6300, and 6300 / 16
        // gives 393. Writing 9 / 16 first would give zero.
        QVERIFY(sheet->panel()->height() <= m_window->height() * 9 / 16);
        // The future is taken while the sheet is open, so the answer can be read after closing
        // without touching a sheet that may be gone.
        QFuture<QVariant> result = sheet->result();
        // The sheet is the connection's context object, so the connection ends with it. The
        // handler reaches the sheet through its own content, as code inside a sheet would, and the
        // value given to close becomes the future's result before the click returns.
        connect(content, &QPushButton::clicked, sheet, [content] { BottomSheet::of(content)->close(42); });
        QTest::mouseClick(content, Qt::LeftButton);
        QVERIFY(result.isFinished());
        QCOMPARE(result.result(), QVariant(42));
    }

    // Content taller than the window's room scrolls inside the sheet, which keeps to its share
    // of the window; its fields keep their own height instead of being squeezed.
    void tallSheetScrollsInsideTheWindow()
    {
        m_window->resize(700, 400);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        QList<QPushButton *> rows;
        // Twelve rows of at least 40 pixels need 480 before any spacing, more than the whole 400
        // pixel window. Even a full height sheet therefore has to scroll.
        for (int i = 0; i < 12; ++i) {
            rows << new QPushButton(QStringLiteral("Ligne %1").arg(i), content);
            rows.last()->setMinimumHeight(40);
            layout->addWidget(rows.last());
        }
        BottomSheet *sheet = BottomSheet::open(m_window.get(), content, {.fullHeight = true});
        QVERIFY(sheet->panel()->height() <= 400);
        QVERIFY(sheet->panel()->geometry().top() >= 0);
        auto *scroll = sheet->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // The scroll bar's range is known only after the layout has run, so the check waits for
        // it. The row heights are read afterwards, when they are final.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        for (QPushButton *row : rows)
            QVERIFY(row->height() >= 40);
        sheet->close();
    }

    // What a sheet covers is inert while it shows, to a click and a screen reader alike; a
    // modal dialog opened from the sheet makes the sheet inert too; each closing gives back what
    // it covered, and a control disabled before stays disabled.
    void modalLayersMakeWhatTheyCoverInert()
    {
        ModalLayers::install();
        auto *behind = new QPushButton(QStringLiteral("Derrière"), m_window.get());
        auto *off = new QPushButton(QStringLiteral("Éteint"), m_window.get());
        // This button is disabled by the test before any layer opens. It is there to show that
        // closing a layer restores the earlier state and does not simply enable everything.
        off->setEnabled(false);
        behind->show();
        off->show();
        int pressedBehind = 0;
        connect(behind, &QPushButton::clicked, this, [&] { ++pressedBehind; });
        // The press goes straight to the button's accessible interface, without any search for the
        // widget under the pointer. Lying beneath the sheet is no protection from it, so the
        // button itself has to be inert.
        const auto press = [](QWidget *w) {
            QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        };
        const auto inert = [](QWidget *w) {
            return QAccessible::queryAccessibleInterface(w)->state().disabled;
        };

        auto *content = new QWidget;
        auto *inSheet = new QPushButton(QStringLiteral("Ouvrir"), content);
        BottomSheet *sheet = BottomSheet::open(m_window.get(), content);
        press(behind);
        QCOMPARE(pressedBehind, 0);
        QVERIFY(inert(behind));
        QVERIFY(!inert(inSheet));

        // The dialog's parent is the sheet's content, so it stacks as a second layer: the sheet
        // becomes covered and the window's button stays covered.
        auto *dialog = new QDialog(content);
        auto *inDialog = new QPushButton(QStringLiteral("Valider"), dialog);
        dialog->open();
        QVERIFY(inert(inSheet));
        QVERIFY(!inert(inDialog));
        dialog->reject();
        // Layers come off one at a time. Closing the dialog frees the sheet's content, but the
        // window's button stays inert until the sheet closes as well.
        QVERIFY(!inert(inSheet));
        QVERIFY(inert(behind));
        delete dialog;

        sheet->close();
        QVERIFY(!inert(behind));
        QVERIFY(inert(off));
        press(behind); // Qt's press animates the click: it lands a moment later
        QTRY_COMPARE(pressedBehind, 1);

        // A modal dialog deleted while it shows gives back what it covered.
        auto *gone = new QDialog(m_window.get());
        gone->open();
        QVERIFY(inert(behind));
        delete gone;
        QVERIFY(!inert(behind));
    }

    void backdropDismissesOnlyADismissibleSheet()
    {
        BottomSheet *locked =
            BottomSheet::open(m_window.get(), new QLabel(QStringLiteral("A")), {.dismissible = false});
        // The point is near the sheet's top left corner, while the panel sits at the bottom, so
        // the click falls on the backdrop. With dismissible false the result must stay unfinished.
        QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!locked->result().isFinished());
        // The locked sheet is closed before the next one opens, so the second click meets a single
        // sheet.
        locked->close();

        BottomSheet *open = BottomSheet::open(m_window.get(), new QLabel(QStringLiteral("B")));
        QFuture<QVariant> result = open->result();
        QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(result.isFinished());
        // Dismissal finishes the future with an invalid QVariant. A caller can so tell "nothing
        // chosen" from a value such as the 42 given to close in the earlier test.
        QVERIFY(!result.result().isValid());
    }

    void confirmDialogAnswers_data()
    {
        QTest::addColumn<int>("how"); // 0 confirm, 1 cancel, 2 close
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << 0 << true;
        QTest::newRow("cancel") << 1 << false;
        // Closing the dialog by other means than its buttons has to finish the reply with false. A
        // caller waiting on the future is then answered, and nothing destructive is taken as
        // confirmed.
        QTest::newRow("closed without a button") << 2 << false;
    }
    void confirmDialogAnswers()
    {
        QFETCH(int, how);
        QFETCH(bool, answer);
        QFuture<bool> reply =
            ConfirmDialog::ask(m_window.get(), {.title = QStringLiteral("Supprimer la classe ? ⚠️"),
                                                .message = QStringLiteral("Êtes-vous sûr ?"),
                                                .confirmLabel = QStringLiteral("Supprimer"),
                                                .destructive = true});
        // ask returns only the future, so the dialog is looked up among the window's children. It
        // has to exist and be visible as soon as ask returns.
        auto *dialog = m_window->findChild<ConfirmDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->confirmButton()->property("kind").toString(), QStringLiteral("danger"));
        if (how == 0)
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            dialog->close();
        QTRY_VERIFY(reply.isFinished());
        QCOMPARE(reply.result(), answer);
    }

    // A screen reader's actions on a chip or tile do what a click does, the chosen one too.
    void choiceActionsActAsAClick_data()
    {
        // target is the button acted on, chosen the index the group should announce, and clicks
        // the number of clicked signals. Button 0 is current at the start, so acting on it gives
        // one click, no chosen signal, and a current index that stays 0.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("chosen"); // -1: nothing chosen
        QTest::addColumn<int>("clicks");

        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString press = QAccessibleActionInterface::pressAction();
        QTest::newRow("toggle another") << toggle << 1 << 1 << 1;
        QTest::newRow("press another") << press << 2 << 2 << 1;
        QTest::newRow("toggle the chosen one, clicked") << toggle << 0 << -1 << 1;
        QTest::newRow("press the chosen one, clicked") << press << 0 << -1 << 1;
    }
    void choiceActionsActAsAClick()
    {
        QFETCH(QString, action);
        QFETCH(int, target);
        QFETCH(int, chosen);
        QFETCH(int, clicks);

        ChoiceGroup group;
        QList<QPushButton *> buttons;
        for (const char *name : {"Semestre 1", "Semestre 2", "Semestre 3"}) {
            auto *b = new QPushButton(QString::fromUtf8(name), m_window.get());
            b->setAccessibleName(b->text()); // builds Qt's own interface before the group takes it
            group.addButton(b);
            buttons.append(b);
        }
        group.setCurrent(0);
        // The spies are made after setCurrent(0), so that what they count comes from the
        // accessible action alone.
        QSignalSpy chose(&group, &ChoiceGroup::chosen);
        QSignalSpy clicked(buttons.at(target), &QPushButton::clicked);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(buttons.at(target));
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QVERIFY(iface->state().checkable);
        // checked is a bit-field of the state, so it is cast to a plain bool that QCOMPARE can
        // take by reference and compare with a bool.
        QCOMPARE(bool(iface->state().checked), target == 0);
        QVERIFY(iface->actionInterface()->actionNames().contains(action));
        iface->actionInterface()->doAction(action);

        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(chose.size(), chosen < 0 ? 0 : 1);
        if (chosen >= 0)
            QCOMPARE(chose.at(0).at(0).toInt(), chosen);
        QCOMPARE(group.current(), chosen < 0 ? 0 : chosen);
        // The interface was fetched before the action and is asked again after it, so it must
        // report the live state. The target ends up checked in each row, also when it was the
        // current one already.
        QVERIFY(iface->state().checked);
    }

    // The label reads as the combo's, and an item's "toggle" chooses it; the mouse's and the
    // keys' moves in the open list only highlight.
    void comboChoiceByAccessibleAction_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("activations");
        QTest::addColumn<int>("current");
        QTest::newRow("another sport") << 2 << 1 << 2;
        QTest::newRow("the first one") << 0 << 1 << 0;
    }
    void comboChoiceByAccessibleAction()
    {
        QFETCH(int, item);
        QFETCH(int, activations);
        QFETCH(int, current);
        auto *label = new QLabel(QStringLiteral("Sport / Discipline proposée *"), m_window.get());
        auto *box = new QComboBox(m_window.get());
        box->addItems({QStringLiteral("Football"), QStringLiteral("Handball"), QStringLiteral("Basketball")});
        // The box starts on item 1, and the rows choose items 2 and 0, so each row is a real
        // change of the current item.
        box->setCurrentIndex(1);
        makeComboAccessible(box, label);
        box->show();
        QSignalSpy activated(box, &QComboBox::activated);

        QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(box);
        const auto labels = combo->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), static_cast<QObject *>(label));
        // The label's text ends in a space and an asterisk, and the name given to the box leaves
        // both out, so a screen reader does not read the mark aloud.
        QCOMPARE(box->accessibleName(), QStringLiteral("Sport / Discipline proposée"));

        // Highlighting as the pointer or the keys do is no choice.
        box->view()->setCurrentIndex(box->model()->index(0, 0));
        QCOMPARE(activated.size(), 0);
        QCOMPARE(box->currentIndex(), 1);

        QAccessibleInterface *list = combo->child(0);
        QVERIFY(list);
        QAccessibleInterface *entry = nullptr;
        // The entry is found by its name, not by its position, so the test does not depend on what
        // else the list counts as a child.
        for (int i = 0; i < list->childCount() && !entry; ++i)
            if (list->child(i)->text(QAccessible::Name) == box->itemText(item))
                entry = list->child(i);
        QVERIFY(entry);
        // This matters for item 0: the highlight was moved there above, so its entry is already
        // selected. Moving the highlight to row 1 makes the toggle select the entry. Item 2 is not
        // highlighted and skips this.
        if (entry->state().selected) // toggling the highlighted one would only unselect it
            box->view()->setCurrentIndex(box->model()->index(1, 0));
        entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

        QCOMPARE(activated.size(), activations);
        QCOMPARE(box->currentIndex(), current);
    }

    // A combo box with no label on screen is named for a screen reader by a hidden label tied to
    // it, whether the name comes with the call or was set on the box before.
    void comboNamedWithoutALabel_data()
    {
        QTest::addColumn<bool>("nameInCall");
        QTest::newRow("name given") << true;
        QTest::newRow("accessible name set first") << false;
    }
    void comboNamedWithoutALabel()
    {
        QFETCH(bool, nameInCall);
        auto *box = new QComboBox(m_window.get());
        box->addItems({QStringLiteral("Lundi"), QStringLiteral("Mardi")});
        if (nameInCall) {
            makeComboAccessible(box, QStringLiteral("Jour, séance 1"));
        } else {
            box->setAccessibleName(QStringLiteral("Jour, séance 1"));
            makeComboAccessible(box);
        }
        box->show();
        const auto labels = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Jour, séance 1"));
        // The label exists for the screen reader alone. It must stay hidden even after the box is
        // shown, or the name would appear on screen beside the box.
        QVERIFY(!qobject_cast<QWidget *>(labels.first().first->object())->isVisible());
    }

    // A screen reader counts a scroll area's children, a scroll bar hides, then it asks for the
    // last one it counted: that child is none (Qt's own interface read past its list and crashed).
    void scrollAreaChildrenFollowItsScrollBars_data()
    {
        // children counts the viewport plus each bar still shown: 3 with both, 2 with one, 1 with
        // none.
        QTest::addColumn<Qt::ScrollBarPolicy>("horizontal");
        QTest::addColumn<Qt::ScrollBarPolicy>("vertical");
        QTest::addColumn<int>("children");
        QTest::newRow("both bars stay") << Qt::ScrollBarAlwaysOn << Qt::ScrollBarAlwaysOn << 3;
        QTest::newRow("one bar hides") << Qt::ScrollBarAlwaysOff << Qt::ScrollBarAlwaysOn << 2;
        QTest::newRow("both bars hide") << Qt::ScrollBarAlwaysOff << Qt::ScrollBarAlwaysOff << 1;
    }
    void scrollAreaChildrenFollowItsScrollBars()
    {
        QFETCH(Qt::ScrollBarPolicy, horizontal);
        QFETCH(Qt::ScrollBarPolicy, vertical);
        QFETCH(int, children);
        // Qt keeps the interface it first makes for an object and returns it on later queries, so
        // the factory has to be in place before the area is queried.
        ScrollAreaAccessible::installFactory();
        auto *area = new QScrollArea(m_window.get());
        area->setWidget(new QWidget);
        area->widget()->resize(2000, 2000);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setGeometry(0, 0, 200, 200);
        area->show();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(area);
        QVERIFY(dynamic_cast<ScrollAreaAccessible *>(iface));
        // The count is taken with both bars on and kept as an old value on purpose. The policies
        // change next, and the same interface is then asked about indexes that were valid under
        // the old count.
        const int counted = iface->childCount();
        QCOMPARE(counted, 3);

        area->setHorizontalScrollBarPolicy(horizontal);
        area->setVerticalScrollBarPolicy(vertical);
        QCOMPARE(iface->childCount(), children);
        QCOMPARE(iface->child(0)->object(), area->viewport());
        for (int i = 0; i < children; ++i)
            QCOMPARE(iface->indexOfChild(iface->child(i)), i);
        // With one bar hidden this asks for -1, 2, 3 and 1003. Index 2 was the last child under
        // the old count of 3 and must now give null, as must the indexes outside both counts.
        for (const int index : {-1, children, counted, counted + 1000})
            QVERIFY(!iface->child(index));

        // Item views keep the interfaces made for them; only their headers are plain scroll areas.
        auto *table = new QTableView(m_window.get());
        QCOMPARE(QAccessible::queryAccessibleInterface(table)->role(), QAccessible::Table);
        QVERIFY(!dynamic_cast<ScrollAreaAccessible *>(QAccessible::queryAccessibleInterface(table)));
        QVERIFY(dynamic_cast<ScrollAreaAccessible *>(
            QAccessible::queryAccessibleInterface(table->horizontalHeader())));
    }

    void toolButtonMenuEntriesOnTheBus_data()
    {
        QTest::addColumn<QString>("action"); // how the screen reader opens the menu
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
        QTest::newRow("showMenu") << QAccessibleActionInterface::showMenuAction();
    }
    void toolButtonMenuEntriesOnTheBus()
    {
        QFETCH(QString, action);
        ToolButtonAccessible::installFactory();
        auto *button = new QToolButton(m_window.get());
        button->setAccessibleName(QStringLiteral("Actions pour Amine")); // before the menu, as screens do
        button->setText(QStringLiteral("⋮"));
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        int edits = 0;
        menu->addAction(QStringLiteral("Voir profil"));
        menu->addAction(QStringLiteral("Modifier"), [&edits] { ++edits; });
        button->setMenu(menu);
        button->show();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->role(), QAccessible::ButtonMenu);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Actions pour Amine"));
        QVERIFY(iface->state().hasPopup);
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(
            iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        // The menu runs its own loop: its entry is pressed from inside it, as the bus does.
        bool pressed = false;
        // The timer is declared after the locals its lambda captures by reference, so it is
        // destroyed before them, also when a failed check returns early. It polls every 10 ms
        // because the menu's loop leaves the test function no turn of its own.
        QTimer reader;
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, this, [&] {
            // Ticks before the menu opens do nothing, and once an entry has been pressed the
            // remaining ticks do nothing either. This keeps the count of edits at one.
            if (pressed || !menu->isVisible())
                return;
            // Reached by walking down from the button, as a screen reader does.
            QAccessibleInterface *list = iface->child(iface->childCount() - 1);
            // The open menu must be the button's last child, and asking for its index must lead
            // back to the same place. A screen reader walks the tree in both directions.
            if (!list || list->object() != menu || iface->indexOfChild(list) != iface->childCount() - 1) {
                menu->hide(); // not found: the test fails rather than waits in the menu's loop
                return;
            }
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface *entry = list->child(i);
                if (entry->text(QAccessible::Name) == u"Modifier" &&
                    entry->actionInterface()->actionNames().contains(
                        QAccessibleActionInterface::pressAction())) {
                    // The flag is set before the action runs, so a timer tick that arrives during
                    // the action returns at once and does not press the entry again.
                    pressed = true;
                    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                }
            }
        });
        reader.start();
        // The action answers first; the menu opens after it.
        iface->actionInterface()->doAction(action);
        // doAction must return before the menu opens. If it ran the menu's loop itself, a screen
        // reader waiting for the reply would be stuck until the menu closed.
        QVERIFY(!menu->isVisible());
        QTRY_VERIFY(pressed);
        QCOMPARE(edits, 1);
        QTRY_VERIFY(!menu->isVisible()); // closed as after a click
        // The menu counts as a child only while it is open, so the button has none once it has
        // closed.
        QCOMPARE(iface->childCount(), 0);

        // A plain or checkable tool button keeps Qt's actions.
        auto *plain = new QToolButton(m_window.get());
        plain->setText(QStringLiteral("Filtrer"));
        plain->setCheckable(true);
        QAccessibleInterface *plainIface = QAccessible::queryAccessibleInterface(plain);
        QCOMPARE(plainIface->role(), QAccessible::CheckBox);
        plainIface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(plain->isChecked());
    }

    // With the program's filter on, every "&" of a button, a menu entry, a tab or a group box is
    // shown and read as itself, never as a shortcut letter, whether set before or after showing.
    void ampersandsAreShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("setAfterShow");
        QTest::addColumn<QString>("read");
        QTest::newRow("button") << "button"
                                << "Groupes & Analyse 🎯" << false << "Groupes & Analyse 🎯";
        QTest::newRow("button changed") << "button"
                                        << "Profils & Guide" << true << "Profils & Guide";
        // A doubled ampersand is Qt's way of writing one literal "&", so it is kept and not
        // doubled again. In the mixed row "A && B & C" only the second one is doubled, which makes
        // "A && B && C" as set text and "A & B & C" as read.
        QTest::newRow("already doubled") << "button"
                                         << "Grille && Barème" << false << "Grille & Barème";
        QTest::newRow("mixed") << "button"
                               << "A && B & C" << false << "A & B & C";
        QTest::newRow("no ampersand") << "button"
                                      << "Valider" << false << "Valider";
        QTest::newRow("check box") << "check"
                                   << "Noir & Blanc" << true << "Noir & Blanc";
        QTest::newRow("menu entry") << "menu"
                                    << "Ateliers & Besoins (Gym)" << false << "Ateliers & Besoins (Gym)";
        QTest::newRow("tab") << "tab"
                             << "Visualisation & Radar" << false << "Visualisation & Radar";
        QTest::newRow("group box") << "group"
                                   << "Biométrie & IMC" << true << "Biométrie & IMC";
    }
    void shortcutMarksOfQtDialogsStay()
    {
        LiteralAmpersands::install();
        auto *button = new QPushButton(QStringLiteral("&Ouvrir"), m_window.get());
        button->show();
        // Pending events are run so that the filter has had its turn. An unchanged text then means
        // it was left alone, not that it had yet to be looked at.
        QCoreApplication::processEvents();
        QCOMPARE(button->text(), QStringLiteral("&Ouvrir"));
        // Both cases in one text: the "&" directly before a letter is kept as a shortcut mark,
        // while the one between two spaces is doubled so that it shows.
        QCOMPARE(LiteralAmpersands::escaped(QStringLiteral("&Ouvrir · Pile & face")),
                 QStringLiteral("&Ouvrir · Pile && face"));
    }
    void ampersandsAreShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // Only the button and check box branch reads this flag. The others fix their own order:
        // menu entry and tab text are set before showing, the group box title after.
        QFETCH(bool, setAfterShow);
        QFETCH(QString, read);
        LiteralAmpersands::install();
        // shownAs is the text the widget should hold and read is what a person sees or hears. Each
        // "&" is doubled on a copy, since replace changes the string in place: "Noir & Blanc"
        // becomes "Noir && Blanc".
        const QString shownAs = QString(read).replace(u'&', QStringLiteral("&&"));
        if (kind == u"button" || kind == u"check") {
            // The cast gives both branches of the conditional a common type. A QPushButton pointer
            // and a QCheckBox pointer have none by themselves.
            QAbstractButton *button = kind == u"button"
                                          ? static_cast<QAbstractButton *>(new QPushButton(m_window.get()))
                                          : new QCheckBox(m_window.get());
            if (!setAfterShow)
                button->setText(text);
            button->show();
            if (setAfterShow)
                button->setText(text);
            QTRY_COMPARE(button->text(), shownAs);
            // Qt makes an Alt shortcut from a single "&" in a button's text, so an empty shortcut
            // shows that no ampersand was taken as a mark.
            QVERIFY(button->shortcut().isEmpty());
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), read);
        } else if (kind == u"menu") {
            auto *menu = new QMenu(m_window.get());
            QAction *action = menu->addAction(text);
            // The entry's text is compared with no waiting and before the menu opens, so it must
            // be right as soon as addAction returns.
            QCOMPARE(action->text(), shownAs);
            // popup returns at once, unlike exec, so the checks below can run here while the menu
            // is open.
            menu->popup(m_window->mapToGlobal(QPoint(10, 10)));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(menu);
            QTRY_VERIFY(face->childCount() == 1);
            QCOMPARE(face->child(0)->text(QAccessible::Name), read);
            menu->close();
        } else if (kind == u"tab") {
            auto *tabs = new QTabWidget(m_window.get());
            tabs->addTab(new QWidget, text);
            tabs->show();
            QTRY_COMPARE(tabs->tabText(0), shownAs);
        } else {
            auto *box = new QGroupBox(m_window.get());
            box->show();
            // The title is set on a box already shown, so a filter that acted only on showing
            // would miss it.
            box->setTitle(text);
            QTRY_COMPARE(box->title(), shownAs);
        }
    }
};

ZOZ_TEST_CLASS(TestSharedWidgets)
#include "tst_Widgets.moc"
