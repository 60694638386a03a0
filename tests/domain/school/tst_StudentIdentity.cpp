/*
 * Checks when two descriptions of a student count as one person, and which gender is kept when a
 * read value meets a stored one. Each row of samePupil goes through the pairwise rule in both
 * directions and then through an index built on a single stored record, so rule and index must
 * agree. A separate case puts two identical namesakes in one index and takes them one after the
 * other. The gender rows feed keptGender alone.
 */
#include "domain/school/StudentIdentity.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestStudentIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs samePupil() once for each row added here, pairing the two by the _data suffix.
    void samePupil_data()
    {
        QTest::addColumn<QString>("codeA"); // "~": none
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("birthA"); // "~": none
        QTest::addColumn<QString>("codeB");
        QTest::addColumn<QString>("nameB");
        QTest::addColumn<QString>("birthB");
        QTest::addColumn<bool>("same");
        const QString none = QStringLiteral("~");
        const QString amine = QStringLiteral("Amine Alaoui");
        const QString born = QStringLiteral("2009-03-14");
        // Equal codes settle it whatever the name and birth say; "K2" and " k2 " match once blanks
        // and case are ignored.
        QTest::newRow("same code, other name and birth") << "K2" << amine << born << " k2 "
                                                         << "Amine El Alaoui"
                                                         << "2009-03-15" << true;
        QTest::newRow("namesakes, two codes") << "K2" << amine << born << "K9" << amine << born << false;
        // A missing code is no wildcard: with a code on one side only, even an equal name and
        // birth do not match.
        QTest::newRow("a code on one side only") << "K2" << amine << born << none << amine << born << false;
        QTest::newRow("NULL and - are no code") << "NULL" << amine << born << "-" << amine << born << true;
        QTest::newRow("no code, same name and birth")
            << none << amine << born << none << amine << born << true;
        QTest::newRow("no code, other birth")
            << none << amine << born << none << amine << "2008-01-02" << false;
        QTest::newRow("no code, a birth on one side only")
            << none << amine << born << none << amine << none << false;
        // "N/A" counts as no birth, so both sides lack one and the name decides. With a birth on
        // one side only, as in the row above, the answer is no.
        QTest::newRow("no code, no birth on either side")
            << none << amine << "N/A" << none << amine << none << true;
        QTest::newRow("no code, words in another order, case, blanks")
            << none << amine << born << none << "  alaoui   AMINE " << born << true;
        QTest::newRow("Arabic hamza and ta marbuta folded")
            << none << QString::fromUtf8("أمينة العلوي") << born << none << QString::fromUtf8("امينه العلوي")
            << born << true;
        QTest::newRow("no code, other name")
            << none << amine << born << none << "Amine Idrissi" << born << false;
        // Two blank names are equal as text but identify nobody.
        QTest::newRow("no name, no code") << none << "" << none << none << "" << none << false;
    }
    void samePupil()
    {
        QFETCH(QString, codeA);
        QFETCH(QString, nameA);
        QFETCH(QString, birthA);
        QFETCH(QString, codeB);
        QFETCH(QString, nameB);
        QFETCH(QString, birthB);
        QFETCH(bool, same);
        // Only "~" becomes an absent value. "NULL", "-", "N/A" and the empty string go in as
        // present text, so the rule itself has to see that they hold nothing.
        const auto field = [](const QString &t) {
            return t == u"~" ? std::nullopt : std::optional<QString>(t);
        };
        const StudentIdentity a{field(codeA), nameA, field(birthA)};
        const StudentIdentity b{field(codeB), nameB, field(birthB)};
        // Asked both ways round, since the answer must not depend on which side is which.
        QCOMPARE(isSameStudent(a, b), same);
        QCOMPARE(isSameStudent(b, a), same);

        // The index answers as the rule does, and never gives a taken student.
        StudentRecord stored;
        stored.id = 7;
        stored.massarCode = b.massarCode;
        stored.name = b.name;
        stored.birthDate = b.birthDate;
        const QList<StudentRecord> list{stored};
        const StudentIdentityIndex index(list);
        // The index holds nothing but b, so a hit means exactly that a and b match.
        QCOMPARE(index.find(a).has_value(), same);
        // Id 7 is the only record; once it is taken, even a matching row finds nothing.
        QVERIFY(!index.find(a, {7}));
    }

    void namesakesStayTwo()
    {
        StudentRecord first;
        first.id = 1;
        first.name = QStringLiteral("Amine Alaoui");
        first.birthDate = QStringLiteral("2009-03-14");
        // The copy differs in its id alone, so nothing but the taken ids can tell the two apart.
        StudentRecord second = first;
        second.id = 2;
        const QList<StudentRecord> list{first, second};
        const StudentIdentityIndex index(list);
        const StudentIdentity row{std::nullopt, first.name, first.birthDate};
        // The result is a position in the list, not an id: position 0 is id 1, and with id 1 taken
        // the search goes on to position 1, which is id 2.
        QCOMPARE(index.find(row), std::optional<qsizetype>(0));
        QCOMPARE(index.find(row, {1}), std::optional<qsizetype>(1));
        QVERIFY(!index.find(row, {1, 2}));
    }

    void gender_data()
    {
        QTest::addColumn<QString>("read"); // "~": the file gives none
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kept");
        QTest::newRow("not read keeps a girl") << "~"
                                               << "F"
                                               << "F";
        QTest::newRow("blank cell keeps a girl") << ""
                                                 << "F"
                                                 << "F";
        QTest::newRow("unknown word keeps a girl") << "?"
                                                   << "F"
                                                   << "F";
        QTest::newRow("read wins") << QString::fromUtf8("ذكر") << "F"
                                   << "M";
        QTest::newRow("fille") << "Fille"
                               << "M"
                               << "F";
        // With neither side known, the result falls back to "M".
        QTest::newRow("nothing known") << "~"
                                       << ""
                                       << "M";
    }
    void gender()
    {
        QFETCH(QString, read);
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        // A blank read value is passed on as present text, whereas a blank stored value becomes
        // absent.
        QCOMPARE(keptGender(read == u"~" ? std::nullopt : std::optional<QString>(read),
                            stored.isEmpty() ? std::nullopt : std::optional<QString>(stored)),
                 kept);
    }
};

// The class has Q_OBJECT inside a .cpp, so its generated .moc must be included after it.
ZOZ_TEST_CLASS(TestStudentIdentity)
#include "tst_StudentIdentity.moc"
