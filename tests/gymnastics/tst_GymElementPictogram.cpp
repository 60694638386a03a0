/*
 * Checks the class colours, the pictogram widget and the painter behind it. The painter is run for
 * every catalogue key on a transparent image, whose pixels are then counted to judge presence,
 * bounds and colour without a reference picture. A last slot lays the whole catalogue out in a
 * grid for a person to look at, and only on request.
 */
#include "Shots.h"
#include "domain/gymnastics/PictogramRules.h"
#include "gymnastics/GymDifficultyColor.h"
#include "gymnastics/GymElementPictogram.h"
#include "gymnastics/GymElementPictogramPainter.h"
#include "testkit/TestMain.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::gymnastics;

namespace {

// The smallest rectangle holding every painted pixel, and how many there are.
std::pair<QRect, int> painted(const QImage &image)
{
    // A null QRect united with another gives that other one, so the first painted pixel starts the
    // box. An image with nothing painted returns a null box and 0.
    QRect box;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Faint pixels count too, so a soft edge that strays outside still widens the box.
            if (qAlpha(image.pixel(x, y)) > 0) {
                box = box.united(QRect(x, y, 1, 1));
                ++count;
            }
        }
    }
    return {box, count};
}

} // namespace

class TestGymElementPictogram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The numbers are cast to GymDifficulty, so the rows also fix the order of the enum, from A at
    // 0 to E at 4.
    void colors_data()
    {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("color");
        QTest::newRow("A") << 0 << "#16a34a";
        QTest::newRow("B") << 1 << "#2563eb";
        QTest::newRow("C") << 2 << "#9333ea";
        QTest::newRow("D") << 3 << "#ea580c";
        QTest::newRow("E") << 4 << "#dc2626";
    }
    void colors()
    {
        QFETCH(int, difficulty);
        QFETCH(QString, color);
        // QColor::name() writes lower-case #rrggbb, so the expected strings must be in lower case.
        QCOMPARE(gymDifficultyColor(GymDifficulty(difficulty)).name(), color);
    }

    void colourOfTheSquare()
    {
        const GymElement *salto = findGymElementById(QStringLiteral("rot_salto_ar_e"));
        QCOMPARE(GymElementPictogram(*salto, 44).color().name(), QStringLiteral("#dc2626"));
        // A key alone is drawn in the colour of class A.
        QCOMPARE(GymElementPictogram(QStringLiteral("rot_salto_ar_e"), std::nullopt).color().name(),
                 QStringLiteral("#16a34a"));
        // The size hint is a square of the side passed in: 26 gives 26 by 26.
        QCOMPARE(GymElementPictogram(QStringLiteral("x"), GymDifficulty::C, 26).sizeHint(), QSize(26, 26));
    }

    // Every catalogue key: a figure exactly where the rules give one, inside its area, in its colour.
    void figures_data()
    {
        // Rows come from the catalogue itself, so a new element is tested without an edit here,
        // and a failure is reported under its id.
        QTest::addColumn<QString>("key");
        for (const GymElement &e : gymElementCatalogue())
            QTest::newRow(qPrintable(e.id)) << e.id;
    }
    void figures()
    {
        QFETCH(QString, key);
        // The 10-pixel margin lets an overrun show up instead of being cut off. The area covers
        // pixels 10 to 109 and the check below accepts 4 to 115, six more on each side.
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which would be counted as painted without this
        // fill.
        image.fill(Qt::transparent);
        // One colour for every key, whatever its own class, so the figure must take it from the
        // argument.
        const QColor color = gymDifficultyColor(GymDifficulty::D);
        {
            // The inner block destroys the painter, which ends the painting before the pixels are
            // read.
            QPainter painter(&image);
            GymElementPictogramPainter(key, color).paint(painter, QRectF(10, 10, 100, 100));
        }
        const auto [box, count] = painted(image);
        if (pictogramFigure(key) == GymFigure::none) {
            QCOMPARE(count, 0);
            return;
        }
        QVERIFY(count > 300);
        // Half the stroke width beyond the area at most.
        QVERIFY2(
            QRect(4, 4, 112, 112).contains(box),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // Counts only opaque pixels of exactly the given colour, so blended ones drop out. That is
        // why the limit below is 100 and not 300. QRect's right() and bottom() are the last pixels
        // inside, hence <=.
        int exact = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                exact += image.pixelColor(x, y).alpha() == 255 && image.pixelColor(x, y).rgb() == color.rgb();
        }
        QVERIFY(exact > 100);
    }

    // All 111 squares on one sheet, to look at.
    void contactSheet()
    {
        // True when the variable is unset or empty. QSKIP then leaves the slot before a widget is
        // made.
        if (qEnvironmentVariableIsEmpty("ZOZ_SHOTS"))
            QSKIP("pictures only with ZOZ_SHOTS");
        QWidget sheet;
        sheet.setStyleSheet(QStringLiteral("background: white;"));
        auto *grid = new QGridLayout(&sheet);
        const QList<GymElement> &catalogue = gymElementCatalogue();
        for (int i = 0; i < catalogue.size(); ++i) {
            auto *cell = new QWidget;
            // The layouts hand each label, pictogram and cell to a parent widget, so everything
            // goes when the sheet on the stack does.
            auto *column = new QVBoxLayout(cell);
            column->setContentsMargins(2, 2, 2, 2);
            column->addWidget(new GymElementPictogram(catalogue.at(i), 44), 0, Qt::AlignHCenter);
            auto *label = new QLabel(catalogue.at(i).shortCode);
            label->setStyleSheet(QStringLiteral("font-size: 9px; color: #334155;"));
            column->addWidget(label, 0, Qt::AlignHCenter);
            // Twelve to a row: index 25 lands in row 2, column 1, and 111 elements fill nine rows
            // and three places of a tenth.
            grid->addWidget(cell, i / 12, i % 12);
        }
        sheet.show();
        shot(&sheet, "pictograms-contact-sheet");
    }
};

ZOZ_TEST_CLASS(TestGymElementPictogram)
#include "tst_GymElementPictogram.moc"
