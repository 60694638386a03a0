#include "platform/csv/CsvReader.h"
#include "platform/xlsx/XlsxReader.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QTest>

using namespace zoz::platform;
using zoz::testkit::FixtureSheet;
using zoz::testkit::makeXlsx;

class TestXlsxCsv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsCellsOfEveryKind()
    {
        const QByteArray bytes = makeXlsx({{QStringLiteral("Liste"),
                                            {{QStringLiteral("Nom"), 12, 12.5, true, QDate(2008, 5, 12)},
                                             {},
                                             {QVariant(), QStringLiteral("محمد"), QStringLiteral("=1+1")}}},
                                           {QStringLiteral("Vide"), {}}});
        QString error;
        const auto book = xlsx::readWorkbook(bytes, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheets.size(), 2);
        QCOMPARE(book->sheets[0].name, QStringLiteral("Liste"));
        const auto &rows = book->sheets[0].rows;
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][0].kind, xlsx::Cell::Kind::Text);
        QCOMPARE(rows[0][1].kind, xlsx::Cell::Kind::Number);
        QCOMPARE(rows[0][2].number, 12.5);
        QCOMPARE(rows[0][3].kind, xlsx::Cell::Kind::Bool);
        QCOMPARE(rows[0][4].kind, xlsx::Cell::Kind::Date);
        QCOMPARE(rows[0][4].dateTime.date(), QDate(2008, 5, 12));
        QVERIFY(rows[1].isEmpty());
        QVERIFY(rows[2][0].isEmpty());
        QCOMPARE(rows[2][1].text, QStringLiteral("محمد"));
        QCOMPARE(rows[2][2].text, QStringLiteral("=1+1")); // written as text, read as text
        QVERIFY(book->sheets[1].rows.isEmpty());
    }

    void refusesWhatIsNotAWorkbook_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Nom;Prénom\n");
        QTest::newRow("legacy xls signature") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0');
        QByteArray truncated = makeXlsx({{QStringLiteral("S"), {{QStringLiteral("a")}}}});
        truncated.truncate(truncated.size() / 2);
        QTest::newRow("truncated zip") << truncated;
    }
    void refusesWhatIsNotAWorkbook()
    {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(!xlsx::readWorkbook(bytes, &error));
        QVERIFY(!error.isEmpty());
    }

    void limitsHold()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 50; ++i)
            rows.append({i, i});
        const QByteArray bytes = makeXlsx({{QStringLiteral("S"), rows}});
        xlsx::Limits small;
        small.maxCells = 20;
        QString error;
        QVERIFY(!xlsx::readWorkbook(bytes, &error, small));
        QVERIFY(error.contains(QStringLiteral("too many")));
        small = {};
        small.maxPartBytes = 200;
        QVERIFY(!xlsx::readWorkbook(bytes, &error, small));
    }

    void cellReferences_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("A1") << QStringLiteral("A1") << 0 << 0;
        QTest::newRow("C7") << QStringLiteral("C7") << 2 << 6;
        QTest::newRow("AA10") << QStringLiteral("AA10") << 26 << 9;
        QTest::newRow("bad") << QStringLiteral("7C") << -1 << -1;
    }
    void cellReferences()
    {
        QFETCH(QString, ref);
        QFETCH(int, column);
        QFETCH(int, row);
        int c = -1, r = -1;
        const bool ok = xlsx::parseCellReference(ref, &c, &r);
        QCOMPARE(ok, column >= 0);
        if (ok) {
            QCOMPARE(c, column);
            QCOMPARE(r, row);
        }
    }

    void numberFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        using K = xlsx::FormatKind;
        QTest::newRow("general") << 0 << QString() << int(K::Plain);
        QTest::newRow("builtin date") << 14 << QString() << int(K::Date);
        QTest::newRow("builtin time") << 21 << QString() << int(K::Time);
        QTest::newRow("custom date") << 164 << QStringLiteral("dd/mm/yyyy") << int(K::Date);
        QTest::newRow("custom date time") << 165 << QStringLiteral("yyyy-mm-dd hh:mm") << int(K::DateTime);
        QTest::newRow("custom time") << 166 << QStringLiteral("h:mm") << int(K::Time);
        QTest::newRow("quoted letters") << 167 << QStringLiteral("0.00\" days\"") << int(K::Plain);
        QTest::newRow("colour block") << 168 << QStringLiteral("[Red]0.00") << int(K::Plain);
    }
    void numberFormats()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(xlsx::classifyNumberFormat(id, code)), kind);
    }

    void csv_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::newRow("semicolons") << QStringLiteral("a;b\nc;d\n") << QStringLiteral(";")
                                    << QList<QVariantList>{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}};
        QTest::newRow("numbers") << QStringLiteral("007;12.0;\"007\";1e3") << QStringLiteral(";")
                                 << QList<QVariantList>{{qlonglong(7), 12.0, QStringLiteral("007"), 1000.0}};
        QTest::newRow("quoted separator and quote") << QStringLiteral("\"a;b\";\"say \"\"hi\"\"\"") << QStringLiteral(";")
                                                    << QList<QVariantList>{{QStringLiteral("a;b"), QStringLiteral("say \"hi\"")}};
        QTest::newRow("quoted line break") << QStringLiteral("\"l1\nl2\";x\r\ny;z") << QStringLiteral(";")
                                           << QList<QVariantList>{{QStringLiteral("l1\nl2"), QStringLiteral("x")}, {QStringLiteral("y"), QStringLiteral("z")}};
        QTest::newRow("stray quote kept") << QStringLiteral("ab\"c;d") << QStringLiteral(";")
                                          << QList<QVariantList>{{QStringLiteral("ab\"c"), QStringLiteral("d")}};
        QTest::newRow("commas, CR LF") << QStringLiteral("a,b\r\nc,d") << QStringLiteral(",")
                                       << QList<QVariantList>{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}};
        QTest::newRow("empty fields") << QStringLiteral(";;x") << QStringLiteral(";")
                                      << QList<QVariantList>{{QString(), QString(), QStringLiteral("x")}};
    }
    void csv()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QList<QVariantList>, rows);
        csv::Options o;
        o.separator = separator.at(0);
        QCOMPARE(csv::parse(text, o), rows);
    }

    void csvDecoding()
    {
        QCOMPARE(csv::decode(QByteArray("\xEF\xBB\xBFNom;Pr\xC3\xA9nom")), QStringLiteral("Nom;Prénom"));
        QCOMPARE(csv::decode(QByteArray("Pr\xE9nom")), QStringLiteral("Prénom")); // Latin-1 fallback
    }
};

ZOZ_TEST_CLASS(TestXlsxCsv)
#include "tst_XlsxCsv.moc"
