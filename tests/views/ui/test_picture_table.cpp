// A picture window that exists only in this test's table: one row and its address rule, and the
// views module opens it, fetches into it, refreshes it on its own timer, opens its page and stores
// its place and size, with no other code. Against the stand-in on a loopback port.
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/clock.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "standinrig.h"
#include "views/picturewindows.h"
#include "views/ui/viewsmodule.h"
#include "views/ui/viewwindows.h"
#include "widgets/imageview.h"
#include "testmain.h"

namespace {
constexpr int WaitMs = 20000;
// The graph server's humidity week of the station ("/t" + code + "vlhkost.png"), a PNG on the stand-in.
const QString Station0Picture = QStringLiteral("/tZHvlhkost.png");
const QString Station1Picture = QStringLiteral("/tOVvlhkost.png");

PictureWindowRow testRow()
{
    PictureWindowRow row;
    row.objectName = "TFormTest";
    row.name = "test";
    row.caption = QStringLiteral("ZKOUŠKA");
    row.section = {"poziceT", true, true, 333, 222};
    row.localFile = QStringLiteral("zkouska.png");
    row.server = Server::Data;
    row.scheme = Scheme::Http;
    row.path = [](const PictureRequest& q) {
        return QStringLiteral("/t") + (q.station == 0 ? QStringLiteral("ZH") : QStringLiteral("OV")) +
               QStringLiteral("vlhkost.png");
    };
    row.pageServer = Server::Data;
    row.pageScheme = Scheme::Http;
    row.page = [](const PictureRequest&) { return QStringLiteral("/zkouska.htm"); };
    row.link = "testClicked()";
    row.timer = "TimerTest";
    row.refreshMs = 120000;
    row.exit = PictureWindowRow::ExitWrite::Last;
    return row;
}

class UrlCatcher : public QObject
{
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void open(const QUrl& url) { urls.append(url); }
};

struct Env : StandinRig
{
    WebAccess web;
    int station = 0;
    std::unique_ptr<ViewsModule> module;

    void make()
    {
        ViewsModule::Hooks hooks;
        hooks.selectedStation = [this] { return station; };
        module = std::make_unique<ViewsModule>(web, *settings, hooks, QList<PictureWindowRow>{testRow()});
    }
    Env() { make(); }
    ~Env() { module.reset(); }

    QWidget* window() const { return module->window("TFormTest"); }
    ImageView* image() const { return window()->findChild<ImageView*>(QStringLiteral("Image1")); }
    QTimer* timer() const { return module->timer("TimerTest"); }
};
} // namespace

class TestPictureTable : public QObject
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void onlyTheTablesWindows();
    void everyRowMakesItsWindow_data();
    void everyRowMakesItsWindow();
    void opensFetchesAndStores_data();
    void opensFetchesAndStores();
    void timerRefetchesWhileOpen();
    void pageLinkAndMainWindowLink();
    void exitWritesTheUnopenedWindow();

  private:
    std::unique_ptr<Env> env;
    UrlCatcher catcher;
};

void TestPictureTable::init()
{
    Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(9, 36)));
    env = std::make_unique<Env>();
    QVERIFY(env->started);
}

void TestPictureTable::cleanup()
{
    env.reset();
    Clock::reset();
}

void TestPictureTable::onlyTheTablesWindows()
{
    QCOMPARE(env->module->rows().size(), 1);
    QWidget* w = env->window();
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("ZKOUŠKA"));
    QVERIFY(env->image());
    // None of the widget's own picture windows: the table given is the whole list.
    for (const char* other : {"TForm3", "TForm6", "TForm9", "TForm10", "TForm11", "TfrmAladin"})
        QVERIFY2(!env->module->window(other), other);
    QVERIFY(env->module->window("TForm4")); // the help window is no row
    QVERIFY(env->server.requestLog().isEmpty());
}

void TestPictureTable::everyRowMakesItsWindow_data()
{
    QTest::addColumn<int>("row");
    const QList<PictureWindowRow>& rows = PictureWindowRows();
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows.at(i).name.constData()) << i;
    QTest::newRow("test") << -1;
}

// Each row's window, whether of its own class or made from the row's look, carries the row's
// name and caption and has the picture control the module fetches into.
void TestPictureTable::everyRowMakesItsWindow()
{
    QFETCH(int, row);
    const PictureWindowRow entry = row < 0 ? testRow() : PictureWindowRows().at(row);
    const std::unique_ptr<ViewWindow> window = MakePictureWindow(entry);
    QCOMPARE(window->objectName().toLatin1(), entry.objectName);
    QCOMPARE(window->windowTitle(), entry.caption);
    QVERIFY(!window->isVisible());
    ImageView* picture = PictureOf(window.get());
    QVERIFY(picture);
    QCOMPARE(picture, window->findChild<ImageView*>(QStringLiteral("Image1")));
    // A picture with a page is reached with the keyboard too; one without is no link.
    QCOMPARE(picture->focusPolicy() != Qt::NoFocus, bool(entry.page));
}

void TestPictureTable::opensFetchesAndStores_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("picture");
    QTest::newRow("toggle, station 0") << false << 0 << Station0Picture;
    QTest::newRow("close box, station 1") << true << 1 << Station1Picture;
}

void TestPictureTable::opensFetchesAndStores()
{
    QFETCH(bool, closeBox);
    QFETCH(int, station);
    QFETCH(QString, picture);
    env->station = station;
    QWidget* w = env->window();
    env->module->toggle("TFormTest");
    QVERIFY(w->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    // First opening: at the origin with the section's default outer size.
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(w->frameGeometry().size(), QSize(333, 222));
    QCOMPARE(env->server.requestLog(), QStringList{picture});
    QVERIFY(env->image()->hasPicture());
    QVERIFY(!QFile::exists(env->scratch.file(QStringLiteral("zkouska.png"))));

    w->move(123, 77);
    w->resize(301, 211);
    const QSize outer = w->frameGeometry().size();
    if (closeBox)
        QVERIFY(w->close());
    else
        env->module->toggle("TFormTest");
    QVERIFY(!w->isVisible());
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("Left"), -1), 123);
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("Top"), -1), 77);
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("width"), -1), outer.width());
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("height"), -1), outer.height());

    // Moved while hidden: the next opening puts it back where it was written.
    w->move(400, 300);
    env->server.clearLog();
    env->module->toggle("TFormTest");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(123, 77));
    QCOMPARE(w->frameGeometry().size(), outer);
    QCOMPARE(env->server.requestLog(), QStringList{picture});
}

void TestPictureTable::timerRefetchesWhileOpen()
{
    QTimer* timer = env->timer();
    QVERIFY(timer); // the row names a timer the module was not given: the module's own
    QCOMPARE(timer->interval(), 120000);
    QVERIFY(!timer->isActive());
    env->module->toggle("TFormTest");
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    env->server.clearLog();
    env->station = 1;
    QMetaObject::invokeMethod(timer, "timeout");
    QTRY_VERIFY_WITH_TIMEOUT(!env->module->isBusy(), WaitMs);
    QCOMPARE(env->server.requestLog(), QStringList{Station1Picture});
    env->module->toggle("TFormTest");
    QVERIFY(!timer->isActive());
}

void TestPictureTable::pageLinkAndMainWindowLink()
{
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    // The row's link toggles it; a link no row has toggles nothing.
    QVERIFY(!env->module->toggleLink("radarClicked()"));
    QVERIFY(!env->window()->isVisible());
    QVERIFY(env->module->toggleLink("testClicked()"));
    QVERIFY(env->window()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(env->image()->hasPicture(), WaitMs);
    QTest::mouseClick(env->image(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first(), QUrl(env->server.httpUrl().toString() + QStringLiteral("/zkouska.htm")));
    QVERIFY(env->module->toggleLink("testClicked()"));
    QVERIFY(!env->window()->isVisible());
}

void TestPictureTable::exitWritesTheUnopenedWindow()
{
    env->module->savePositionsOnExit();
    // Written last, after the other modules' windows: nothing yet.
    QVERIFY(env->settings->readText(QStringLiteral("poziceT"), QStringLiteral("Left")).isEmpty());
    env->module->runHideStepsOnExit();
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("Left"), -1), 0);
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("Top"), -1), 0);
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("width"), -1), 333);
    QCOMPARE(env->settings->readInt(QStringLiteral("poziceT"), QStringLiteral("height"), -1), 222);
}

VETRNIK_TEST_MAIN(TestPictureTable)
#include "test_picture_table.moc"
