#include <QTest>

#include "warnings/bulletin.h"
#include "warnings/warningnotice.h"

namespace {
const QDateTime kNow(QDate(2026, 7, 10), QTime(9, 30, 0));

WarningRecord Record(const QString& event, const QString& severity, const QString& onset,
                     const QString& expires)
{
    return WarningRecord{event, severity, onset, expires};
}

using Records = QList<WarningRecord>;
} // namespace

class TestWarningNotice : public QObject
{
    Q_OBJECT
  private slots:
    void text_data();
    void text();
    void serverTextIsPlainAndBounded_data();
    void serverTextIsPlainAndBounded();
};

void TestWarningNotice::text_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("expected");
    const QString today = QStringLiteral("10.07.2026  ");
    QTest::newRow("one severe storm ending today")
        << Records{Record("Silné bouřky", "Severe", today + "09:00:00", today + "18:00:00")}
        << "Silné bouřky – vysoký stupeň, do 18:00";
    QTest::newRow("highest level wins over file order")
        << Records{Record("Vysoké teploty", "Moderate", today + "09:00:00", today + "20:00:00"),
                   Record("Trvalý déšť", "Extreme", today + "06:00:00", "11.07.2026  06:00:00"),
                   Record("Silné bouřky", "Severe", today + "09:00:00", today + "18:00:00")}
        << "Trvalý déšť – extrémní stupeň, do 11.7. 6:00";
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
    QTest::newRow("markup") << "<b>Bouřky</b> & <a href=x>klik</a>"
                            << "‹b›Bouřky‹/b› ＆ ‹a href=x›klik‹/a›";
    QTest::newRow("line breaks and tabs") << "Silné\n\tbouřky\r\n"
                                          << "Silné bouřky";
    QTest::newRow("control and format characters") << QStringLiteral("Bou\u0007řky\u202E") << "Bou řky";
    QTest::newRow("overlong") << QString(500, QLatin1Char('x')) << QString(89, QLatin1Char('x')) + "…";
}

void TestWarningNotice::serverTextIsPlainAndBounded()
{
    QFETCH(QString, event);
    QFETCH(QString, expected);
    BulletinReadResult read;
    read.records = {Record(event, "Severe", "10.07.2026  09:00:00", "10.07.2026  18:00:00")};
    const QString text = WarningNoticeText(read, BuildWarningsView(read, kNow), kNow);
    QCOMPARE(text, expected + QStringLiteral(" – vysoký stupeň, do 18:00"));
    QVERIFY(text.size() <= WarningNoticeMaxLength);
}

QTEST_GUILESS_MAIN(TestWarningNotice)
#include "test_warningnotice.moc"
