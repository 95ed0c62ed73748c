/*
 * Checks the short notice text made from a read bulletin, with the time of day fixed so that what
 * counts as today, expired or still to come is the same on each run. The records of a row go into
 * a BulletinReadResult, BuildWarningsView makes a view of it, and WarningNoticeText takes the
 * result, the view and the same moment. One test compares whole sentences, one the replacing and
 * cutting of odd event names, and one measures the longest texts by counting. Rows share nothing
 * but the fixed time.
 */
#include <QTest>

#include "warnings/bulletin.h"
#include "warnings/warningnotice.h"
#include "testmain.h"

namespace {
// The rows are laid around this moment: 08:00 on the same day is already past, 18:00 is ahead and
// is written without a date, and 11.07. gets one.
const QDateTime kNow(QDate(2026, 7, 10), QTime(9, 30, 0));

// All four arguments are strings, so the compiler does not notice two of them swapped; keep the
// order event, severity, onset, expires.
WarningRecord Record(const QString& event, const QString& severity, const QString& onset,
                     const QString& expires)
{
    return WarningRecord{event, severity, onset, expires};
}

using Records = QList<WarningRecord>;
} // namespace

// QTest pairs each test slot with the slot of the same name plus _data; renaming one without the
// other leaves QFETCH without its columns.
class TestWarningNotice : public QObject
{
    Q_OBJECT
  private slots:
    void text_data();
    void text();
    void serverTextIsPlainAndBounded_data();
    void serverTextIsPlainAndBounded();
    void longestNoticesStayBounded_data();
    void longestNoticesStayBounded();
};

void TestWarningNotice::text_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("expected");
    // Ends in two blanks, the gap the bulletin's times have between date and hour, so that rows
    // append just the time.
    const QString today = QStringLiteral("10.07.2026  ");
    QTest::newRow("one severe storm ending today")
        << Records{Record("Silné bouřky", "Severe", today + "09:00:00", today + "18:00:00")}
        << "Silné bouřky – vysoký stupeň, do 18:00";
    // The Extreme record stands second of three, so neither the first nor the last place wins by
    // chance. Its end is on another day: "11.07.2026  06:00:00" becomes "11.7. 6:00", without
    // leading zeros.
    QTest::newRow("highest level wins over file order")
        << Records{Record("Vysoké teploty", "Moderate", today + "09:00:00", today + "20:00:00"),
                   Record("Trvalý déšť", "Extreme", today + "06:00:00", "11.07.2026  06:00:00"),
                   Record("Silné bouřky", "Severe", today + "09:00:00", today + "18:00:00")}
        << "Trvalý déšť – extrémní stupeň, do 11.7. 6:00";
    // "SEVERE" and "Severe" are one level, and the tie goes to the earlier record although the
    // later one lasts until 19:00.
    QTest::newRow("first of the same level")
        << Records{Record("Silné bouřky", "SEVERE", today + "09:00:00", today + "18:00:00"),
                   Record("Silný vítr", "Severe", today + "09:00:00", today + "19:00:00")}
        << "Silné bouřky – vysoký stupeň, do 18:00";
    QTest::newRow("an expired extreme is not listed")
        << Records{Record("Povodeň", "Extreme", "09.07.2026  09:00:00", today + "08:00:00"),
                   Record("Vysoké teploty", "Moderate", today + "09:00:00", today + "20:00:00")}
        << "Vysoké teploty – nízký stupeň, do 20:00";
    QTest::newRow("without an end") << Records{Record("Nebezpečí požárů", "Moderate", today + "09:00:00",
                                                      NoExpiryText)}
                                    << "Nebezpečí požárů – nízký stupeň, do odvolání";
    QTest::newRow("not begun yet") << Records{Record("Silné bouřky", "Severe", "11.07.2026  09:00:00",
                                                     "11.07.2026  21:00:00")}
                                   << "Silné bouřky – vysoký stupeň, od 11.7. 9:00 do 11.7. 21:00";
    QTest::newRow("unknown severity")
        << Records{Record("Povodňová bdělost", "Unknown", today + "09:00:00", today + "21:00:00")}
        << "Povodňová bdělost – neznámý stupeň, do 21:00";
    QTest::newRow("an end that does not convert is left out")
        << Records{Record("Silné bouřky", "Severe", today + "09:00:00", "zítra")}
        << "Silné bouřky – vysoký stupeň";
    QTest::newRow("minor only: nothing")
        << Records{Record("Mráz", "Minor", today + "09:00:00", today + "18:00:00")} << QString();
    QTest::newRow("no warning: nothing")
        << Records{Record("Žádná výstraha", "Minor", today + "09:00:00", NoExpiryText)} << QString();
    QTest::newRow("empty bulletin: nothing") << Records{} << QString();
}

void TestWarningNotice::text()
{
    QFETCH(Records, records);
    QFETCH(QString, expected);
    BulletinReadResult read;
    read.ok = true;
    read.issued = QStringLiteral("10.07.2026  09:00:00");
    read.records = records;
    const WarningsView view = BuildWarningsView(read, kNow);
    QCOMPARE(WarningNoticeText(read, view, kNow), expected);
}

void TestWarningNotice::serverTextIsPlainAndBounded_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("expected");
    // Each markup character is exchanged for one lookalike, so the name stays readable and its
    // length does not change.
    QTest::newRow("markup") << "<b>Bouřky</b> & <a href=x>klik</a>"
                            << "‹b›Bouřky‹/b› ＆ ‹a href=x›klik‹/a›";
    QTest::newRow("line breaks and tabs") << "Silné\n\tbouřky\r\n"
                                          << "Silné bouřky";
    // The control character inside the word turns into a blank, while the format character at the
    // end leaves nothing behind.
    QTest::newRow("control and format characters") << QStringLiteral("Bou\u0007řky\u202E") << "Bou řky";
    QTest::newRow("overlong") << QString(500, QLatin1Char('x')) << QString(89, QLatin1Char('x')) + "…";
    // A character outside the basic plane across the cut is left out whole, not split in half.
    QTest::newRow("overlong, a surrogate pair across the cut")
        << QString(88, QLatin1Char('x')) + QStringLiteral("\U0001F329") + QString(20, QLatin1Char('y'))
        << QString(88, QLatin1Char('x')) + "…";
}

void TestWarningNotice::serverTextIsPlainAndBounded()
{
    QFETCH(QString, event);
    QFETCH(QString, expected);
    BulletinReadResult read;
    read.records = {Record(event, "Severe", "10.07.2026  09:00:00", "10.07.2026  18:00:00")};
    const QString text = WarningNoticeText(read, BuildWarningsView(read, kNow), kNow);
    QCOMPARE(text, expected + QStringLiteral(" – vysoký stupeň, do 18:00"));
}

// The longest notices there can be: an event far over its bound at the highest level, a warning not
// begun yet that ends on another day, with the longest dates. The bounds are checked by counting,
// not against a written-out text: the event part at most 90 characters, ending in "…" when cut, the
// whole at most 160, and no character split in half.
void TestWarningNotice::longestNoticesStayBounded_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("onset");
    QTest::addColumn<QString>("expires");
    const QString x500(500, QLatin1Char('x'));
    QTest::newRow("long event, ends today") << x500 << "Severe" << "10.07.2026  09:00:00" << "10.07.2026  18:00:00";
    QTest::newRow("long event, longest dates")
        << x500 << "Extreme" << "30.12.2026  23:59:00" << "31.12.2026  23:59:00";
    QTest::newRow("long event, without an end") << x500 << "Unknown" << "30.12.2026  23:59:00" << NoExpiryText;
    // Each symbol takes two UTF-16 units. A plain cut after 89 units would keep 44 pairs and half
    // of the 45th, so one unit fewer may be kept.
    QTest::newRow("pairs of surrogates")
        << QStringLiteral("\U0001F329").repeated(300) << "Extreme"
        << "30.12.2026  23:59:00" << "31.12.2026  23:59:00";
    QTest::newRow("markup all along") << QString(250, QLatin1Char('<')) + QString(250, QLatin1Char('&')) << "Extreme"
                                      << "30.12.2026  23:59:00" << "31.12.2026  23:59:00";
    // 800 characters shrink to 399 once the blank runs are single blanks, which is still over 90,
    // so a cut is expected.
    QTest::newRow("blank runs all along") << QStringLiteral("a \t\n").repeated(200) << "Extreme"
                                          << "30.12.2026  23:59:00" << "31.12.2026  23:59:00";
    // This row and the next stand on both sides of the bound: 91 is cut, 90 stays whole.
    QTest::newRow("91 characters") << QString(91, QLatin1Char('x')) << "Extreme" << "30.12.2026  23:59:00"
                                   << "31.12.2026  23:59:00";
    QTest::newRow("exactly 90 characters") << QString(90, QLatin1Char('x')) << "Extreme" << "30.12.2026  23:59:00"
                                           << "31.12.2026  23:59:00";
}

void TestWarningNotice::longestNoticesStayBounded()
{
    QFETCH(QString, event);
    QFETCH(QString, severity);
    QFETCH(QString, onset);
    QFETCH(QString, expires);
    BulletinReadResult read;
    read.records = {Record(event, severity, onset, expires)};
    const QString text = WarningNoticeText(read, BuildWarningsView(read, kNow), kNow);
    // Sizes count UTF-16 units. With 90 for the event, " – extrémní stupeň, od 30.12. 23:59 do
    // 31.12. 23:59" adds 51, giving 141.
    QVERIFY2(text.size() <= 160, qPrintable(text));
    QVERIFY2(text.isValidUtf16(), qPrintable(text));
    // The first separator ends the event part; this holds because no event in the table contains
    // one.
    const qsizetype dash = text.indexOf(QStringLiteral(" – "));
    QVERIFY2(dash > 0, qPrintable(text));
    const QString eventPart = text.left(dash);
    QVERIFY2(eventPart.size() <= 90, qPrintable(eventPart));
    // Cut exactly when the event, with its blank runs made single blanks, is longer than 90.
    const bool overlong = event.simplified().size() > 90;
    QCOMPARE(eventPart.endsWith(QChar(0x2026)), overlong);
    if (!overlong)
        QCOMPARE(eventPart, event.simplified());
}

VETRNIK_TEST_GUILESS_MAIN(TestWarningNotice)
#include "test_warningnotice.moc"
