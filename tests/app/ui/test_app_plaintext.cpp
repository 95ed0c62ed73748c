// Text from the data server reaches the main window as the characters it holds: the feed's date in
// the staleness hints and the last-update hint, the times of the day's extremes in their hints, the
// records notes in the records box. Qt would otherwise take markup in them for rich text.
#include <QMessageBox>

#include "app/rules.h"
#include "bodyserver.h"
#include "observations/records.h"
#include "observations/trend.h"
#include "showntext.h"
#include "test_app_support.h"
#include "views/addresses.h"
#include "widgets/controls.h"
#include "testmain.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));

// The stand-in's feed line of station at moment, with the date and the times of the day's maximum
// and minimum replaced.
QByteArray FeedWith(int station, const QDateTime& moment, const QString& date, const QString& maxTime,
                    const QString& minTime)
{
    QList<QByteArray> fields = standin::FeedLine(station, moment).trimmed().split(' ');
    fields[0] = date.toUtf8();
    fields[27] = maxTime.toUtf8();
    fields[29] = minTime.toUtf8();
    return fields.join(' ') + "\r\n";
}
} // namespace

class TestAppPlainText : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void serverTextShownLiterally_data();
    void serverTextShownLiterally();
};

void TestAppPlainText::serverTextShownLiterally_data()
{
    QTest::addColumn<QString>("markup");
    QTest::newRow("image") << QStringLiteral("<img\tsrc=/dev/zero>");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("entity") << QStringLiteral("&lt;i&gt;");
}

void TestAppPlainText::serverTextShownLiterally()
{
    QFETCH(QString, markup);
    BodyServer data;
    QVERIFY(data.isListening());
    const QString date = markup;
    const QString maxTime = QStringLiteral("<u>14:10</u>");
    const QString minTime = markup + QStringLiteral("6:05");
    // Station 0 two hours old (stale), the others current; every one with markup in its texts.
    data.setBody(kFeedPaths[0], FeedWith(0, kNoon.addSecs(-2 * 3600), date, maxTime, minTime));
    for (int k = 1; k < 4; ++k)
        data.setBody(kFeedPaths[k], FeedWith(k, kNoon, date, maxTime, minTime));
    // Only the last column may hold a tab (the rest of the line is the maximum's note).
    const QString minNote =
        QString(markup).replace(QLatin1Char('\t'), QLatin1Char(' ')) + QStringLiteral(" 1987");
    const QString maxNote = QStringLiteral("<b>2017</b>\t") + markup;
    data.setBody(RecordsPath, "5.3.\t-18.4\t" + minNote.toUtf8() + "\t22.1\t" + maxNote.toUtf8() + "\r\n");

    ShellRig rig([&data](Settings& s) { s.setServerHost(Server::Data, data.url().toString()); });
    QVERIFY(rig.start());
    const MainWindow::Controls& c = rig.c();
    const QString time = QStringLiteral("10:00:00");
    const QString stale = StaleMessage(0, date, time);
    QVERIFY(stale.contains(markup));

    QVERIFY(!c.staleMark->isHidden());
    QCOMPARE(ShownHint(c.staleMark), QStringLiteral("\n") + stale);
    QCOMPARE(ShownHint(c.rows[0]), stale);
    QCOMPARE(c.lastUpdateLabel->text(), time);
    QCOMPARE(c.lastUpdateLabel->textFormat(), Qt::PlainText);
    QCOMPARE(ShownHint(c.lastUpdateLabel),
             QStringLiteral("Poslední aktualizace:\n") + date + QLatin1Char(' ') + time);
    QCOMPARE(ShownHint(c.maximumLabel), QStringLiteral("maximální teplota v\n") + maxTime);
    QCOMPARE(ShownHint(c.minimumLabel), QStringLiteral("minimální teplota v\n") + minTime);

    QTest::mouseClick(c.recordsLink, Qt::LeftButton);
    auto* box = rig.main->findChild<QMessageBox*>(QStringLiteral("recordsBox"));
    QVERIFY(box);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(box->text().contains(minNote));
    QVERIFY(box->text().contains(maxNote));
    box->close();
}

VETRNIK_TEST_MAIN(TestAppPlainText)
#include "test_app_plaintext.moc"
