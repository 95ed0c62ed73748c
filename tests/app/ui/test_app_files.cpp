// Files the widget depends on and cannot use: a settings file that cannot be saved and a
// certificate file that cannot be read are each told once, in a box that blocks nothing.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/mainwindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "core/settings.h"
#include "standinrig.h"
#include "views/ui/viewsmodule.h"
#include "warnings/ui/warningsmodule.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));

struct FilesRig : StandinRig
{
    // The callback holds the path by reference, so it has to run before this constructor returns.
    // An empty path leaves the setting unwritten, which is what the "none set" row relies on.
    FilesRig(const QString& certificates = QString())
        : StandinRig([&certificates](Settings& s) {
              if (!certificates.isEmpty())
                  s.setExtraCertificatesFile(certificates);
          })
    {
        requireStarted();
        InitVetrnikResources();
        closeSettings();
    }
};

// Searches all descendants of the main window by object name. Hidden boxes are skipped, so one
// that was closed but not yet deleted does not count. The window keeps ownership of the boxes.
QList<QMessageBox*> notices(const VetrnikApp& app, const char* name)
{
    QList<QMessageBox*> shown;
    for (QMessageBox* box : app.mainWindow()->findChildren<QMessageBox*>(QString::fromLatin1(name))) {
        if (box->isVisible())
            shown.append(box);
    }
    return shown;
}
} // namespace

class TestAppFiles : public QObject
{
    Q_OBJECT
  private slots:
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void unsavableSettingsAreToldOnce();
    void unusableCertificatesAreTold_data();
    void unusableCertificatesAreTold();
    void absurdStoredSizesAreBounded();
    void exitSavesOnce();
};

void TestAppFiles::unsavableSettingsAreToldOnce()
{
    FilesRig rig;
    VetrnikApp app(rig.ini);
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    // wait() sees only emissions made while it runs. If start() already emitted the signal, the
    // wait times out and the count still lets the test pass.
    QVERIFY(started.wait(30000) || started.count() == 1);
    QVERIFY(notices(app, "settingsNotice").isEmpty());

    // The settings file is replaced by a folder while the widget runs.
    QVERIFY(QFile::remove(rig.ini));
    // A folder at this path makes opening it for writing fail even for a privileged user, whom
    // read-only permissions might not stop.
    QVERIFY(QDir().mkpath(rig.ini));
    app.settings()->setAlwaysOnTop(true);
    QTRY_COMPARE(notices(app, "settingsNotice").size(), 1);
    QMessageBox* box = notices(app, "settingsNotice").first();
    QVERIFY(box->text().contains(QDir::toNativeSeparators(rig.ini)));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->windowModality(), Qt::NonModal);
    // The exit's writes fail too, but the user has been told.
    app.shutdown();
    // Lets a second box that is still queued appear before the count is taken.
    QVERIFY(PostedEventsHandled(&app));
    QCOMPARE(notices(app, "settingsNotice").size(), 1);
    QVERIFY(QFileInfo(rig.ini).isDir());
}

void TestAppFiles::unusableCertificatesAreTold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("told");
    QTest::newRow("none set") << "none" << false;
    QTest::newRow("readable") << "ca" << false;
    QTest::newRow("missing file") << "missing" << true;
    QTest::newRow("a folder") << "folder" << true;
    QTest::newRow("not a certificate") << "garbage" << true;
}

void TestAppFiles::unusableCertificatesAreTold()
{
    QFETCH(QString, kind);
    QFETCH(bool, told);
    ScratchFolder pems;
    QString pem;
    if (kind == QLatin1String("missing")) {
        pem = pems.file(QStringLiteral("nowhere.pem"));
    } else if (kind == QLatin1String("folder")) {
        pem = pems.file(QStringLiteral("folder.pem"));
        QVERIFY(QDir().mkpath(pem));
    } else if (kind == QLatin1String("garbage") || kind == QLatin1String("ca")) {
        pem = pems.file(QStringLiteral("file.pem"));
        QFile f(pem);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("garbage")) {
            // The markers are well formed and the file opens, so only the content between them can
            // be refused.
            f.write("-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n");
        } else {
            // Started only to obtain a valid CA certificate, which is copied while this server
            // still exists.
            StandinServer tls;
            QVERIFY(tls.start(0, 0));
            QFile ca(tls.caCertificateFile());
            QVERIFY(ca.open(QIODevice::ReadOnly));
            f.write(ca.readAll());
        }
    }
    // The file written above is flushed and closed by now, as its QFile ended with the branch.
    // start() is not called in this test: constructing the app and running events must be enough
    // for the notice.
    FilesRig rig(pem);
    VetrnikApp app(rig.ini);
    if (told) {
        QTRY_COMPARE(notices(app, "certificatesNotice").size(), 1);
        QVERIFY(notices(app, "certificatesNotice").first()->text().contains(QDir::toNativeSeparators(pem)));
    } else {
        // Absence cannot be polled for, so pending events are handled before looking.
        QVERIFY(PostedEventsHandled(&app));
        QVERIFY(notices(app, "certificatesNotice").isEmpty());
    }
    // Never more than one.
    QVERIFY(PostedEventsHandled(&app));
    QCOMPARE(notices(app, "certificatesNotice").size(), told ? 1 : 0);
}

void TestAppFiles::absurdStoredSizesAreBounded()
{
    FilesRig rig;
    {
        Settings s(rig.ini);
        for (const GeometrySection* section : {&GeometrySections::Radar, &GeometrySections::Cloudiness,
                                               &GeometrySections::Map, &GeometrySections::Graphs})
            QVERIFY(s.setGeometry(*section, {40, 50, 32767, 32767}));
        // Both values fit a 32-bit int, but sums need not: 2000000000 + 2000000000 is beyond
        // 2147483647.
        QVERIFY(s.setPosition(GeometrySections::Main, 2000000000, -2000000000));
    }
    VetrnikApp app(rig.ini);
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    // Far off the screen, but where coordinates still add up (the W key brings windows back).
    QCOMPARE(app.mainWindow()->pos(), QPoint(MaxStoredCoordinate, -MaxStoredCoordinate));

    // Three toggles must leave four windows open: TForm11 is checked below without a toggle of its
    // own.
    app.views()->toggle("TForm9");
    app.views()->toggle("TForm10");
    app.views()->toggle("TForm3");
    const QSize screen = app.mainWindow()->screen()->availableVirtualGeometry().size();
    for (const char* name : {"TForm9", "TForm11", "TForm10", "TForm3"}) {
        QWidget* window = app.views()->window(name);
        QVERIFY2(window && window->isVisible(), name);
        // No larger than the screen, or the window's designed size where that is larger.
        QVERIFY2(window->width() <= qMax(screen.width(), 955), name);
        // On a desktop 1080 high the limit is 1080; on one 500 high it is 600.
        QVERIFY2(window->height() <= qMax(screen.height(), 600), name);
        QCOMPARE(window->pos(), QPoint(40, 50));
    }
    app.shutdown();
    // What is written back is what the windows had: the absurd sizes are gone for good.
    Settings after(rig.ini);
    for (const GeometrySection* section : {&GeometrySections::Radar, &GeometrySections::Map}) {
        const StoredGeometry g = after.geometry(*section);
        QVERIFY(g.width < 2000 && g.height < 2000);
    }
}

void TestAppFiles::exitSavesOnce()
{
    FilesRig rig;
    VetrnikApp app(rig.ini);
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    // A save made by warnings work still in progress would be counted together with the exit's.
    QTRY_VERIFY(!app.warnings()->isBusy());
    // Earlier saves are allowed, so only the difference counts: 3 before and 4 after gives 1.
    const int before = app.settings()->saveCount();
    app.shutdown();
    // Every section of the exit in one save, not one per key.
    QCOMPARE(app.settings()->saveCount() - before, 1);
    Settings after(rig.ini);
    QCOMPARE(after.geometry(GeometrySections::Radar).width > 0, true);
    QCOMPARE(after.readText(QStringLiteral("nastaveni"), QStringLiteral("ontop")), QStringLiteral("0"));
}

VETRNIK_TEST_MAIN(TestAppFiles)
#include "test_app_files.moc"
