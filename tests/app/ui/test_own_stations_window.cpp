// The own-stations window, offscreen, against the in-process stand-in: tries of good and bad
// feeds, refused input, and what saving and removing leave in the settings file.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "app/ui/ownstationswindow.h"
#include "core/clock.h"
#include "net/webaccess.h"
#include "refusingport.h"
#include "standinrig.h"
#include "weather.h"
#include "testmain.h"

namespace {

QDateTime Prague(int y, int mo, int d, int h, int mi, int s = 0)
{
    static const QTimeZone prague("Europe/Prague");
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), prague);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A value as the window shows it: one decimal, decimal comma.
QString shown(double v)
{
    return QString::number(v, 'f', 1).replace(u'.', u',');
}

struct Window
{
    StandinRig rig;
    WebAccess web;
    std::unique_ptr<OwnStationsWindow> window;

    Window()
    {
        rig.requireStarted();
        window = std::make_unique<OwnStationsWindow>(*rig.settings, web);
        window->show();
    }

    template <typename T> T* child(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QString message() const { return child<QLabel>("zprava")->text(); }
    void click(const char* name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QString feed(const QString& path) const { return rig.server.httpUrl().toString() + path; }
    void type(const char* name, const QString& text) const
    {
        // As typed or pasted (keyClicks knows only Latin-1 keys).
        edit(name)->setFocus();
        edit(name)->selectAll();
        edit(name)->insert(text);
    }
};

const char* const kFields[] = {"adresa", "nazev", "sirka", "delka", "vyska", "aladin", "predpoved"};

} // namespace

class TestOwnStationsWindow : public QObject
{
    Q_OBJECT
  private slots:
    void cleanup() { Clock::reset(); }

    void controls()
    {
        Window w;
        QCOMPARE(w.window->objectName(), QStringLiteral("OwnStationsWindow"));
        for (const char* name : kFields)
            QVERIFY2(w.edit(name), name);
        QCOMPARE(w.child<QPushButton>("pridat")->text(), QStringLiteral("Přidat"));
        QCOMPARE(w.child<QPushButton>("ulozit")->text(), QStringLiteral("Uložit"));
        QCOMPARE(w.child<QPushButton>("odebrat")->text(), QStringLiteral("Odebrat"));
        QCOMPARE(w.child<QPushButton>("vyzkouset")->text(), QStringLiteral("Vyzkoušet"));
        QCOMPARE(w.child<QListWidget>("seznam")->count(), 4);
        QCOMPARE(w.child<QLabel>("zprava")->textFormat(), Qt::PlainText);
    }

    void goodTry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("units");
        QTest::newRow("metric") << QStringLiteral("/vlastni/metric.txt") << QStringLiteral("km/h, C, hPa, mm");
        QTest::newRow("imperial shown in metric")
            << QStringLiteral("/vlastni/imperial.txt") << QStringLiteral("mph, F, in, in");
        QTest::newRow("dotted dates, decimal comma")
            << QStringLiteral("/vlastni/dotdate.txt") << QStringLiteral("kts, C, mb, mm");
    }

    void goodTry()
    {
        QFETCH(QString, path);
        QFETCH(QString, units);
        const QDateTime moment = Prague(2025, 1, 15, 7, 55, 30);
        Clock::setFixed(moment);
        const standin::WeatherPoint model = standin::WeatherAt(0, moment);
        Window w;
        w.type("adresa", w.feed(path));
        w.type("nazev", QStringLiteral("Chata"));
        QSignalSpy finished(w.window.get(), &OwnStationsWindow::trialFinished);
        w.click("vyzkouset");
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        const QString date = path.contains(QLatin1String("dotdate")) ? QStringLiteral("15.01.25")
                                                                     : QStringLiteral("15/01/25");
        QCOMPARE(w.message(), QStringLiteral("Přečteno: %1 07:55:30, teplota %2 °C, tlak %3 hPa. "
                                             "Jednotky v datech: %4.")
                                  .arg(date, shown(model.temperature), shown(model.pressure), units));
        QVERIFY(w.child<QPushButton>("vyzkouset")->isEnabled());
        // A try saves nothing.
        QVERIFY(!readAll(w.rig.ini).contains("vlastni"));
    }

    void failedTry_data()
    {
        QTest::addColumn<QString>("path"); // "dead": a port where nothing listens
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing listens") << QStringLiteral("dead") << QStringLiteral("Server na adrese neodpověděl.");
        QTest::newRow("404") << QStringLiteral("/vlastni/none.txt")
                             << QStringLiteral("Server odpověděl chybou HTTP 404: soubor na adrese není.");
        QTest::newRow("web page") << QStringLiteral("/vlastni/html.txt")
                                  << QStringLiteral("Na adrese je webová stránka, ne data stanice (řádek realtime.txt).");
        QTest::newRow("20 fields") << QStringLiteral("/vlastni/short.txt")
                                   << QStringLiteral("Data nelze použít: Řádek má jen 20 polí (potřeba nejméně 57).");
        QTest::newRow("built-in feed is common too") << QStringLiteral("/realtime.txt") << QString();
        QTest::newRow("503") << QStringLiteral("status 503") << QStringLiteral("Server odpověděl chybou HTTP 503.");
        QTest::newRow("redirect loop") << QStringLiteral("redirect loop")
                                       << QStringLiteral("Server přesměrovává dokola, data na adrese nejsou.");
        QTest::newRow("endless body") << QStringLiteral("oversized")
                                      << QStringLiteral("Odpověď serveru je větší než 256 kB, nejsou to data stanice.");
    }

    void failedTry()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Clock::setFixed(Prague(2025, 1, 15, 7, 55, 30));
        Window w;
        RefusingPort dead;
        QVERIFY(dead.isBound());
        QString address;
        if (path == QLatin1String("dead")) {
            address = dead.httpUrl() + QStringLiteral("/realtime.txt");
        } else if (path == QLatin1String("status 503")) {
            StandinFault fault;
            fault.kind = StandinFault::Kind::Status;
            fault.status = 503;
            w.rig.server.setFault(QStringLiteral("/vlastni/metric.txt"), fault);
            address = w.feed(QStringLiteral("/vlastni/metric.txt"));
        } else if (path == QLatin1String("redirect loop")) {
            StandinFault fault;
            fault.kind = StandinFault::Kind::RedirectLoop;
            w.rig.server.setFault(QStringLiteral("/vlastni/metric.txt"), fault);
            address = w.feed(QStringLiteral("/vlastni/metric.txt"));
        } else if (path == QLatin1String("oversized")) {
            StandinFault fault;
            fault.kind = StandinFault::Kind::EndlessChunked;
            w.rig.server.setFault(QStringLiteral("/vlastni/metric.txt"), fault);
            address = w.feed(QStringLiteral("/vlastni/metric.txt"));
        } else {
            address = w.feed(path);
        }
        // Every field typed; none may change whatever the try finds.
        const QStringList typed = {address,          QStringLiteral("<b>Chata</b>"), QStringLiteral("48,84"),
                                   QStringLiteral("14.63"), QStringLiteral("468"),      QStringLiteral("483"),
                                   QStringLiteral("Zdarná_Hora")};
        for (int i = 0; i < 7; ++i)
            w.type(kFields[i], typed[i]);
        QSignalSpy finished(w.window.get(), &OwnStationsWindow::trialFinished);
        w.click("vyzkouset");
        QVERIFY(finished.wait(30000));
        if (expected.isEmpty()) { // the built-in feed: 59 fields, the common units
            QCOMPARE(finished.at(0).at(0).toBool(), true);
            QVERIFY(w.message().startsWith(QStringLiteral("Přečteno: 15/01/25 07:55:30, teplota ")));
        } else {
            QCOMPARE(finished.at(0).at(0).toBool(), false);
            QCOMPARE(w.message(), expected);
        }
        for (int i = 0; i < 7; ++i)
            QCOMPARE(w.edit(kFields[i])->text(), typed[i]);
        QVERIFY(w.child<QPushButton>("vyzkouset")->isEnabled());
    }

    // The try runs while the event loop goes on: the window answers during a slow download.
    void tryDoesNotBlock()
    {
        Window w;
        StandinFault slow;
        slow.delayMs = 400;
        w.rig.server.setFault(QStringLiteral("/vlastni/metric.txt"), slow);
        w.type("adresa", w.feed(QStringLiteral("/vlastni/metric.txt")));
        QSignalSpy finished(w.window.get(), &OwnStationsWindow::trialFinished);
        w.click("vyzkouset");
        QVERIFY(w.window->isTrying());
        QVERIFY(!w.child<QPushButton>("vyzkouset")->isEnabled());
        QCOMPARE(w.message(), QStringLiteral("Zkouším stáhnout data…"));
        w.type("nazev", QStringLiteral("Píšu dál")); // typing while the try runs
        QCOMPARE(w.edit("nazev")->text(), QStringLiteral("Píšu dál"));
        QVERIFY(finished.wait(20000));
        QVERIFY(!w.window->isTrying());
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(w.edit("nazev")->text(), QStringLiteral("Píšu dál"));
    }

    void refusedInput_data()
    {
        QTest::addColumn<QStringList>("typed"); // address, name, latitude, longitude, altitude
        QTest::addColumn<QString>("problem");
        const QString good = QStringLiteral("http://127.0.0.1:1/r.txt");
        QTest::newRow("javascript") << QStringList{QStringLiteral("javascript:alert(1)"), QStringLiteral("A"), {}, {}, {}}
                                    << QStringLiteral("Adresa musí začínat http:// nebo https://.");
        QTest::newRow("ftp") << QStringList{QStringLiteral("ftp://a.example/r.txt"), QStringLiteral("A"), {}, {}, {}}
                             << QStringLiteral("Adresa musí začínat http:// nebo https://.");
        QTest::newRow("port 0") << QStringList{QStringLiteral("http://a.example:0/r.txt"), QStringLiteral("A"), {}, {}, {}}
                                << QStringLiteral("Port v adrese musí být číslo od 1 do 65535.");
        QTest::newRow("port 70000")
            << QStringList{QStringLiteral("http://a.example:70000/r.txt"), QStringLiteral("A"), {}, {}, {}}
            << QStringLiteral("Port v adrese musí být číslo od 1 do 65535.");
        QTest::newRow("no address") << QStringList{QString(), QStringLiteral("A"), {}, {}, {}}
                                    << QStringLiteral("Zadejte adresu dat stanice.");
        QTest::newRow("no name") << QStringList{good, QStringLiteral("   "), {}, {}, {}}
                                 << QStringLiteral("Zadejte název stanice.");
        QTest::newRow("latitude 91") << QStringList{good, QStringLiteral("A"), QStringLiteral("91"), QStringLiteral("14"), {}}
                                     << QStringLiteral("Zeměpisná šířka musí být číslo od -90 do 90.");
        QTest::newRow("longitude NaN")
            << QStringList{good, QStringLiteral("A"), QStringLiteral("49"), QStringLiteral("NaN"), {}}
            << QStringLiteral("Zeměpisná délka musí být číslo od -180 do 180.");
        QTest::newRow("altitude 10000")
            << QStringList{good, QStringLiteral("A"), {}, {}, QStringLiteral("10000")}
            << QStringLiteral("Nadmořská výška musí být celé číslo od -500 do 9000 m.");
    }

    void refusedInput()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, problem);
        Window w;
        const QByteArray before = readAll(w.rig.ini);
        for (int i = 0; i < 5; ++i)
            w.type(kFields[i], typed[i]);
        QSignalSpy changed(w.window.get(), &OwnStationsWindow::stationsChanged);
        w.click("ulozit");
        QCOMPARE(w.message(), problem);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(readAll(w.rig.ini), before);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.edit(kFields[i])->text(), typed[i]);
        // A try of a refused address fetches nothing and says the same.
        if (!OwnStationAddressProblem(typed[0]).isEmpty()) {
            QSignalSpy finished(w.window.get(), &OwnStationsWindow::trialFinished);
            w.click("vyzkouset");
            QCOMPARE(finished.count(), 1); // at once, without a download
            QCOMPARE(finished.at(0).at(0).toBool(), false);
            QCOMPARE(w.message(), problem);
            QVERIFY(!w.window->isTrying());
        }
    }

    void saveWritesTheSection()
    {
        Window w;
        QSignalSpy changed(w.window.get(), &OwnStationsWindow::stationsChanged);
        w.click("pridat");
        QCOMPARE(w.window->currentSlot(), 0);
        w.type("adresa", QStringLiteral("https://meteo.example.cz/realtime.txt"));
        w.type("nazev", QStringLiteral("  Chata <i>u lesa</i> "));
        w.type("sirka", QStringLiteral("48,8422839"));
        w.type("delka", QStringLiteral("14.6357031"));
        w.type("vyska", QStringLiteral("468"));
        w.click("ulozit");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.message(), QStringLiteral("Stanice 1 je uložena."));
        const QByteArray file = readAll(w.rig.ini);
        QVERIFY2(file.contains("[vlastni1]\nnazev=Chata <i>u lesa</i>\nadresa=https://meteo.example.cz/realtime.txt\n"
                               "sirka=48.8422839\ndelka=14.6357031\nvyska=468\naladin=\npredpoved=\n"),
                 file.constData());
        QCOMPARE(w.child<QListWidget>("seznam")->item(0)->text(),
                 QStringLiteral("1: Vetrnik-Chata <i>u lesa</i> 468 m n.m."));

        // "Přidat" moves to the next free slot with empty fields; the second station goes there.
        w.click("pridat");
        QCOMPARE(w.window->currentSlot(), 1);
        QCOMPARE(w.edit("adresa")->text(), QString());
        w.type("adresa", QStringLiteral("http://127.0.0.1:8080/vlastni/metric.txt"));
        w.type("nazev", QStringLiteral("Druhá"));
        w.click("ulozit");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(w.rig.settings->ownStations().size(), 2);
        QCOMPARE(w.rig.settings->ownStation(1)->name, QStringLiteral("Druhá"));
        QVERIFY(!w.rig.settings->ownStation(1)->altitude);
    }

    void fullListRefusesAnother()
    {
        Window w;
        for (int i = 0; i < 4; ++i) {
            OwnStation s;
            s.name = QStringLiteral("S%1").arg(i);
            s.address = QStringLiteral("http://s%1.example/r.txt").arg(i);
            QVERIFY(w.rig.settings->setOwnStation(i, s));
        }
        w.window->selectSlot(2);
        QCOMPARE(w.edit("nazev")->text(), QStringLiteral("S2"));
        w.click("pridat");
        QCOMPARE(w.message(), QStringLiteral("Vlastní stanice mohou být nejvýše 4; nejprve některou odeberte."));
        QCOMPARE(w.window->currentSlot(), 2);
        QCOMPARE(w.edit("nazev")->text(), QStringLiteral("S2"));
    }

    void removeDeletesTheSection()
    {
        Window w;
        const QByteArray kept = readAll(w.rig.ini);
        QVERIFY(writeFile(w.rig.ini, kept + "[vlastni2]\nnazev=Pryč\nadresa=http://a.example/r.txt\nvyska=300\n"
                                            "[vlastni3]\nnazev=Zůstává\nadresa=http://b.example/r.txt\n"));
        OwnStationsWindow window(*w.rig.settings, w.web);
        QSignalSpy changed(&window, &OwnStationsWindow::stationsChanged);
        auto* list = window.findChild<QListWidget*>(QStringLiteral("seznam"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("2: Vetrnik-Pryč 300 m n.m."));
        window.selectSlot(1);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("nazev"))->text(), QStringLiteral("Pryč"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("odebrat")), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(readAll(w.rig.ini), kept + "[vlastni3]\nnazev=Zůstává\nadresa=http://b.example/r.txt\n");
        QCOMPARE(list->item(1)->text(), QStringLiteral("2: (volné místo)"));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("adresa"))->text(), QString());
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("odebrat"))->isEnabled());
    }
};

VETRNIK_TEST_MAIN(TestOwnStationsWindow)
#include "test_own_stations_window.moc"
