// The main window with the keyboard and a screen reader: every clickable control is reached with
// Tab in a sensible order and activated by Enter, Return and Space, names itself, and the readings
// report their values; Esc and W keep their meanings.
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/mainwindow.h"
#include "widgets/controls.h"
#include "widgets/resources.h"
#include "testmain.h"

class TestMainKeyboard : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { InitVetrnikResources(); }
    void controls_data();
    void controls();
    void tabOrder();
    void readings_data();
    void readings();
    void focusMarkOnlyFromTheKeyboard();
};

void TestMainKeyboard::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("help") << "VrHyperButton3" << QByteArray(SIGNAL(helpClicked())) << "nápověda";
    QTest::newRow("graphs") << "hbbtnImportExcel2" << QByteArray(SIGNAL(graphsClicked())) << "zobraz grafy";
    QTest::newRow("settings") << "VrHyperButton1" << QByteArray(SIGNAL(settingsClicked())) << "nastavení";
    QTest::newRow("web page") << "VrHyperButton2" << QByteArray(SIGNAL(webPageClicked()))
                              << "web meteostanice";
    QTest::newRow("Předpověď") << "Label21" << QByteArray(SIGNAL(forecastClicked())) << "Předpověď";
    QTest::newRow("Výstrahy") << "Label12" << QByteArray(SIGNAL(warningsClicked())) << "Výstrahy";
    QTest::newRow("RADAR") << "Label15" << QByteArray(SIGNAL(radarClicked())) << "RADAR";
    QTest::newRow("Teplotní mapa") << "Label17" << QByteArray(SIGNAL(mapClicked())) << "Teplotní mapa";
    QTest::newRow("Aladin") << "labAladin" << QByteArray(SIGNAL(aladinClicked())) << "Aladin";
    QTest::newRow("Rekord") << "Label18" << QByteArray(SIGNAL(recordsClicked())) << "Rekord";
    QTest::newRow("station row") << "stationRow2" << QByteArray(SIGNAL(stationRowClicked(int))) << "Stanice";
}

void TestMainKeyboard::controls()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, signal);
    QFETCH(QString, name);
    MainWindow w;
    w.show();
    w.togglePanel(); // the station rows are shown expanded
    auto* target = w.findChild<QWidget*>(control);
    QVERIFY(target);
    QVERIFY(target->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(target);
    QVERIFY(a);
    QVERIFY2(a->text(QAccessible::Name).startsWith(name), qPrintable(a->text(QAccessible::Name)));

    QSignalSpy spy(&w, signal.constData());
    target->setFocus(Qt::TabFocusReason);
    int expected = 0;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(target, key);
        QCOMPARE(spy.count(), ++expected);
    }
    // Other keys do nothing here; Esc still reaches the window.
    QTest::keyClick(target, Qt::Key_A);
    QCOMPARE(spy.count(), expected);
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestMainKeyboard::tabOrder()
{
    MainWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.togglePanel();
    const QStringList order = {"VrHyperButton3", "hbbtnImportExcel2", "VrHyperButton1", "VrHyperButton2",
                               "Label21",        "Label12",           "Label15",        "Label17",
                               "labAladin",      "Label18",           "Panel2",         "stationRow0",
                               "stationRow1",    "stationRow2",       "stationRow3"};
    auto* first = w.findChild<QWidget*>(order.first());
    first->setFocus(Qt::TabFocusReason);
    QStringList visited{first->objectName()};
    QTRY_COMPARE(QApplication::focusWidget(), first);
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
    // Panel bar by the keyboard: the rows are hidden again and leave the chain.
    auto* bar = w.findChild<Label*>(QStringLiteral("Panel2"));
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Space);
    QVERIFY(!w.isPanelExpanded());
    QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name),
             QStringLiteral("Zobrazit stanice"));
}

void TestMainKeyboard::readings_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trendBox"); // a trend picture shown before, if any
    QTest::addColumn<int>("trend");
    QTest::newRow("pressure falling") << "Label5"
                                      << "1006,3"
                                      << "Tlak 1006,3 hPa, klesá"
                                      << "PaintBox3" << 1;
    QTest::newRow("pressure steady") << "Label5"
                                     << "1006,3"
                                     << "Tlak 1006,3 hPa, stálý"
                                     << "PaintBox3" << 2;
    QTest::newRow("temperature rising") << "Label1"
                                        << " 3,5"
                                        << "Teplota 3,5 °C, stoupá"
                                        << "PaintBox2" << 0;
    QTest::newRow("temperature, no trend yet") << "Label1"
                                               << " 3,5"
                                               << "Teplota 3,5 °C"
                                               << "PaintBox2" << -1;
    QTest::newRow("temperature") << "Label1"
                                 << " -3,5"
                                 << "Teplota -3,5 °C" << QString() << -1;
    QTest::newRow("pressure") << "Label5"
                              << "1006,3"
                              << "Tlak 1006,3 hPa" << QString() << -1;
    QTest::newRow("humidity") << "Label4"
                              << " 87,0"
                              << "Vlhkost 87,0 %" << QString() << -1;
    QTest::newRow("dew point") << "lRB"
                               << " -5,1"
                               << "Rosný bod -5,1 °C" << QString() << -1;
    QTest::newRow("wind") << "lvitr"
                          << " 12,2"
                          << "Vítr 12,2 km/h" << QString() << -1;
    QTest::newRow("absolute humidity") << "Label16"
                                       << "  3,2 g/m3"
                                       << "Absolutní vlhkost 3,2 g/m3" << QString() << -1;
    QTest::newRow("sunrise") << "lvychodS"
                             << "7:12"
                             << "Východ slunce 7:12" << QString() << -1;
    QTest::newRow("last update") << "Label9"
                                 << "12:01:05"
                                 << "Poslední aktualizace 12:01:05" << QString() << -1;
    QTest::newRow("empty feels-like") << "lpocit"
                                      << ""
                                      << "Pocitová teplota" << QString() << -1;
}

void TestMainKeyboard::readings()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, trendBox);
    QFETCH(int, trend);
    MainWindow w;
    auto* label = w.findChild<Label*>(control);
    QVERIFY(label);
    if (!trendBox.isEmpty())
        w.findChild<PaintBox*>(trendBox)->showPicture(trend);
    label->setCaption(caption);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), name);
}

void TestMainKeyboard::focusMarkOnlyFromTheKeyboard()
{
    MainWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* link = w.findChild<Label*>(QStringLiteral("Label21"));
    const QImage unfocused = link->grab().toImage();
    // Focus from a click or from the window's activation: no mark.
    link->setFocus(Qt::MouseFocusReason);
    QVERIFY(link->hasFocus());
    QCOMPARE(link->grab().toImage(), unfocused);
    // From the keyboard: marked.
    link->clearFocus();
    link->setFocus(Qt::TabFocusReason);
    QVERIFY(link->hasFocus());
    QVERIFY(link->grab().toImage() != unfocused);
    link->clearFocus();
    QCOMPARE(link->grab().toImage(), unfocused);
}

VETRNIK_TEST_MAIN(TestMainKeyboard)
#include "test_main_keyboard.moc"
