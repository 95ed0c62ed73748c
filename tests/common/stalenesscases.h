#pragma once
// The 0.048-day staleness rule as a table shared by the tests of the time-of-day judgement and of
// the last-update label's text judgement: the PC's time of day, the feed's time text, and whether
// the feed counts as stale. Adds the columns "pcTime", "feedTime" and "stale" and their rows.
#include <QString>
#include <QTest>
#include <QTime>

inline void AddStalenessRows()
{
    QTest::addColumn<QTime>("pcTime");
    QTest::addColumn<QString>("feedTime");
    QTest::addColumn<bool>("stale");

    // 0.048 day is 4147.2 s: with the PC's milliseconds a whole-second feed time can lie exactly
    // that far away, where a plain difference of the two fractions may land on either side.
    QTest::newRow("exactly 0.048, feed earlier")
        << QTime(12, 0, 0, 200) << QStringLiteral("10:50:53") << true;
    QTest::newRow("exactly 0.048, feed later")
        << QTime(10, 50, 52, 800) << QStringLiteral("12:00:00") << true;
    QTest::newRow("exactly 0.048, early morning")
        << QTime(1, 0, 13, 800) << QStringLiteral("2:09:21") << true;
    QTest::newRow("exactly 0.048, noon") << QTime(12, 20, 25, 200) << QStringLiteral("11:11:18") << true;
    QTest::newRow("a millisecond less") << QTime(12, 0, 0, 199) << QStringLiteral("10:50:53") << false;
    QTest::newRow("0.0479") << QTime(12, 0, 0, 560) << QStringLiteral("10:51:02") << false; // 4138.56 s
    QTest::newRow("same time") << QTime(16, 3, 45) << QStringLiteral("16:03:45") << false;
    QTest::newRow("an hour old") << QTime(17, 3, 45) << QStringLiteral("16:03:45") << false;
    QTest::newRow("70 minutes old") << QTime(17, 13, 45) << QStringLiteral("16:03:45") << true;
    // 69.12 minutes = 69 min 7.2 s: 69 min 7 s is current, 69 min 8 s stale.
    QTest::newRow("69:07 later") << QTime(11, 9, 7) << QStringLiteral("10:00:00") << false;
    QTest::newRow("69:08 later") << QTime(11, 9, 8) << QStringLiteral("10:00:00") << true;
    QTest::newRow("69:07 earlier") << QTime(10, 0, 0) << QStringLiteral("11:09:07") << false;
    QTest::newRow("69:08 earlier") << QTime(10, 0, 0) << QStringLiteral("11:09:08") << true;
    // Times of day only: 23:58 against 0:03 is most of a day apart.
    QTest::newRow("across midnight") << QTime(0, 3, 0) << QStringLiteral("23:58:00") << true;
    QTest::newRow("23:55 judged at 00:10") << QTime(0, 10, 0) << QStringLiteral("23:55:00") << true;
}
