/*
 * Checks an editable grid of students by columns through its real view, driven by keys, mouse and
 * accessibility calls. An entry goes from the view's editor to the model, which checks it and
 * hands it to the notifier; the notifier replaces its whole state and signals, and the model then
 * reports the new values to the view. The model keeps no cell of its own, so tests compare the
 * notifier's state and write count with what the grid shows. Later tests build their own grids for
 * chip cells, pressable names and large classes.
 */
#include "app/widgets/StudentGridDelegate.h"
#include "app/widgets/StudentGridModel.h"
#include "app/widgets/StudentGridView.h"

#include "testkit/TestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zoz::app;

namespace {

// The two lists run in parallel: cells[r] holds the values of students[r], one for each column. An
// invalid QVariant is an empty cell.
struct GridState
{
    QStringList students;
    QList<QVariantList> cells;
};

// Holds the state and replaces it whole on each write, as a screen's notifier does.
class FakeGridNotifier : public QObject
{
    Q_OBJECT
public:
    const GridState &state() const { return m_state; }
    // The new state is in place before the signal goes out, as the listeners read it back through
    // state().
    void setState(GridState state)
    {
        m_state = std::move(state);
        Q_EMIT changed();
    }
    void setCell(int row, int column, const QVariant &value)
    {
        // Counted before the early return, so writes is the number of requests received, including
        // those that ignoreWrites drops.
        ++writes;
        if (ignoreWrites)
            return;
        // Works on a copy and replaces the state through setState, so that a single cell's change
        // also goes out as a whole new state.
        GridState next = m_state;
        next.cells[row][column] = value;
        setState(std::move(next));
    }

    int writes = 0;
    // Makes the notifier drop what it is asked to write, to show that the grid does not display an
    // entry on its own account.
    bool ignoreWrites = false;

Q_SIGNALS:
    void changed();

private:
    GridState m_state;
};

class FakeGridModel : public StudentGridModel
{
public:
    FakeGridModel(FakeGridNotifier &notifier, QList<GridColumn> columns)
        : m_notifier(notifier)
    {
        // The link back from the notifier: without it an accepted entry would reach the state but
        // the view would not be told.
        connect(&notifier, &FakeGridNotifier::changed, this, [this] { stateChanged(); });
        // Called once m_notifier is bound, since the overrides below read the student count and
        // the cells through it.
        setColumns(std::move(columns));
    }

protected:
    int studentCount() const override { return int(m_notifier.state().students.size()); }
    QString studentName(int row) const override { return m_notifier.state().students.at(row); }
    QVariant cellValue(int row, int column) const override
    {
        return m_notifier.state().cells.at(row).at(column);
    }
    // Passes the checked value on and nothing more. The cell shows it only when the notifier's
    // changed signal comes back.
    void submitCell(int row, int column, const QVariant &value) override
    {
        m_notifier.setCell(row, column, value);
    }

private:
    // A reference, not a copy: the notifier has to outlive the model. Tests declare it first or,
    // in cleanup, delete it last.
    FakeGridNotifier &m_notifier;
};

// One column of each editable kind. The note accepts 0 to 20 and is rounded to two decimals,
// limits that the expected values and refusals below depend on.
QList<GridColumn> threeColumns()
{
    return {
        GridColumn::number(QStringLiteral("note"), QStringLiteral("Note /20"), 0, 20, 2),
        GridColumn::choice(QStringLiteral("presence"), QStringLiteral("Présence"),
                           {QStringLiteral("Présent"), QStringLiteral("Absent"), QStringLiteral("Retard")}),
        GridColumn::text(QStringLiteral("remarque"), QStringLiteral("Remarque"))};
}

// Covers the three situations that the tests need: a row with an empty text, a full row, and a
// last row where nothing has been entered.
GridState threeStudents()
{
    return {
        {QStringLiteral("Amine Alaoui"), QStringLiteral("Salma Bennani"), QStringLiteral("Youssef Idrissi")},
        {{10.0, QStringLiteral("Présent"), QString()},
         {12.5, QStringLiteral("Absent"), QStringLiteral("Dispensé")},
         {QVariant(), QVariant(), QVariant()}}};
}

} // namespace

class TestStudentGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeGridNotifier> m_notifier;
    std::unique_ptr<FakeGridModel> m_model;
    std::unique_ptr<StudentGridView> m_view;

    // Keys go where the keyboard focus is: the view, or the editor it opened.
    QWidget *focused() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : m_view.get();
    }
    void type(const QString &text)
    {
        // The focus is looked up again for each character. The first one goes to the view and
        // opens the editor, and the rest must then go to that editor.
        for (const QChar c : text)
            QTest::keyClicks(focused(), QString(c));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
    }
    void startAt(int row, int column)
    {
        // The current cell is chosen before the focus is given, so the next key acts on that cell.
        m_view->setCurrentIndex(m_model->index(row, column));
        m_view->setFocus();
        QVERIFY(m_view->hasFocus());
    }
    // Reads the notifier's state and not the model, so it tells what was really written.
    QVariant stored(int row, int column) const { return m_notifier->state().cells.at(row).at(column); }

private Q_SLOTS:
    void init()
    {
        m_notifier = std::make_unique<FakeGridNotifier>();
        // The state is filled before the model exists, so the model starts with its three
        // students.
        m_notifier->setState(threeStudents());
        m_model = std::make_unique<FakeGridModel>(*m_notifier, threeColumns());
        m_view = std::make_unique<StudentGridView>();
        m_view->setModel(m_model.get());
        m_view->resize(700, 400);
        m_view->show();
        // Keyboard focus is given only within an active window, so the test activates this one and
        // waits before it sends a key.
        QApplication::setActiveWindow(m_view.get());
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }
    void cleanup()
    {
        // Taken down in the reverse order of their use: the view points to the model, and the
        // model refers to the notifier.
        m_view.reset();
        m_model.reset();
        m_notifier.reset();
    }

    void typedEntryIsCheckedThenForwarded_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("refusal");

        // Two different refusals: a number outside the limits gets the first, a text that is not a
        // plain number gets the second.
        const QString range = QStringLiteral("Saisissez un nombre entre 0 et 20.");
        const QString notNumber = QStringLiteral("Saisissez un nombre (par exemple 12,5).");
        QTest::newRow("whole number") << 0 << "15" << QVariant(15.0) << QString();
        QTest::newRow("comma decimal") << 0 << "12,5" << QVariant(12.5) << QString();
        QTest::newRow("dot decimal") << 0 << "12.5" << QVariant(12.5) << QString();
        // 12.125 lies exactly halfway between two values with two decimals. Rounding away from
        // zero gives 12.13; rounding to the even digit would give 12.12.
        QTest::newRow("rounded half away from zero") << 0 << "12,125" << QVariant(12.13) << QString();
        QTest::newRow("upper bound") << 0 << "20" << QVariant(20.0) << QString();
        // The edited cell starts at 10, so 10 in a refused row means that the old value was left
        // alone.
        QTest::newRow("above the range, kept") << 0 << "25" << QVariant(10.0) << range;
        QTest::newRow("negative, kept") << 0 << "-1" << QVariant(10.0) << range;
        // 20.005 becomes 20.01 at two decimals, which is over the limit. It must be refused, not
        // brought back to 20 and stored.
        QTest::newRow("rounds above the range, kept") << 0 << "20,005" << QVariant(10.0) << range;
        QTest::newRow("letters, kept") << 0 << "abc" << QVariant(10.0) << notNumber;
        // An ordinary conversion would read this as 10. The grid wants plain digits with at most
        // one separator, so it is refused as not being a number.
        QTest::newRow("exponent, kept") << 0 << "1e1" << QVariant(10.0) << notNumber;
        QTest::newRow("two separators, kept") << 0 << "1,2,5" << QVariant(10.0) << notNumber;
        // Typing a letter opens the list and selects the choice that begins with it, whatever its
        // case.
        QTest::newRow("choice by its first letter")
            << 1 << "r" << QVariant(QStringLiteral("Retard")) << QString();
        QTest::newRow("text trimmed") << 2 << "Bien  " << QVariant(QStringLiteral("Bien")) << QString();
    }
    void typedEntryIsCheckedThenForwarded()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        QFETCH(QString, refusal);
        QSignalSpy refused(m_model.get(), &StudentGridModel::entryRefused);

        startAt(0, column);
        type(typed);
        QVERIFY(QApplication::focusWidget() != m_view.get()); // typing opened the editor
        press(Qt::Key_Return);

        QCOMPARE(stored(0, column), expected);
        // An accepted entry gives one write and no refusal; a refused one gives the reverse. This
        // needs accepted rows to differ from the stored value, as an unchanged entry is not
        // written.
        QCOMPARE(m_notifier->writes, refusal.isEmpty() ? 1 : 0);
        QCOMPARE(refused.size(), refusal.isEmpty() ? 0 : 1);
        // The message is the second argument of the signal.
        if (!refusal.isEmpty())
            QCOMPARE(refused.at(0).at(1).toString(), refusal);
        // Enter moves down to the next student whether the entry was accepted or refused.
        QCOMPARE(m_view->currentIndex(), m_model->index(1, column));
        // Retried, because the editor may hand the focus back a little after the key has been
        // handled.
        QTRY_COMPARE(QApplication::focusWidget(), m_view.get());
    }

    void keyboardMovesBetweenCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<int>("nextColumn");
        QTest::addColumn<QVariant>("value"); // of the starting cell afterwards

        const int none = Qt::NoModifier;
        QTest::newRow("tab commits, next column")
            << 0 << 0 << "14" << int(Qt::Key_Tab) << none << 0 << 1 << QVariant(14.0);
        // From the last column, Tab wraps to the first column of the next row: (0, 2) goes to (1,
        // 0).
        QTest::newRow("tab at the last column, next student")
            << 0 << 2 << "Bien" << int(Qt::Key_Tab) << none << 1 << 0 << QVariant(QStringLiteral("Bien"));
        QTest::newRow("shift enter commits, previous student")
            << 1 << 0 << "9" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << 0 << QVariant(9.0);
        // Up and down leave the cell even while its editor is open, and commit what was typed as
        // Enter does.
        QTest::newRow("down arrow commits, next student")
            << 0 << 0 << "8" << int(Qt::Key_Down) << none << 1 << 0 << QVariant(8.0);
        QTest::newRow("up arrow commits, previous student")
            << 1 << 0 << "7" << int(Qt::Key_Up) << none << 0 << 0 << QVariant(7.0);
        // 19 was typed but the stored 10 remains, and the current cell does not move.
        QTest::newRow("escape drops the entry")
            << 0 << 0 << "19" << int(Qt::Key_Escape) << none << 0 << 0 << QVariant(10.0);
        // An empty text types nothing, so no editor opens and the key goes straight to the view.
        // Key_Enter is the keypad's key; the other rows use Key_Return.
        QTest::newRow("enter without an entry, next student")
            << 0 << 1 << "" << int(Qt::Key_Enter) << none << 1 << 1 << QVariant(QStringLiteral("Présent"));
        // There is no row below the last one, and the move does not wrap to the top.
        QTest::newRow("enter on the last student stays")
            << 2 << 0 << "" << int(Qt::Key_Return) << none << 2 << 0 << QVariant();
        QTest::newRow("right arrow without an entry")
            << 0 << 0 << "" << int(Qt::Key_Right) << none << 0 << 1 << QVariant(10.0);
        QTest::newRow("down arrow without an entry")
            << 1 << 2 << "" << int(Qt::Key_Down) << none << 2 << 2 << QVariant(QStringLiteral("Dispensé"));
    }
    void keyboardMovesBetweenCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, nextRow);
        QFETCH(int, nextColumn);
        QFETCH(QVariant, value);

        startAt(row, column);
        type(typed);
        // Goes to the editor when something was typed, otherwise to the view, so the rows cover
        // both ways of leaving a cell.
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // Looks at the cell that was left, which tells whether the entry was committed, dropped or
        // not touched.
        QCOMPARE(stored(row, column), value);
        QCOMPARE(m_view->currentIndex(), m_model->index(nextRow, nextColumn));
    }

    void editKeyAndDoubleClickEditTheValueInPlace_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("F2") << false;
        QTest::newRow("double click") << true;
    }
    void editKeyAndDoubleClickEditTheValueInPlace()
    {
        QFETCH(bool, byMouse);
        if (byMouse) {
            // visualRect is given in the viewport's coordinates, which is why the mouse events are
            // sent to the viewport and not to the view.
            const QPoint cell = m_view->visualRect(m_model->index(1, 0)).center();
            // A real double click starts with a plain click, so both are sent.
            QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, cell);
        } else {
            startAt(1, 0);
            press(Qt::Key_F2);
        }
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor opens with the present value in it, unlike typing, which replaces it. The
        // value is shown with a dot although a comma is accepted too.
        QCOMPARE(editor->text(), QStringLiteral("12.5"));
        QCOMPARE(editor->accessibleName(), QStringLiteral("Salma Bennani, Note /20: 12.5"));
    }

    void eachCellHasAnAccessibleName_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");

        // The name is built as "student, column header: value", so a screen reader gives the whole
        // context of a cell at once.
        QTest::newRow("number") << 1 << 0 << "Salma Bennani, Note /20: 12.5";
        // The stored 10.0 is read as "10", without needless decimals.
        QTest::newRow("whole number") << 0 << 0 << "Amine Alaoui, Note /20: 10";
        QTest::newRow("choice") << 1 << 1 << "Salma Bennani, Présence: Absent";
        QTest::newRow("text") << 1 << 2 << "Salma Bennani, Remarque: Dispensé";
        // An empty cell is read as "vide" rather than leaving nothing after the colon.
        QTest::newRow("empty") << 2 << 0 << "Youssef Idrissi, Note /20: vide";
    }
    void eachCellHasAnAccessibleName()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);

        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(m_view.get());
        QVERIFY(view);
        QAccessibleTableInterface *table = view->tableInterface();
        QVERIFY(table);
        // The table interface counts students and columns only. The headers are reached through
        // the descriptions below.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 3);
        QAccessibleInterface *cell = table->cellAt(row, column);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(table->columnDescription(column), threeColumns().at(column).header);
        QCOMPARE(table->rowDescription(row), threeStudents().students.at(row));
    }

    void accessibleNameFollowsTheState()
    {
        startAt(2, 0);
        type(QStringLiteral("16,5"));
        // Tab commits the entry, which travels through the notifier before the name is read. The
        // comma typed comes back as a dot.
        press(Qt::Key_Tab);
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(m_view.get());
        QCOMPARE(view->tableInterface()->cellAt(2, 0)->text(QAccessible::Name),
                 QStringLiteral("Youssef Idrissi, Note /20: 16.5"));
    }

    void cellShowsOnlyWhatTheNotifierHolds()
    {
        m_notifier->ignoreWrites = true;
        startAt(0, 0);
        type(QStringLiteral("18"));
        press(Qt::Key_Return);
        // The entry was valid and was sent on, yet the cell still reads 10 because the state did
        // not change.
        QCOMPARE(m_notifier->writes, 1);
        QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("10"));
    }

    void unchangedEntryIsNoWrite()
    {
        startAt(1, 0);
        // Reads as 12.5, the value already stored. The comparison is made on the number and not on
        // the text, so nothing is written.
        type(QStringLiteral("12,50"));
        press(Qt::Key_Return);
        QCOMPARE(m_notifier->writes, 0);
    }

    void emptiedCellIsCleared()
    {
        // Calls the model directly, without an editor. An empty text is accepted in a number
        // column and stored as an invalid QVariant, neither an empty text nor 0.
        QVERIFY(m_model->setData(m_model->index(1, 0), QString()));
        QCOMPARE(stored(1, 0), QVariant());
        QCOMPARE(m_model->index(1, 0).data().toString(), QString());
    }

    void newStateKeepsTheCurrentCellOrResets()
    {
        startAt(1, 2);
        GridState next = m_notifier->state();
        // The list of students is the same, so the model only has to report changed values and the
        // current cell survives.
        next.cells[0][0] = 11.0;
        m_notifier->setState(next);
        QCOMPARE(m_view->currentIndex(), m_model->index(1, 2));
        QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("11"));

        // Attached after the first change, so the count below concerns the added student alone.
        QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
        // Another student changes the number of rows, which the model answers with a full reset,
        // exactly once.
        next.students.append(QStringLiteral("Nora Tazi"));
        next.cells.append({QVariant(), QVariant(), QVariant()});
        m_notifier->setState(next);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(m_model->rowCount(), 4);
        QCOMPARE(m_model->headerData(3, Qt::Vertical).toString(), QStringLiteral("Nora Tazi"));
    }

    void headersAreTheColumnsAndStudents()
    {
        QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Présence"));
        QCOMPARE(m_model->headerData(0, Qt::Vertical).toString(), QStringLiteral("Amine Alaoui"));
        QVERIFY(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsEditable);
    }

    void readOnlyColumnRefusesEntries()
    {
        FakeGridNotifier notifier;
        notifier.setState({{QStringLiteral("Amine Alaoui")}, {{QStringLiteral("TC1")}}});
        FakeGridModel model(notifier,
                            {GridColumn::readOnly(QStringLiteral("classe"), QStringLiteral("Classe"))});
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        // The refusal comes from the model as well as from the flags, so a caller that skips the
        // flags cannot write either.
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("TC2")));
        QCOMPARE(notifier.writes, 0);
    }

    // A chip column the screen sets on a press, a choice column, and enough number columns that
    // the last ones lie right of the view.
    void cellsActLikeAClick_data()
    {
        QTest::addColumn<QString>("way"); // press (screen reader), enter, space
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<QString>("nameAfter");

        const QString chipSet = QStringLiteral("Salma Bennani, Absent: A");
        QTest::newRow("press on a chip cell") << "press" << 0 << 1 << false << chipSet;
        QTest::newRow("enter on a chip cell") << "enter" << 0 << 1 << false << chipSet;
        QTest::newRow("space on a chip cell") << "space" << 0 << 1 << false << chipSet;
        // Column 11 is the tenth session: columns 0 and 1 are the chip and the choice, and the
        // sessions fill columns 2 to 11.
        QTest::newRow("press on a chip cell right of the view")
            << "press" << 11 << 1 << false << QStringLiteral("Salma Bennani, Séance 10: A");
        // A choice cell opens its editor instead of reporting a press, hence 0 presses and an
        // unchanged value.
        QTest::newRow("press on a choice cell opens its list")
            << "press" << 1 << 0 << true << QStringLiteral("Salma Bennani, Présence: Présent");
    }
    void cellsActLikeAClick()
    {
        QFETCH(QString, way);
        QFETCH(int, column);
        QFETCH(int, presses);
        QFETCH(bool, editorOpen);
        QFETCH(QString, nameAfter);

        QList<GridColumn> columns{GridColumn::readOnly(QStringLiteral("absent"), QStringLiteral("Absent")),
                                  threeColumns().at(1)};
        for (int c = 0; c < 10; ++c)
            columns.append(
                GridColumn::readOnly(QStringLiteral("s%1").arg(c), QStringLiteral("Séance %1").arg(c + 1)));
        GridState state{{QStringLiteral("Amine Alaoui"), QStringLiteral("Salma Bennani")}, {}};
        for (int r = 0; r < 2; ++r) {
            // Starts as twelve empty cells; only the choice column gets a value.
            QVariantList row(columns.size());
            row[1] = QStringLiteral("Présent");
            state.cells.append(row);
        }
        FakeGridNotifier notifier;
        notifier.setState(state);
        FakeGridModel model(notifier, columns);
        StudentGridView view;
        view.setModel(&model);
        // Too narrow for twelve columns, so that a press on the last one has to scroll.
        view.resize(400, 200);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // What a roll call does with a pressed chip.
        int pressed = 0;
        // The view only reports the press. The value changes because this handler writes to the
        // notifier, as a screen would.
        connect(&view, &StudentGridView::cellPressed, &view, [&](const QModelIndex &index) {
            ++pressed;
            notifier.setCell(index.row(), index.column(), QStringLiteral("A"));
        });

        // Fetched before any action and used again at the end, to show that the same interface
        // follows the cell's new value.
        QAccessibleInterface *cell =
            QAccessible::queryAccessibleInterface(&view)->tableInterface()->cellAt(1, column);
        QVERIFY(cell);
        if (way == u"press") {
            QAccessibleActionInterface *actions = cell->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
        } else {
            // The keys act on the current cell, so it is set first. The screen reader's press
            // above does not get this help and has to make its cell current by itself.
            view.setCurrentIndex(model.index(1, column));
            view.setFocus();
            QTest::keyClick(&view, way == u"enter" ? Qt::Key_Return : Qt::Key_Space);
        }

        QCOMPARE(pressed, presses);
        QCOMPARE(view.currentIndex(), model.index(1, column));
        // Whichever way was used, the cell must end up entirely inside the visible part of the
        // grid.
        QVERIFY(view.viewport()->rect().contains(view.visualRect(model.index(1, column))));
        // An open choice editor shows itself as a focused combo box.
        QCOMPARE(qobject_cast<QComboBox *>(QApplication::focusWidget()) != nullptr, editorOpen);
        // The interface read before the change says the new value.
        QCOMPARE(cell->text(QAccessible::Name), nameAfter);
        QVERIFY(!cell->state().invisible);
    }

    void focusActionBringsAHiddenCellIn()
    {
        QList<GridColumn> columns;
        for (int c = 0; c < 12; ++c)
            columns.append(
                GridColumn::readOnly(QStringLiteral("s%1").arg(c), QStringLiteral("Séance %1").arg(c + 1)));
        FakeGridNotifier notifier;
        notifier.setState({{QStringLiteral("Amine Alaoui")}, {QVariantList(columns.size())}});
        FakeGridModel model(notifier, columns);
        StudentGridView view;
        view.setModel(&model);
        view.resize(300, 150);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));

        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&view);
        QAccessibleInterface *last = grid->tableInterface()->cellAt(0, 11);
        // A cell that is scrolled out of sight is still listed but marked invisible. This is the
        // starting point that the focus action has to change.
        QVERIFY(last->state().invisible);
        // Children are numbered as the view's focus events number them: headers first.
        QCOMPARE(grid->indexOfChild(last), 1 * 13 + 11 + 1);
        QCOMPARE(grid->child(grid->indexOfChild(last)), last);
        // Child 0 is the corner, so child 5 is the header of column 4, whose title is "Séance 5".
        QCOMPARE(grid->child(5)->role(), QAccessible::ColumnHeader);
        QCOMPARE(grid->child(5)->text(QAccessible::Name), QStringLiteral("Séance 5"));

        // Must do three things at once: give the view the focus, make the cell current and scroll
        // it into sight. The checks below take them one by one.
        last->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());

        QVERIFY(view.hasFocus());
        QCOMPARE(view.currentIndex(), model.index(0, 11));
        QVERIFY(!last->state().invisible);
        QVERIFY(last->state().focused);
        QCOMPARE(grid->focusChild(), last);
    }

    // A toolbar a screen places over the grid (its corner) is read after the cells, pressed and
    // found at its place; a hidden one is not read.
    void placedWidgetsFollowTheCells()
    {
        // Owned by the view as its child, so it is deleted with it in cleanup.
        auto *chip = new QPushButton(QStringLiteral("Garçons (M)"), m_view.get());
        chip->setGeometry(2, 2, 90, 24);
        chip->show();
        QSignalSpy clicked(chip, &QPushButton::clicked);
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(m_view.get());
        // Three students and three columns, plus one line and one column of headers: 4 x 4 = 16
        // children, numbered 0 to 15. The button therefore comes at 16.
        const int cells = (m_model->rowCount() + 1) * (m_model->columnCount() + 1);
        QCOMPARE(grid->childCount(), cells + 1);
        QAccessibleInterface *placed = grid->child(cells);
        QVERIFY(placed);
        QCOMPARE(placed->object(), static_cast<QObject *>(chip));
        QCOMPARE(placed->parent(), grid);
        QCOMPARE(grid->indexOfChild(placed), cells);
        // childAt works in screen coordinates. The point lies over the corner of the grid, where
        // the button must be found before what it covers.
        const QPoint at = chip->mapToGlobal(QPoint(10, 10));
        QCOMPARE(grid->childAt(at.x(), at.y()), placed);
        placed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.size(), 1); // a button's press is an animated click
        // An index past the last child gives null.
        QVERIFY(!grid->child(cells + 1));
        chip->hide();
        QCOMPARE(grid->childCount(), cells);
    }

    // A name with an action of its own (the painted "Évaluer") is pressed through its row header;
    // a grid without one offers no action on its names.
    void rowHeaderPressRunsTheNamesAction_data()
    {
        QTest::addColumn<bool>("pressable");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("names with an action")
            << true << QStringList{QAccessibleActionInterface::pressAction()} << QList<int>{1};
        // Without the option, a row header offers no action, so nothing is pressed and no row is
        // reported.
        QTest::newRow("plain names") << false << QStringList{} << QList<int>{};
    }
    void rowHeaderPressRunsTheNamesAction()
    {
        QFETCH(bool, pressable);
        QFETCH(QStringList, actions);
        QFETCH(QList<int>, rows);
        FakeGridNotifier notifier;
        notifier.setState({{QStringLiteral("1. Alaoui Sara"), QStringLiteral("2. Benjelloun Omar")},
                           {QVariantList{QVariant()}, QVariantList{QVariant()}}});
        FakeGridModel model(notifier, {GridColumn::readOnly(QStringLiteral("a"), QStringLiteral("Absent"))});
        StudentGridView view;
        view.setModel(&model);
        view.setRowHeadersPressable(pressable);
        QList<int> pressed;
        connect(&view, &StudentGridView::rowHeaderPressed, this, [&](int row) { pressed.append(row); });
        view.show();

        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&view);
        QAccessibleInterface *name = grid->child(2 * (model.columnCount() + 1)); // row 1's header
        QCOMPARE(name->role(), QAccessible::RowHeader);
        QCOMPARE(name->text(QAccessible::Name), QStringLiteral("2. Benjelloun Omar"));
        QAccessibleActionInterface *action = name->actionInterface();
        // Having no action interface and having one with an empty list both count as offering no
        // action.
        QCOMPARE(action ? action->actionNames() : QStringList{}, actions);
        if (action)
            action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed, rows);
        // Pressing a name is reported by signal only and does not write to a cell.
        QCOMPARE(notifier.writes, 0);
    }

    void thousandsOfCellsWithoutThousandsOfWidgets()
    {
        GridState big;
        QList<GridColumn> columns;
        // 40 columns by 45 students gives the 1800 cells checked below, a size at which one widget
        // for each cell would be costly.
        for (int c = 0; c < 40; ++c)
            columns.append(GridColumn::number(QStringLiteral("c%1").arg(c),
                                              QStringLiteral("Séance %1").arg(c + 1), 0, 20));
        for (int r = 0; r < 45; ++r) {
            big.students.append(QStringLiteral("Élève %1").arg(r + 1));
            big.cells.append(QVariantList(40, 12.0));
        }
        FakeGridNotifier notifier;
        notifier.setState(big);
        FakeGridModel model(notifier, columns);
        StudentGridView view;
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        // Waits until the window is really on screen, so that widgets created when it is shown are
        // counted.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(model.rowCount() * model.columnCount(), 1800);
        // The search goes through all levels, so the viewport, headers and scroll bars are
        // included. Fewer than 40 leaves no room for even one widget per column.
        const auto widgets = view.findChildren<QWidget *>().size();
        QVERIFY2(widgets < 40, qPrintable(QString::number(widgets)));
    }
};

// Registers the class so that its tests are run. The moc file follows because the classes with
// Q_OBJECT, the fake notifier among them, are declared in this .cpp.
ZOZ_TEST_CLASS(TestStudentGrid)
#include "tst_StudentGrid.moc"
