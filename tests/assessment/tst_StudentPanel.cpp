/*
 * Checks the panel that shows one student's presence and place in the list, through the texts,
 * colours and button states it displays. The tests are data-driven: a _data slot fills a table and
 * the slot it is named after runs once per row, each time on a new panel from makePanel, so
 * nothing passes from one row to the next. The panel is driven by showPresence and showPosition
 * and answers through its child widgets and the stepRequested signal.
 */
#include "assessment/StudentPanel.h"
#include "testkit/TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace zoz;
using namespace zoz::assessment;

namespace {

// The same strings go into the panel's Look and into the expected column, so a search of the style
// sheet tells which colour was applied.
const QString kPresent = QStringLiteral("#16A34A");
const QString kAbsent = QStringLiteral("#DC2626");

std::unique_ptr<StudentPanel> makePanel()
{
    return std::make_unique<StudentPanel>(StudentPanel::Look{36, 8, 16, kPresent, kAbsent},
                                          QStringLiteral("NIVEAU"), nullptr);
}

} // namespace

class TestStudentPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presence_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("color");
        QTest::newRow("no code") << QString() << QStringLiteral("Présent") << kPresent;
        // The padded, lower-case " p " must count as present and " abs " must come out as "ABS":
        // spaces and case may not change how a code is understood.
        QTest::newRow("present in lower case")
            << QStringLiteral(" p ") << QStringLiteral("Présent") << kPresent;
        QTest::newRow("absence, padded") << QStringLiteral(" abs ") << QStringLiteral("ABS") << kAbsent;
        // A code other than an absence is shown as it stands but still takes the absent colour.
        QTest::newRow("without kit") << QStringLiteral("ST") << QStringLiteral("ST") << kAbsent;
    }

    void presence()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(QString, color);
        auto panel = makePanel();
        panel->showPresence(QStringLiteral("A")); // a former student's code is replaced whole
        panel->showPresence(code);
        QCOMPARE(panel->statusChip()->text(), shown);
        // The colour is one part of a longer style sheet, hence the search; the whole sheet is
        // printed when the colour is missing.
        QVERIFY2(panel->statusChip()->styleSheet().contains(color),
                 qPrintable(panel->statusChip()->styleSheet()));
    }

    void position_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("alone") << 0 << 1 << QStringLiteral("1 / 1") << false << false;
        QTest::newRow("first") << 0 << 3 << QStringLiteral("1 / 3") << false << true;
        QTest::newRow("middle") << 1 << 3 << QStringLiteral("2 / 3") << true << true;
        // Index 2 of 3 is the end of the list, since the counter starts at 1 and the index at 0.
        QTest::newRow("last") << 2 << 3 << QStringLiteral("3 / 3") << true << false;
    }

    void position()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, counter);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        auto panel = makePanel();
        // The spy must be attached before the clicks, as it records just the signals emitted after
        // its creation.
        QSignalSpy steps(panel.get(), &StudentPanel::stepRequested);
        panel->showPosition(index, count);
        QCOMPARE(panel->counter()->text(), counter);
        QCOMPARE(panel->previousButton()->isEnabled(), previous);
        QCOMPARE(panel->nextButton()->isEnabled(), next);
        // A disabled button asks for nothing.
        panel->previousButton()->click();
        // Qt's click() does nothing on a disabled button, so both can be pressed in every row:
        // "middle" gives -1 then 1, "alone" gives an empty list.
        panel->nextButton()->click();
        QList<int> asked;
        for (const QList<QVariant> &step : std::as_const(steps))
            asked.append(step.at(0).toInt());
        QList<int> expected;
        if (previous)
            expected.append(-1);
        if (next)
            expected.append(1);
        QCOMPARE(asked, expected);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
ZOZ_TEST_CLASS(TestStudentPanel)
#include "tst_StudentPanel.moc"
