// The meteograms' fetches without any window, against the stand-in on a loopback port: the run
// search probes its candidates in order and downloads the first that answers; a download ends with
// the decoded picture, with the decoder's message, or with nothing when it failed.
#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "standinrig.h"
#include "views/ui/meteogramfetch.h"
#include "testmain.h"

namespace {
constexpr int WaitMs = 20000;
const QString AladinData =
    QStringLiteral("/files/portal/docs/meteo/ov/aladin/results/public/meteogramy/data/");
const QString ForecastPicture =
    QStringLiteral("/place/Czech_Republic/South_Bohemia/Zdarná_Hora/meteogram.png");

struct Outcome
{
    QImage picture;
    QString decodeError;
};

// The picture at url as a plain GET gives it, decoded by QImage alone.
QImage directPicture(const QUrl& url)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(WaitMs))
        return QImage();
    return QImage::fromData(reply->readAll());
}
} // namespace

class TestMeteogramFetch : public QObject
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void searchDownloadsFirstAnsweringCandidate();
    void searchFindingNothing();
    void downloadOutcomes_data();
    void downloadOutcomes();

  private:
    // Runs the fetch started by start and gives what it ended with.
    std::optional<Outcome> run(const std::function<void(MeteogramFetch::Done)>& start);
    QUrl chmu(const QString& path) const { return rig->settings->serverUrl(Server::Chmu, Scheme::Http, path); }

    std::unique_ptr<StandinRig> rig;
    std::unique_ptr<WebAccess> web;
    std::unique_ptr<MeteogramFetch> fetch;
};

void TestMeteogramFetch::init()
{
    // 20:05 in winter: ALADIN's run 18 of the day is not published yet, run 12 is.
    Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(20, 5)));
    rig = std::make_unique<StandinRig>();
    QVERIFY(rig->started);
    web = std::make_unique<WebAccess>();
    fetch = std::make_unique<MeteogramFetch>(*web);
}

void TestMeteogramFetch::cleanup()
{
    fetch.reset();
    web.reset();
    rig.reset();
    Clock::reset();
}

std::optional<Outcome> TestMeteogramFetch::run(const std::function<void(MeteogramFetch::Done)>& start)
{
    std::optional<Outcome> outcome;
    int calls = 0;
    start([&](const QImage& picture, const QString& decodeError) {
        ++calls;
        outcome = Outcome{picture, decodeError};
    });
    if (!QTest::qWaitFor([&] { return calls > 0; }, WaitMs))
        return std::nullopt;
    // Once done has been called the fetch is over, and it is called once, also after whatever the
    // fetch had still posted has run.
    if (!PostedEventsHandled(this, WaitMs) || fetch->isRunning() || calls != 1)
        return std::nullopt;
    return outcome;
}

void TestMeteogramFetch::searchDownloadsFirstAnsweringCandidate()
{
    const QList<QUrl> candidates = {chmu(AladinData + "2026011518/483.png"), chmu(AladinData + "2026011512/483.png"),
                                    chmu(AladinData + "2026011506/483.png")};
    const auto outcome = run([&](MeteogramFetch::Done done) {
        fetch->search(candidates, QStringLiteral("Aladinmeteogram.png"), std::move(done));
        QVERIFY(fetch->isRunning());
    });
    QVERIFY(outcome);
    // The unpublished run is probed, the published one probed and downloaded; the third never asked.
    QCOMPARE(rig->server.requestLog(),
             (QStringList{AladinData + "2026011518/483.png", AladinData + "2026011512/483.png",
                          AladinData + "2026011512/483.png"}));
    QVERIFY(outcome->decodeError.isEmpty());
    const QImage expected = directPicture(candidates.at(1));
    QVERIFY(!expected.isNull());
    QCOMPARE(outcome->picture.size(), expected.size());
    QCOMPARE(outcome->picture.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
    // A picture that decoded leaves no file behind.
    QVERIFY(!QFile::exists(rig->scratch.file(QStringLiteral("Aladinmeteogram.png"))));
}

void TestMeteogramFetch::searchFindingNothing()
{
    StandinFault missing;
    missing.kind = StandinFault::Kind::Status;
    missing.status = 404;
    const QStringList paths = {AladinData + "2026011512/483.png", AladinData + "2026011506/483.png"};
    QList<QUrl> candidates;
    for (const QString& path : paths) {
        rig->server.setFault(path, missing);
        candidates.append(chmu(path));
    }
    const auto outcome = run([&](MeteogramFetch::Done done) {
        fetch->search(candidates, QStringLiteral("Aladinmeteogram.png"), std::move(done));
    });
    QVERIFY(outcome);
    QCOMPARE(rig->server.requestLog(), paths); // each probed once, in order, none downloaded
    QVERIFY(outcome->picture.isNull());
    QVERIFY(outcome->decodeError.isEmpty());

    // No candidates at all: nothing to ask, nothing found.
    rig->server.clearLog();
    const auto none = run([&](MeteogramFetch::Done done) {
        fetch->search({}, QStringLiteral("Aladinmeteogram.png"), std::move(done));
    });
    QVERIFY(none);
    QVERIFY(none->picture.isNull());
    QVERIFY(none->decodeError.isEmpty());
    QVERIFY(rig->server.requestLog().isEmpty());
}

void TestMeteogramFetch::downloadOutcomes_data()
{
    QTest::addColumn<int>("fault"); // StandinFault::Kind
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("decodeError");
    QTest::addColumn<bool>("fileKept"); // the downloaded file stays in the folder
    QTest::newRow("picture") << int(StandinFault::Kind::None) << true << false << false;
    QTest::newRow("garbage: decoder's message") << int(StandinFault::Kind::Garbage) << false << true << true;
    QTest::newRow("server error: nothing") << int(StandinFault::Kind::Status) << false << false << false;
    QTest::newRow("dropped: nothing") << int(StandinFault::Kind::Drop) << false << false << false;
}

void TestMeteogramFetch::downloadOutcomes()
{
    QFETCH(int, fault);
    QFETCH(bool, picture);
    QFETCH(bool, decodeError);
    QFETCH(bool, fileKept);
    StandinFault f;
    f.kind = StandinFault::Kind(fault);
    f.status = 500;
    rig->server.setFault(ForecastPicture, f);
    const QUrl url = rig->settings->serverUrl(Server::ForecastService, Scheme::Https, ForecastPicture);
    const auto outcome =
        run([&](MeteogramFetch::Done done) { fetch->download(url, QStringLiteral("meteogram.png"), std::move(done)); });
    QVERIFY(outcome);
    // Only the meteogram is asked for (a dropped connection is tried again by the network layer).
    const QStringList log = rig->server.requestLog();
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.count(ForecastPicture), log.size());
    QCOMPARE(!outcome->picture.isNull(), picture);
    QCOMPARE(!outcome->decodeError.isEmpty(), decodeError);
    QCOMPARE(QFile::exists(rig->scratch.file(QStringLiteral("meteogram.png"))), fileKept);
    if (picture) {
        rig->server.clearFaults();
        const QImage expected = directPicture(url);
        QVERIFY(!expected.isNull());
        QCOMPARE(outcome->picture.size(), expected.size());
    }
}

VETRNIK_TEST_MAIN(TestMeteogramFetch)
#include "test_meteogram_fetch.moc"
