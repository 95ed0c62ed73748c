#include <QTest>

#include "observations/records.h"
#include "observations/summertime.h"

#include <limits>
#include <optional>
#include "testmain.h"

Q_DECLARE_METATYPE(DailyRecords)

namespace {

// A records table as the data server keeps it: Windows-1250, CR LF, ordered by calendar day, with
// keys of later days that contain the keys of earlier ones (1.1. in 11.1., 5.3. in 15.3.).
QByteArray recordsFile()
{
    return QByteArray("1.1.\t-24.5\t1985\t12.3\t2023\r\n"
                      "2.1.\t-22\t1987\t11.0\t2023\r\n"
                      "11.1.\t-20.1\t1987\t10.2\t2015\r\n"
                      "21.1.\t-19.8\t1942\t9.7\t2007\r\n"
                      "31.1.\t-21.3\t1987\t13.1\t2002\r\n"
                      "5.3.\t-18.4\t1987\t22.1\t2017\r\n"
                      "15.3.\t-14.2\t2013\t21.9\t1990\r\n"
                      "25.3.\t-9.9\t1996\t24.0\t2017\r\n"
                      // "Č. Budějovice" and "měřeno – ověřit" in Windows-1250
                      "6.3.\t-20\t\xc8. Bud\xecjovice\t19.5\tm\xec\xf8\x65no \x96 ov\xec\xf8it\r\n"
                      "7.3.\t-15.0\t1971\t20.0\t2001\tdoplnit\tstanice 2\r\n"
                      "8.3.\t-15.5\t1971\t18.3\r\n"
                      "9.3.\t-15,5\t1971\t18.3\t2000\r\n"
                      "10.3.\t-12.1\t1971\r\n"
                      "12.3.\t-11.0\t1955\t17.5\t2000\n"
                      "24.12.\t-21.7\t1963\t12.6\t2013");
}

DailyRecords records(double minimum, const QString& minimumNote, double maximum, const QString& maximumNote)
{
    return DailyRecords{minimum, maximum, minimumNote, maximumNote, true};
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT
  private slots:
    void key_data();
    void key();
    void rowOfTheDay_data();
    void rowOfTheDay();
    void unusableRows_data();
    void unusableRows();
    void boxText_data();
    void boxText();
    void recordBroken_data();
    void recordBroken();
    void summerTimeOffset_data();
    void summerTimeOffset();
};

void TestRecords::key_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");
    QTest::newRow("5 March") << 5 << 3 << QStringLiteral("5.3.");
    QTest::newRow("1 January") << 1 << 1 << QStringLiteral("1.1.");
    QTest::newRow("24 December") << 24 << 12 << QStringLiteral("24.12.");
    QTest::newRow("10 October") << 10 << 10 << QStringLiteral("10.10.");
}

void TestRecords::key()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(QString, expected);
    QCOMPARE(DailyRecordsKey(day, month), expected);
}

void TestRecords::rowOfTheDay_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<DailyRecords>("expected");

    const QByteArray file = recordsFile();
    QTest::newRow("5.3. before 15.3. and 25.3.")
        << file << 5 << 3 << records(-18.4, QStringLiteral("1987"), 22.1, QStringLiteral("2017"));
    QTest::newRow("15.3.") << file << 15 << 3
                           << records(-14.2, QStringLiteral("2013"), 21.9, QStringLiteral("1990"));
    QTest::newRow("25.3.") << file << 25 << 3
                           << records(-9.9, QStringLiteral("1996"), 24.0, QStringLiteral("2017"));
    QTest::newRow("1.1. before 11.1., 21.1., 31.1.")
        << file << 1 << 1 << records(-24.5, QStringLiteral("1985"), 12.3, QStringLiteral("2023"));
    QTest::newRow("11.1.") << file << 11 << 1
                           << records(-20.1, QStringLiteral("1987"), 10.2, QStringLiteral("2015"));
    QTest::newRow("31.1.") << file << 31 << 1
                           << records(-21.3, QStringLiteral("1987"), 13.1, QStringLiteral("2002"));
    QTest::newRow("whole number") << file << 2 << 1
                                  << records(-22, QStringLiteral("1987"), 11.0, QStringLiteral("2023"));
    QTest::newRow("Windows-1250 notes")
        << file << 6 << 3
        << records(-20, QStringLiteral("Č. Budějovice"), 19.5, QStringLiteral("měřeno – ověřit"));
    QTest::newRow("maximum note runs to the line end")
        << file << 7 << 3
        << records(-15.0, QStringLiteral("1971"), 20.0, QStringLiteral("2001\tdoplnit\tstanice 2"));
    QTest::newRow("no maximum note") << file << 8 << 3
                                     << records(-15.5, QStringLiteral("1971"), 18.3, QString());
    QTest::newRow("LF line end") << file << 12 << 3
                                 << records(-11.0, QStringLiteral("1955"), 17.5, QStringLiteral("2000"));
    QTest::newRow("last line without a line end")
        << file << 24 << 12 << records(-21.7, QStringLiteral("1963"), 12.6, QStringLiteral("2013"));
    // The search is a plain substring search: in a file out of calendar order a later day's row
    // that contains the key comes first.
    QTest::newRow("file out of order")
        << QByteArray("15.3.\t-14.2\t2013\t21.9\t1990\n5.3.\t-18.4\t1987\t22.1\t2017\n") << 5 << 3
        << records(-14.2, QStringLiteral("2013"), 21.9, QStringLiteral("1990"));
}

void TestRecords::rowOfTheDay()
{
    QFETCH(QByteArray, file);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(DailyRecords, expected);

    const std::optional<DailyRecords> actual = ParseDailyRecords(file, day, month);
    QVERIFY(actual.has_value());
    QVERIFY(actual->loaded);
    QCOMPARE(actual->recordMinimum, expected.recordMinimum);
    QCOMPARE(actual->recordMaximum, expected.recordMaximum);
    QCOMPARE(actual->recordMinimumNote, expected.recordMinimumNote);
    QCOMPARE(actual->recordMaximumNote, expected.recordMaximumNote);
}

void TestRecords::unusableRows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");

    const QByteArray file = recordsFile();
    QTest::newRow("no row for the day") << file << 30 << 6;
    QTest::newRow("decimal comma in the minimum") << file << 9 << 3;
    QTest::newRow("no maximum column") << file << 10 << 3;
    QTest::newRow("empty file") << QByteArray() << 5 << 3;
    QTest::newRow("maximum not a number") << QByteArray("5.3.\t-18.4\t1987\tx\t2017\r\n") << 5 << 3;
    QTest::newRow("no tabs") << QByteArray("5.3. -18.4 1987 22.1 2017\r\n") << 5 << 3;
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x81\x98\t\t\t\t\n", 9) << 5 << 3;
}

void TestRecords::unusableRows()
{
    QFETCH(QByteArray, file);
    QFETCH(int, day);
    QFETCH(int, month);
    QVERIFY(!ParseDailyRecords(file, day, month).has_value());
}

void TestRecords::boxText_data()
{
    QTest::addColumn<DailyRecords>("records");
    QTest::addColumn<QString>("expected");

    QTest::newRow("5 March") << records(-18.4, QStringLiteral("1987"), 22.1, QStringLiteral("2017"))
                             << QStringLiteral("Rekordy pro tento den:\n\n"
                                               "maximální teplota 22,1°C   2017\n"
                                               "minimální teplota -18,4°C   1987");
    QTest::newRow("whole numbers") << records(-20, QStringLiteral("Č. Budějovice"), 30, QString())
                                   << QStringLiteral("Rekordy pro tento den:\n\n"
                                                     "maximální teplota 30°C   \n"
                                                     "minimální teplota -20°C   Č. Budějovice");
    QTest::newRow("nothing loaded") << DailyRecords()
                                    << QStringLiteral("Rekordy pro tento den:\n\n"
                                                      "maximální teplota 0°C   \n"
                                                      "minimální teplota 0°C   ");
}

void TestRecords::boxText()
{
    QFETCH(DailyRecords, records);
    QFETCH(QString, expected);
    QCOMPARE(DailyRecordsText(records), expected);
    QCOMPARE(DailyRecordsTitle, QStringLiteral("Informace"));
}

void TestRecords::recordBroken_data()
{
    QTest::addColumn<DailyRecords>("records");
    QTest::addColumn<double>("dayMinimum");
    QTest::addColumn<double>("dayMaximum");
    QTest::addColumn<bool>("expected");

    const DailyRecords loaded = records(-18.4, QString(), 22.1, QString());
    QTest::newRow("within") << loaded << -5.0 << 10.0 << false;
    QTest::newRow("minimum below") << loaded << -18.5 << 10.0 << true;
    QTest::newRow("maximum above") << loaded << -5.0 << 22.2 << true;
    QTest::newRow("both equal") << loaded << -18.4 << 22.1 << false;
    // Without a row the thresholds are 0: a mild day would flag a record.
    QTest::newRow("nothing loaded, frost") << DailyRecords() << -3.0 << 5.0 << false;
    QTest::newRow("nothing loaded, warm") << DailyRecords() << 8.0 << 25.0 << false;
}

void TestRecords::recordBroken()
{
    QFETCH(DailyRecords, records);
    QFETCH(double, dayMinimum);
    QFETCH(double, dayMaximum);
    QFETCH(bool, expected);
    QCOMPARE(RecordBroken(records, dayMinimum, dayMaximum), expected);
}

void TestRecords::summerTimeOffset_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");

    QTest::newRow("summer") << QByteArray("1") << 1;
    QTest::newRow("winter") << QByteArray("0\r\n") << 0;
    QTest::newRow("blank and line break first") << QByteArray(" \r\n1\r\n") << 1;
    QTest::newRow("tab first") << QByteArray("\t1") << 1;
    QTest::newRow("text after a blank") << QByteArray("1 letni cas od 30.3.") << 1;
    QTest::newRow("later lines ignored") << QByteArray("1\r\n0\r\nxyz") << 1;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("plus sign") << QByteArray("+2\n") << 2;
    QTest::newRow("not a number") << QByteArray("letni cas") << 0;
    QTest::newRow("letters after the digits") << QByteArray("1h") << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << 0;
    QTest::newRow("sign alone") << QByteArray("- 1") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("blanks only") << QByteArray(" \r\n\t") << 0;
    QTest::newRow("largest int") << QByteArray("2147483647") << std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << QByteArray("-2147483648") << std::numeric_limits<int>::min();
    QTest::newRow("beyond int") << QByteArray("2147483648") << 0;
    QTest::newRow("below int") << QByteArray("-2147483649") << 0;
    QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999") << 0;
    QTest::newRow("NUL after the digits") << QByteArray("1\0", 2) << 0;
}

void TestRecords::summerTimeOffset()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QCOMPARE(ParseSummerTimeOffset(content), expected);
}

VETRNIK_TEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
