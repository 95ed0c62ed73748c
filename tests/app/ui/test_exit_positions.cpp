// The exit writes the place and size of every window, but a window not opened in the run keeps
// what the settings file held: the user's arrangement survives runs that open only some windows.
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/mainwindow.h"
#include "app/ui/vetrnikapp.h"
#include "core/clock.h"
#include "standinrig.h"
#include "views/ui/viewsmodule.h"
#include "warnings/ui/warningsmodule.h"
#include "widgets/resources.h"
#include "testmain.h"

class TestExitPositions : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { InitVetrnikResources(); }
    void cleanup() { Clock::reset(); }
    void unopenedWindowsKeepTheirValues_data();
    void unopenedWindowsKeepTheirValues();
};

namespace {
// Every window's section with values unlike the defaults and unlike anything a hidden window has.
const QList<QPair<QString, QString>> kStored = {
    {"poziceG/x", "50"},     {"poziceG/y", "60"},    {"poziceG/w", "760"},      {"poziceG/h", "520"},
    {"poziceF/x", "70"},     {"poziceF/y", "80"},    {"poziceA/x", "90"},       {"poziceA/y", "95"},
    {"poziceV/x", "110"},    {"poziceV/y", "120"},   {"poziceR/Left", "130"},   {"poziceR/Top", "140"},
    {"poziceR/width", "170"}, {"poziceR/height", "150"}, {"poziceO/Left", "150"}, {"poziceO/Top", "160"},
    {"poziceO/width", "180"}, {"poziceO/height", "170"}, {"poziceM/Left", "33"},  {"poziceM/Top", "44"},
    {"poziceM/width", "700"}, {"poziceM/height", "500"},
};
} // namespace

void TestExitPositions::unopenedWindowsKeepTheirValues_data()
{
    QTest::addColumn<QByteArray>("opened"); // objectName of the one picture window opened, or ""
    QTest::addColumn<QString>("changedSection");
    QTest::newRow("none opened") << QByteArray() << QString();
    QTest::newRow("the map opened") << QByteArray("TForm10") << QStringLiteral("poziceM");
}

void TestExitPositions::unopenedWindowsKeepTheirValues()
{
    QFETCH(QByteArray, opened);
    QFETCH(QString, changedSection);
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    StandinRig rig;
    rig.requireStarted();
    {
        QSettings ini(rig.closeSettings(), QSettings::IniFormat);
        for (const auto& [key, value] : kStored)
            ini.setValue(key, value);
    }
    VetrnikApp app(rig.ini);
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    QVERIFY(started.wait(30000) || started.count() == 1);
    QTRY_VERIFY(!app.warnings()->isBusy());
    if (!opened.isEmpty()) {
        QWidget* window = app.views()->window(opened.constData());
        QVERIFY(window);
        app.views()->toggle(opened);
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(!app.views()->isBusy());
        window->move(301, 302);
    }
    QSignalSpy finished(&app, &VetrnikApp::finished);
    QVERIFY(app.mainWindow()->close());
    QCOMPARE(finished.count(), 1);

    QSettings after(rig.ini, QSettings::IniFormat);
    for (const auto& [key, value] : kStored) {
        if (!changedSection.isEmpty() && key.startsWith(changedSection + QLatin1Char('/')))
            continue;
        QCOMPARE(after.value(key).toString(), value);
    }
    if (!changedSection.isEmpty()) {
        // The opened window's place is what it was moved to.
        QCOMPARE(after.value(changedSection + QStringLiteral("/Left")).toString(), QStringLiteral("301"));
        QCOMPARE(after.value(changedSection + QStringLiteral("/Top")).toString(), QStringLiteral("302"));
    }
}

VETRNIK_TEST_MAIN(TestExitPositions)
#include "test_exit_positions.moc"
