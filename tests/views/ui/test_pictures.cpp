// What a picture may cost to decode (frame count times canvas, canvas sides, frames), checked before
// the picture reaches a view; decoding on a pool thread; and text shown as plain text. Pictures are
// made here (a GIF frame bomb is a few bytes per frame on a huge logical screen) and served from a
// loopback server.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "bodyserver.h"
#include "gifwriter.h"
#include "net/webaccess.h"
#include "showntext.h"
#include "testsupport.h"
#include "views/ui/picturefetch.h"
#include "widgets/controls.h"
#include "widgets/imageview.h"
#include "widgets/picturedecode.h"
#include "widgets/plaintext.h"
#include "testmain.h"

namespace {
constexpr int WaitMs = 20000;

void appendLe16(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// An animated GIF of `frames` frames of frameWidth x frameHeight at the top-left corner of a
// screenWidth x screenHeight logical screen. Each frame costs about 25 bytes in the file, however
// large the screen that every decoded frame fills.
QByteArray SparseGif(int screenWidth, int screenHeight, int frames, int frameWidth = 1, int frameHeight = 1)
{
    QByteArray gif("GIF89a");
    appendLe16(gif, screenWidth);
    appendLe16(gif, screenHeight);
    gif.append(char(0x80)); // global colour table of two entries
    gif.append(char(0));
    gif.append(char(0));
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop forever
    const QByteArray pixels(frameWidth * frameHeight, char(1));
    const QByteArray lzw = standin::GifLzwBlock(pixels, 2);
    for (int i = 0; i < frames; ++i) {
        gif.append("\x21\xf9\x04\x00\x02\x00\x00\x00", 8); // 20 ms a frame
        gif.append(char(0x2c));
        appendLe16(gif, 0);
        appendLe16(gif, 0);
        appendLe16(gif, frameWidth);
        appendLe16(gif, frameHeight);
        gif.append(char(0));
        gif.append(lzw);
    }
    gif.append(char(0x3b));
    return gif;
}

QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

QByteArray SmallAnimation()
{
    QList<QImage> frames;
    for (int i = 0; i < 24; ++i) {
        QImage frame(160, 120, QImage::Format_RGB32);
        frame.fill(QColor(i * 10, 80, 160));
        frames << frame;
    }
    return standin::EncodeGif(frames, 40);
}
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

  private slots:
    void decodeWithinBounds_data();
    void decodeWithinBounds();
    void bombIsMeasuredFromItsHeader();

    void overBoundPictureKeepsPreviousPicture_data();
    void overBoundPictureKeepsPreviousPicture();
    void decodingWaitsForAPoolThread();

    void hintsShowServerTextLiterally_data();
    void hintsShowServerTextLiterally();
    void labelsAndBoxesArePlainText_data();
    void labelsAndBoxesArePlainText();
};

// --- the bound -------------------------------------------------------------------------------------

void TestPictures::decodeWithinBounds_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QSize>("size"); // of the decoded (first) image when ok

    const QByteArray bomb = SparseGif(4000, 4000, 3000);
    QTest::newRow("frame bomb: 3000 frames on 4000 x 4000") << bomb << QByteArray("gif") << false << QSize();
    QTest::newRow("frame bomb cut short")
        << bomb.left(bomb.size() / 2) << QByteArray("gif") << false << QSize();
    QTest::newRow("one tiny frame on the largest screen")
        << SparseGif(65535, 65535, 1) << QByteArray("gif") << false << QSize();
    QTest::newRow("screen one pixel wider than the bound")
        << SparseGif(4097, 16, 1) << QByteArray("gif") << false << QSize();
    QTest::newRow("frame reaching past a small screen")
        << SparseGif(16, 16, 1, 4200, 1) << QByteArray("gif") << false << QSize();
    QTest::newRow("17 frames of 1000 x 1000")
        << SparseGif(1000, 1000, 17) << QByteArray("gif") << false << QSize();
    QTest::newRow("501 frames of 8 x 8") << SparseGif(8, 8, 501) << QByteArray("gif") << false << QSize();
    // The decoder reads an empty graphic control block and then a terminator: the frames behind it
    // are decoded and must be counted.
    QByteArray hidden = SparseGif(8, 8, 1);
    hidden.chop(1);
    hidden += QByteArray("\x21\xf9\x00\x00", 4) + SparseGif(8, 8, 600).mid(38);
    QTest::newRow("600 frames behind an empty control block")
        << hidden << QByteArray("gif") << false << QSize();
    QTest::newRow("16 frames of 1000 x 1000")
        << SparseGif(1000, 1000, 16) << QByteArray("gif") << true << QSize(1000, 1000);
    QTest::newRow("radar-sized animation")
        << SmallAnimation() << QByteArray("gif") << true << QSize(160, 120);
    QTest::newRow("png of 4097 x 1") << Png(4097, 1) << QByteArray("png") << false << QSize();
    QTest::newRow("png of 800 x 980") << Png(800, 980) << QByteArray("png") << true << QSize(800, 980);
    QTest::newRow("gif bytes read as png") << SmallAnimation() << QByteArray("png") << false << QSize();
    QTest::newRow("garbage gif") << QByteArray(5000, 'x') << QByteArray("gif") << false << QSize();
    QTest::newRow("empty png") << QByteArray() << QByteArray("png") << false << QSize();
}

void TestPictures::decodeWithinBounds()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, format);
    QFETCH(bool, ok);
    QFETCH(QSize, size);
    const DecodedPicture picture = DecodePicture(data, format);
    QCOMPARE(picture.ok(), ok);
    if (!ok) {
        QVERIFY(picture.image.isNull());
        QVERIFY(!picture.isAnimation());
        QVERIFY(!picture.error.isEmpty());
        return;
    }
    QCOMPARE(picture.image.size(), size);
    QCOMPARE(picture.isAnimation(), format == "gif");
    if (picture.isAnimation()) {
        // What the view will play keeps to the size that was checked.
        const std::unique_ptr<QMovie> movie = MakeMovie(picture.animation);
        QVERIFY(movie);
        QVERIFY(movie->jumpToFrame(0));
        QCOMPARE(movie->currentImage().size(), size);
    }
}

void TestPictures::bombIsMeasuredFromItsHeader()
{
    const QByteArray bomb = SparseGif(4000, 3000, 3000);
    QVERIFY(bomb.size() < 100 * 1024); // small on the wire
    QString error;
    const std::optional<PictureCost> cost = MeasurePicture(bomb, "gif", &error);
    QVERIFY2(cost, qPrintable(error));
    QCOMPARE(cost->frames, 3000);
    QCOMPARE(cost->canvas, QSize(4000, 3000));
    QCOMPARE(cost->pixels, qint64(4000) * 3000 * 3000);
    QVERIFY(!CheckPictureCost(*cost, PictureBounds()).isEmpty());

    PictureBounds loose;
    loose.maxPixels = cost->pixels;
    loose.maxFrames = 3000;
    QCOMPARE(CheckPictureCost(*cost, loose), QString());
}

// --- fetching ----------------------------------------------------------------------------------------

void TestPictures::overBoundPictureKeepsPreviousPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("radar frame bomb") << "rad.gif" << SparseGif(4000, 4000, 3000);
    QTest::newRow("map over the side bound") << "mapa.png" << Png(5000, 2);
}

void TestPictures::overBoundPictureKeepsPreviousPicture()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, body);
    ScratchFolder scratch;
    BodyServer server;
    QVERIFY(server.isListening());
    server.setBody(QStringLiteral("/hostile"), body);
    server.setBody(QStringLiteral("/good"),
                   file.endsWith(QLatin1String(".gif")) ? SmallAnimation() : Png(40, 30));
    WebAccess web;
    ImageView view(ImageView::Mode::ScaledToFit);
    QImage before(20, 10, QImage::Format_RGB32);
    before.fill(Qt::red);
    view.setImage(before);
    PictureFetcher fetcher(web, file, &view);

    QSignalSpy finished(&fetcher, &PictureFetcher::finished);
    fetcher.FetchIntoImage(server.url().resolved(QUrl(QStringLiteral("/hostile"))));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, WaitMs);
    QCOMPARE(finished.at(0).at(1).toBool(), false);
    QCOMPARE(view.movie(), nullptr);
    QCOMPARE(view.currentImage().cacheKey(), before.cacheKey());
    QVERIFY(QFile::exists(scratch.file(file))); // like a picture that does not decode

    fetcher.FetchIntoImage(server.url().resolved(QUrl(QStringLiteral("/good"))));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, WaitMs);
    QCOMPARE(finished.at(1).at(1).toBool(), true);
    QVERIFY(view.currentImage().cacheKey() != before.cacheKey());
    QCOMPARE(view.movie() != nullptr, file.endsWith(QLatin1String(".gif")));
    QVERIFY(!QFile::exists(scratch.file(file)));
}

void TestPictures::decodingWaitsForAPoolThread()
{
    // With every pool thread held, the download ends but the picture is not decoded: the decoding is
    // not done on this thread. Once a pool thread is free, it is decoded and shown.
    ScratchFolder scratch;
    BodyServer server;
    server.setBody(QStringLiteral("/map.png"), Png(300, 200));
    WebAccess web;
    ImageView view(ImageView::Mode::ScaledToFit);
    PictureFetcher fetcher(web, QStringLiteral("mapa.png"), &view);

    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore hold;
    QSemaphore held;
    QFuture<void> blocker = QtConcurrent::run([&] {
        held.release();
        hold.acquire();
    });
    held.acquire();

    QSignalSpy finished(&fetcher, &PictureFetcher::finished);
    fetcher.FetchIntoImage(server.url().resolved(QUrl(QStringLiteral("/map.png"))));
    // The downloaded file appears; a decode on this thread would have ended the fetch instead.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(scratch.file(QStringLiteral("mapa.png"))) || !finished.isEmpty(),
                             WaitMs);
    // The event loop runs on meanwhile: another download through the same access comes and goes,
    // while the picture still waits for its decoding.
    server.setBody(QStringLiteral("/other.txt"), QByteArray("other"));
    bool otherDone = false;
    web.DownloadToFile(server.url().resolved(QUrl(QStringLiteral("/other.txt"))),
                       scratch.file(QStringLiteral("other.txt")), this, [&](bool) { otherDone = true; });
    QTRY_VERIFY_WITH_TIMEOUT(otherDone, WaitMs);
    const int finishedWhileHeld = finished.count();
    const bool shownWhileHeld = view.hasPicture();
    hold.release();
    blocker.waitForFinished();
    pool->setMaxThreadCount(threads);

    QCOMPARE(finishedWhileHeld, 0);
    QVERIFY(!shownWhileHeld);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, WaitMs);
    QCOMPARE(finished.at(0).at(1).toBool(), true);
    QCOMPARE(view.pictureSize(), QSize(300, 200));
}

// --- plain text ----------------------------------------------------------------------------------------

void TestPictures::hintsShowServerTextLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("image tag") << QStringLiteral("<img src=/dev/zero>");
    QTest::newRow("bold tag") << QStringLiteral("<b>x</b>");
    QTest::newRow("tag after a line break")
        << QStringLiteral("\nZdarná Hora: neaktuální data - <b>x</b> 12:00:00");
    QTest::newRow("entity") << QStringLiteral("a &lt;b&gt; &amp; c");
    QTest::newRow("two lines of markup") << QStringLiteral("<i>one</i>\n  <u>two</u>  ");
    QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE html><p>x</p>");
    QTest::newRow("plain") << QStringLiteral("Poslední aktualizace:\n19/08/09 16:03:45");
}

void TestPictures::hintsShowServerTextLiterally()
{
    QFETCH(QString, text);
    QWidget w;
    SetHint(&w, text);
    QCOMPARE(ShownHint(&w), text);
    if (!Qt::mightBeRichText(text))
        QCOMPARE(w.toolTip(), text); // nothing to protect: left as it is
}

void TestPictures::labelsAndBoxesArePlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("image tag") << QStringLiteral("Vydaná: <img src=/dev/zero>");
    QTest::newRow("bold tag") << QStringLiteral("<b>x</b>");
}

void TestPictures::labelsAndBoxesArePlainText()
{
    QFETCH(QString, text);
    QLabel label;
    ShowPlainText(&label, text);
    QCOMPARE(label.text(), text);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QMessageBox box;
    ShowPlainText(&box, text);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.textFormat(), Qt::PlainText);
}

VETRNIK_TEST_MAIN(TestPictures)
#include "test_pictures.moc"
