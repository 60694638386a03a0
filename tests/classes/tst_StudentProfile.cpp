#include "app/widgets/BottomSheet.h"
#include "domain/school/StudentRecord.h"
#include "classes/StudentAvatar.h"
#include "domain/classes/StudentProfileRules.h"
#include "classes/StudentProfileSheet.h"

#include "testkit/TestMain.h"

#include <QLabel>
#include <QTest>

using namespace zoz;
using namespace zoz::classes;

using OptText = std::optional<QString>;

class TestStudentProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void birthDates_data()
    {
        QTest::addColumn<OptText>("stored");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("shown");
        QTest::newRow("day before the birthday")
            << OptText(QStringLiteral("2010-03-15")) << QDate(2025, 3, 14)
            << QStringLiteral("15/03/2010 (14 ans)");
        QTest::newRow("birthday") << OptText(QStringLiteral("2010-03-15")) << QDate(2025, 3, 15)
                                  << QStringLiteral("15/03/2010 (15 ans)");
        QTest::newRow("with a time") << OptText(QStringLiteral("2010-03-15T00:00:00.000"))
                                     << QDate(2025, 3, 15) << QStringLiteral("15/03/2010 (15 ans)");
        QTest::newRow("not ISO, shown as stored")
            << OptText(QStringLiteral("15/03/2010")) << QDate(2025, 3, 15) << QStringLiteral("15/03/2010");
        QTest::newRow("in the future, no age")
            << OptText(QStringLiteral("2030-01-01")) << QDate(2025, 3, 15) << QStringLiteral("01/01/2030");
        QTest::newRow("none") << OptText() << QDate(2025, 3, 15) << QStringLiteral("Non renseignée");
        QTest::newRow("blank") << OptText(QStringLiteral(" ")) << QDate(2025, 3, 15)
                               << QStringLiteral("Non renseignée");
    }
    void birthDates()
    {
        QFETCH(OptText, stored);
        QFETCH(QDate, today);
        QFETCH(QString, shown);
        QCOMPARE(birthDateWithAge(stored, today), shown);
    }

    void profileGenders_data()
    {
        QTest::addColumn<OptText>("gender");
        QTest::addColumn<bool>("boy");
        QTest::newRow("absent is a boy") << OptText() << true;
        QTest::newRow("garçon") << OptText(QStringLiteral("GARÇON")) << true;
        QTest::newRow("m") << OptText(QStringLiteral("m")) << true;
        QTest::newRow("Fille") << OptText(QStringLiteral("Fille")) << false;
        QTest::newRow("empty text") << OptText(QString()) << false;
    }
    void profileGenders()
    {
        QFETCH(OptText, gender);
        QFETCH(bool, boy);
        QCOMPARE(isBoyOnProfile(gender), boy);
    }

    void sheetTakesTheClassFromItsArguments()
    {
        QWidget window;
        window.resize(900, 800);
        window.show();
        data::StudentRecord s;
        s.name = QStringLiteral("Sara Alaoui");
        s.numero = QStringLiteral("7");
        data::Classroom c;
        c.id = 3;
        c.name = QStringLiteral("TC1");
        c.level = QStringLiteral("TC");

        QFuture<void> closed = showStudentProfileSheet(&window, c, s);
        auto *sheet = window.findChild<StudentProfileSheet *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->className(), OptText(QStringLiteral("TC1")));
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("Classe & Niveau"))->text(),
                 QStringLiteral("TC1 (TC)"));
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("Code Massar"))->text(), QStringLiteral("N/A"));
        QCOMPARE(sheet->findChild<StudentAvatar *>()->letter(), QStringLiteral("7"));
        app::BottomSheet::of(sheet)->close();
        QTRY_VERIFY(closed.isFinished());

        StudentProfileSheet given(s, c, QStringLiteral("Autre"), std::nullopt);
        QCOMPARE(given.className(), OptText(QStringLiteral("Autre")));
        QCOMPARE(given.level(), OptText(QStringLiteral("TC")));
        StudentProfileSheet alone(s, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(!alone.className() && !alone.level());
        QCOMPARE(alone.findChild<QLabel *>(QStringLiteral("Classe & Niveau"))->text(),
                 QStringLiteral("Non assignée"));
    }

    void avatarConstructors()
    {
        data::StudentRecord s;
        s.name = QStringLiteral(" nadia");
        s.numero = QStringLiteral("12");
        s.gender = QStringLiteral("F");
        std::unique_ptr<StudentAvatar> small(StudentAvatar::small(s));
        QCOMPARE(small->size(), QSize(38, 38));
        QCOMPARE(small->cornerRadius(), 8.0);
        QCOMPARE(small->letter(), QStringLiteral("N")); // numbers only when asked for
        std::unique_ptr<StudentAvatar> numbered(
            StudentAvatar::fromStudent(s, 40, {.circular = true, .showNumber = true}));
        QCOMPARE(numbered->letter(), QStringLiteral("12"));
        QCOMPARE(numbered->cornerRadius(), 20.0);
        QCOMPARE(numbered->boxColor(), QColor(0xEC, 0x48, 0x99));
    }
};

ZOZ_TEST_CLASS(TestStudentProfile)
#include "tst_StudentProfile.moc"
