#include "app/rules.h"
#include "stalenesscases.h"

#include <QLocale>
#include <QTest>
#include "testmain.h"

namespace {
double tod(int h, int m, int s)
{
    return (h * 3600 + m * 60 + s) / 86400.0;
}
} // namespace

class TestRules : public QObject
{
    Q_OBJECT
  private slots:
    void timeOfDay_data();
    void timeOfDay();
    void stale_data();
    void stale();
    void trayTip_data();
    void trayTip();
    void trayTipBound_data();
    void trayTipBound();
    void ownVersion_data();
    void ownVersion();
    void ownVersionOfThisBuild();
    void newerVersion_data();
    void newerVersion();
    void newerVersionInAnyLocale_data();
    void newerVersionInAnyLocale();
    void newVersionHint_data();
    void newVersionHint();
};

void TestRules::timeOfDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("fraction");

    QTest::newRow("placeholder 23:59:59") << "23:59:59" << true << tod(23, 59, 59);
    QTest::newRow("leading zero") << "07:05:00" << true << tod(7, 5, 0);
    QTest::newRow("no leading zero") << "7:05:00" << true << tod(7, 5, 0);
    QTest::newRow("seconds left out") << "7:05" << true << tod(7, 5, 0);
    QTest::newRow("midnight") << "0:00:00" << true << 0.0;
    QTest::newRow("noon") << "12:00" << true << 0.5;
    QTest::newRow("blanks around") << " 16:03:45 " << true << tod(16, 3, 45);

    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("hour only") << "7" << false << 0.0;
    QTest::newRow("hour 24") << "24:00:00" << false << 0.0;
    QTest::newRow("minute 60") << "7:60:00" << false << 0.0;
    QTest::newRow("second 60") << "7:05:60" << false << 0.0;
    QTest::newRow("four fields") << "7:05:00:00" << false << 0.0;
    QTest::newRow("letters") << "7:0a:00" << false << 0.0;
    QTest::newRow("negative") << "-1:05" << false << 0.0;
    QTest::newRow("empty field") << "7::00" << false << 0.0;
    QTest::newRow("three digits") << "007:05" << false << 0.0;
    QTest::newRow("date and time") << "19/08/09 16:03:45" << false << 0.0;
}

void TestRules::timeOfDay()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, fraction);

    const std::optional<double> t = TimeOfDayFromText(text);
    QCOMPARE(t.has_value(), valid);
    if (valid)
        QCOMPARE(*t, fraction);
}

void TestRules::stale_data()
{
    AddStalenessRows();
    // The label's text around noon, and texts of its own.
    QTest::newRow("0.0479 day later") << QTime(13, 8, 58, 560) << "12:00:00" << false;
    QTest::newRow("0.0479 day earlier") << QTime(10, 51, 1, 440) << "12:00:00" << false;
    QTest::newRow("exactly 0.048 day later") << QTime(13, 9, 7, 200) << "12:00:00" << true;
    QTest::newRow("exactly 0.048 day earlier") << QTime(10, 50, 52, 800) << "12:00:00" << true;
    QTest::newRow("23:58 judged at 00:03") << QTime(0, 3, 0) << "23:58" << true;
    QTest::newRow("placeholder at 23:30") << QTime(23, 30, 0) << "23:59:59" << false;
    QTest::newRow("unreadable text") << QTime(12, 0, 0) << "--:--" << true;
    QTest::newRow("empty text") << QTime(12, 0, 0) << "" << true;
}

void TestRules::stale()
{
    QFETCH(QTime, pcTime);
    QFETCH(QString, feedTime);
    QFETCH(bool, stale);
    QCOMPARE(IsStaleTimeText(feedTime, pcTime.msecsSinceStartOfDay() / 86400000.0), stale);
}

void TestRules::trayTip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("tip");

    QTest::newRow("fresh") << "Vetrnik-Z.Hora 468 m n.m."
                           << "-3,5" << false << "Vetrnik-Z.Hora 468 m n.m. - -3,5 °C";
    QTest::newRow("stale") << "Vetrnik-Z.Hora 468 m n.m."
                           << "-3,5" << true << "Vetrnik-Z.Hora 468 m n.m. - -3,5 °C !!!";
    QTest::newRow("label text as shown") << "Vetrnik-Radoměř 539 m n.m."
                                         << " 12,0" << false << "Vetrnik-Radoměř 539 m n.m. -  12,0 °C";
    QTest::newRow("placeholder") << "Vetrnik-Dubina 514 m n.m."
                                 << "" << true << "Vetrnik-Dubina 514 m n.m. -  °C !!!";
}

void TestRules::trayTip()
{
    QFETCH(QString, title);
    QFETCH(QString, temperature);
    QFETCH(bool, stale);
    QFETCH(QString, tip);
    QCOMPARE(TrayTipText(title, temperature, stale), tip);
}

void TestRules::trayTipBound_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("stale");

    QTest::newRow("long title, fresh") << QString(200, QLatin1Char('x')) << false;
    QTest::newRow("long title, stale") << QString(200, QLatin1Char('x')) << true;
    // A cut falling inside a character outside the BMP must not leave half of it.
    QString emoji;
    for (int i = 0; i < 80; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x8C\xA7"); // U+1F327, two UTF-16 units
    QTest::newRow("surrogate pairs, stale") << emoji << true;
    QTest::newRow("surrogate pairs, fresh") << emoji << false;
}

void TestRules::trayTipBound()
{
    QFETCH(QString, title);
    QFETCH(bool, stale);

    const QString tip = TrayTipText(title, QStringLiteral("1,0"), stale);
    QVERIFY(tip.size() <= TrayTipMaxLength);
    QVERIFY(tip.size() >= TrayTipMaxLength - 1);
    // The stale mark survives the cut.
    QCOMPARE(tip.endsWith(QStringLiteral(" °C !!!")), stale);
    QVERIFY(tip.endsWith(QStringLiteral(" °C")) || stale);
    QVERIFY(tip.startsWith(title.left(40)));
    // Valid UTF-16 throughout.
    QCOMPARE(QString::fromUtf8(tip.toUtf8()), tip);
    QVERIFY(!tip.toUtf8().contains("\xEF\xBF\xBD"));
}

void TestRules::ownVersion_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");

    QTest::newRow("3.0") << 3 << 0 << "3,00";
    QTest::newRow("3.1") << 3 << 1 << "3,01";
    QTest::newRow("2.99") << 2 << 99 << "2,99";
    QTest::newRow("10.5") << 10 << 5 << "10,05";
    QTest::newRow("3.123 keeps all digits") << 3 << 123 << "3,123";
}

void TestRules::ownVersion()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    QCOMPARE(OwnVersionText(major, minor), text);
}

void TestRules::ownVersionOfThisBuild()
{
    // The project's version (3.0) as the version file would carry it; update with the version.
    QCOMPARE(OwnVersionText(), QStringLiteral("3,00"));
}

void TestRules::newerVersion_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<bool>("newer");

    QTest::newRow("3,00 < 3,01") << "3,00"
                                 << "3,01" << true;
    QTest::newRow("equal") << "3,00"
                           << "3,00" << false;
    QTest::newRow("older announced") << "3,00"
                                     << "2,99" << false;
    QTest::newRow("next major") << "3,00"
                                << "4,00" << true;
    QTest::newRow("numeric, not text order") << "3,09"
                                             << "3,1" << true;
    QTest::newRow("same number, other digits") << "3,10"
                                               << "3,1" << false;
    QTest::newRow("whole number") << "3,00"
                                  << "4" << true;
    QTest::newRow("line end kept") << "3,00"
                                   << "3,01\r" << true;
    QTest::newRow("blanks around") << "3,00"
                                   << " 3,01 " << true;
    QTest::newRow("empty line") << "3,00"
                                << "" << false;
    QTest::newRow("not a number") << "3,00"
                                  << "nová verze" << false;
    QTest::newRow("point instead of comma") << "3,00"
                                            << "3.01" << false;
    QTest::newRow("number then text") << "3,00"
                                      << "3,01 beta" << false;
    QTest::newRow("two commas") << "3,00"
                                << "3,0,1" << false;
    QTest::newRow("own version empty") << ""
                                       << "3,01" << false;
}

void TestRules::newerVersion()
{
    QFETCH(QString, own);
    QFETCH(QString, announced);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(own, announced), newer);
}

void TestRules::newerVersionInAnyLocale_data()
{
    QTest::addColumn<QLocale>("locale");

    QTest::newRow("C") << QLocale::c();
    QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::Czechia);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

// The version texts always carry a decimal comma; the machine's number format plays no part.
void TestRules::newerVersionInAnyLocale()
{
    QFETCH(QLocale, locale);
    const QLocale saved;
    QLocale::setDefault(locale);
    const bool newer = IsNewerVersion(QStringLiteral("3,00"), QStringLiteral("3,01"));
    const bool equal = IsNewerVersion(QStringLiteral("3,00"), QStringLiteral("3,00"));
    const bool older = IsNewerVersion(QStringLiteral("3,00"), QStringLiteral("2,99"));
    const bool point = IsNewerVersion(QStringLiteral("3,00"), QStringLiteral("3.01"));
    const bool grouped = IsNewerVersion(QStringLiteral("3,00"), QStringLiteral("1.003,5"));
    const QString own = OwnVersionText(3, 0);
    QLocale::setDefault(saved);

    QVERIFY(newer);
    QVERIFY(!equal);
    QVERIFY(!older);
    QVERIFY(!point);
    QVERIFY(!grouped);
    QCOMPARE(own, QStringLiteral("3,00"));
}

void TestRules::newVersionHint_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("hint");

    QTest::newRow("3,01") << "3,01"
                          << "Vetrnik v.3,01\nJe k dispozici nová verze programu.\n >> klikni <<";
    QTest::newRow("line end dropped") << "3,01\r"
                                      << "Vetrnik v.3,01\nJe k dispozici nová verze programu.\n >> klikni <<";
}

void TestRules::newVersionHint()
{
    QFETCH(QString, line);
    QFETCH(QString, hint);
    QCOMPARE(NewVersionHint(line), hint);
}

VETRNIK_TEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
