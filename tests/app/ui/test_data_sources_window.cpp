// The data-sources window: the four hosts from the settings file, a try that answers plainly and
// never blocks, and a save that checks every host before it writes anything.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/appshell.h"
#include "app/ui/datasourceswindow.h"
#include "app/ui/settingswindow.h"
#include "app/ui/vetrnikapp.h"
#include "net/webaccess.h"
#include "refusingport.h"
#include "standinrig.h"
#include "testmain.h"

namespace {
template <typename T> T* child(QWidget& w, const QString& name)
{
    return w.findChild<T*>(name);
}
} // namespace

class TestDataSourcesWindow : public QObject
{
    Q_OBJECT
  private slots:
    void showsTheHostsOfTheFile();
    void tryAnswersPlainly_data();
    void tryAnswersPlainly();
    void saveChecksEveryHostFirst();
    void openedFromTheSettingsWindow();
};

void TestDataSourcesWindow::showsTheHostsOfTheFile()
{
    StandinRig rig;
    rig.requireStarted();
    WebAccess web;
    DataSourcesWindow window(*rig.settings, web);
    for (const char* key : {"data", "chmi", "mapa", "predpoved"})
        QCOMPARE(child<QLineEdit>(window, QStringLiteral("host_") + QLatin1String(key))->text(),
                 rig.server.httpUrl().toString());
}

void TestDataSourcesWindow::tryAnswersPlainly_data()
{
    QTest::addColumn<QString>("host"); // "<standin>": the stand-in's address
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("status");
    QTest::newRow("the stand-in") << "<standin>" << true << "Server odpovídá";
    QTest::newRow("a closed port") << "<closed>" << false << "Server neodpovídá.";
    QTest::newRow("not a host") << "http://a b" << false << "mezery";
}

void TestDataSourcesWindow::tryAnswersPlainly()
{
    QFETCH(QString, host);
    QFETCH(bool, answered);
    QFETCH(QString, status);
    StandinRig rig;
    rig.requireStarted();
    RefusingPort closed;
    if (host == QLatin1String("<standin>"))
        host = rig.server.httpUrl().toString();
    else if (host == QLatin1String("<closed>"))
        host = QStringLiteral("127.0.0.1:%1").arg(closed.port());
    WebAccess web;
    DataSourcesWindow window(*rig.settings, web);
    QSignalSpy finished(&window, &DataSourcesWindow::trialFinished);
    child<QLineEdit>(window, QStringLiteral("host_mapa"))->setText(host);
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("try_mapa")), Qt::LeftButton);
    QVERIFY(finished.count() == 1 || finished.wait(30000));
    QCOMPARE(finished.first().at(0).toInt(), 2);
    QCOMPARE(finished.first().at(1).toBool(), answered);
    QVERIFY2(child<QLabel>(window, QStringLiteral("status_mapa"))->text().contains(status),
             qPrintable(child<QLabel>(window, QStringLiteral("status_mapa"))->text()));
    // What the user typed stays, and a try writes nothing.
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("host_mapa"))->text(), host);
    QCOMPARE(rig.settings->serverHost(Server::MapPortal), rig.server.httpUrl().toString());
}

void TestDataSourcesWindow::saveChecksEveryHostFirst()
{
    StandinRig rig;
    rig.requireStarted();
    WebAccess web;
    DataSourcesWindow window(*rig.settings, web);
    QSignalSpy saved(&window, &DataSourcesWindow::serversChanged);
    auto* data = child<QLineEdit>(window, QStringLiteral("host_data"));
    auto* chmi = child<QLineEdit>(window, QStringLiteral("host_chmi"));
    data->setText(QStringLiteral("meteo.example.cz:8080"));
    chmi->setText(QStringLiteral("ftp://chmi.example.cz"));
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("save")), Qt::LeftButton);
    // One bad host: nothing written, the typed text kept, the bad row marked.
    QCOMPARE(saved.count(), 0);
    QCOMPARE(Settings(rig.ini).serverHost(Server::Data), rig.server.httpUrl().toString());
    QCOMPARE(data->text(), QStringLiteral("meteo.example.cz:8080"));
    QCOMPARE(chmi->text(), QStringLiteral("ftp://chmi.example.cz"));
    QVERIFY(child<QLabel>(window, QStringLiteral("status_chmi"))->text().contains(QStringLiteral("http a https")));
    QVERIFY(child<QLabel>(window, QStringLiteral("status_data"))->text().isEmpty());

    // Mended: both written, the others left as they were.
    chmi->setText(QStringLiteral("https://chmi.example.cz"));
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("save")), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(Settings(rig.ini).serverHost(Server::Data), QStringLiteral("meteo.example.cz:8080"));
    QCOMPARE(Settings(rig.ini).serverHost(Server::Chmu), QStringLiteral("https://chmi.example.cz"));
    QCOMPARE(Settings(rig.ini).serverHost(Server::MapPortal), rig.server.httpUrl().toString());
}

// "Zdroje dat…" in the settings window opens it, beside "Vlastní stanice…" in the same row.
void TestDataSourcesWindow::openedFromTheSettingsWindow()
{
    StandinRig rig;
    rig.requireStarted();
    VetrnikApp app(rig.closeSettings());
    SettingsWindow* settings = app.settingsWindow();
    settings->show();
    auto* button = settings->findChild<QPushButton*>(QStringLiteral("dataSourcesButton"));
    auto* own = settings->findChild<QPushButton*>(QStringLiteral("ownStationsButton"));
    QVERIFY(button && own);
    QCOMPARE(button->text(), QStringLiteral("Zdroje dat…"));
    QCOMPARE(button->y(), own->y());
    QVERIFY(!button->geometry().intersects(own->geometry()));
    QVERIFY(settings->rect().contains(button->geometry()));
    QVERIFY(!app.shell()->dataSourcesWindow());
    QTest::mouseClick(button, Qt::LeftButton);
    DataSourcesWindow* window = app.shell()->dataSourcesWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(child<QLineEdit>(*window, QStringLiteral("host_data"))->text(), rig.server.httpUrl().toString());
}

VETRNIK_TEST_MAIN(TestDataSourcesWindow)
#include "test_data_sources_window.moc"
