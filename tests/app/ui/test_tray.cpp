// The tray icon with the temperature ("Teplota v ikoně"): the drawn pictures, the icon following
// the readings (redrawn only when its face changes) and agreeing with the main window, the option's
// settings key and its row.
#include <QCheckBox>
#include <QImage>
#include <QSystemTrayIcon>

#include "app/ui/vetrnikapp.h"
#include "bodyserver.h"
#include "core/stations.h"
#include "observations/displayrules.h"
#include "observations/trayface.h"
#include "test_app_support.h"
#include "warnings/ui/warningsmodule.h"
#include "warnings/ui/warningswindow.h"
#include "warnings/warningnotice.h"
#include "widgets/controls.h"
#include "widgets/trayicon.h"
#include "testmain.h"

// Tests the tray picture at two levels. pictures() draws faces directly and judges them by
// counting pixels: the colour predicates say what counts as ink, and ink() scans the image with
// one of them. The later tests start a ShellRig or a VetrnikApp, feed it readings or a bulletin,
// and compare the tray icon, its tip and its notification with what the windows show. The clock
// stands at kNoon during each test, so a reading does not age by itself while a test runs.
Q_DECLARE_METATYPE(TrayFaceMark)
Q_DECLARE_METATYPE(TrayFaceTone)

namespace {
// windowAndTrayAgree() also stamps its feed lines with this moment, so the readings it serves are
// as new as the fixed clock and count as current.
const QDateTime kNoon(QDate(2026, 3, 5), QTime(12, 0, 0));

// Counts only nearly pure red. A glyph's smoothed rim is left out: half red over white is about
// (255, 128, 128), and its green of 128 is not below 80. The counts are therefore a little smaller
// than the figures' area.
bool isRedInk(QRgb c)
{
    return qAlpha(c) > 200 && qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
}
// The mirror of isRedInk with red and blue exchanged. No pixel can pass both, since one asks for
// red above 150 and the other for red below 80.
bool isBlueInk(QRgb c)
{
    return qAlpha(c) > 200 && qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 80;
}
// Green must lie between 100 and 180, while isRedInk wants it below 80, so an orange mark is never
// counted as red figures.
bool isOrangeBadge(QRgb c)
{
    return qAlpha(c) > 200 && qRed(c) > 220 && qGreen(c) > 100 && qGreen(c) < 180 && qBlue(c) < 60;
}
// A plate's dark edge may pass this test too, so the caller has to keep the edge out of the area
// it scans.
bool isDarkBadge(QRgb c)
{
    return qAlpha(c) > 200 && qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70;
}

// The start values make the first hit set both top and bottom. With no hit, bottom - top + 1 is
// negative, so a minimum height check fails instead of passing by chance.
struct InkStats
{
    int count = 0;
    int top = INT_MAX;
    int bottom = -1;
};

// A default-constructed area is null and stands for the whole image. A given area must lie inside
// the image, because pixel() is called without a bounds check. QRect's bottom() and right() are
// the last row and column inside, hence <= in the loops.
InkStats ink(const QImage& img, bool (*test)(QRgb), QRect area = {})
{
    if (area.isNull())
        area = img.rect();
    InkStats s;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(img.pixel(x, y))) {
                ++s.count;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
    return s;
}
} // namespace

class TestTray : public QObject
{
    Q_OBJECT
  private slots:
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so no
    // row inherits another's clock.
    void init() { Clock::setFixed(kNoon); }
    void cleanup() { Clock::reset(); }

    void pictures_data();
    void pictures();
    void offByDefault();
    void iconFollowsReadings();
    void windowAndTrayAgree_data();
    void windowAndTrayAgree();
    void settingsRow();
    void warningNotification_data();
    void warningNotification();
};

// The size is in logical pixels, and pictures() multiplies it by the ratio. The column types must
// match those named in QFETCH there, which is why the ratio is a qreal.
void TestTray::pictures_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    for (int size : TrayPictures::IconSizes)
        for (qreal ratio : {1.0, 2.0})
            QTest::addRow("%d px at %gx", size, ratio) << size << ratio;
}

void TestTray::pictures()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    // The limits below are fractions of this side length, so one set of checks serves all rows: 16
    // px at ratio 2 is judged as 32 device pixels.
    const int device = qRound(size * ratio);
    auto draw = [&](const QString& label, bool stale, bool failed) {
        const QPixmap pm = TrayPictures::TemperaturePixmap(TrayFaceFor(label, stale, failed), size, ratio);
        return pm.toImage().convertToFormat(QImage::Format_ARGB32);
    };

    // Current data: the figures in full red or blue, tall enough to read.
    const QImage warm = draw(QStringLiteral(" 12,4"), false, false);
    QCOMPARE(warm.size(), QSize(device, device));
    const InkStats red = ink(warm, isRedInk);
    // The figures must fill at least a twelfth of the picture. For 32 px that is 1024 pixels, so
    // 86 red ones pass (86 * 12 = 1032) and 85 do not (1020). Multiplying the count avoids a
    // rounded division.
    QVERIFY2(red.count * 12 >= device * device, qPrintable(QString::number(red.count)));
    // Both end rows belong to the figures, hence the + 1. At 32 px the height must reach 32 * 45 /
    // 100 = 14 rows.
    QVERIFY(red.bottom - red.top + 1 >= device * 45 / 100);
    QCOMPARE(ink(warm, isBlueInk).count, 0);
    const QImage cold = draw(QStringLiteral("-12,6"), false, false);
    QVERIFY(ink(cold, isBlueInk).count * 12 >= device * device);
    QCOMPARE(ink(cold, isRedInk).count, 0);

    // A light plate with a dark edge: it reads on light and on dark panels.
    const QRgb plate = warm.pixel(device / 10 + 1, device / 2);
    // The sample lies just inside the left edge at half height, x = 4 and y = 16 for 32 px, to
    // read the plate itself.
    QVERIFY(qAlpha(plate) == 255 && qGray(plate) > 200);
    const QRgb edge = warm.pixel(0, device / 2);
    // The outermost column may be partly transparent, so an alpha above 120 is enough here, where
    // the plate must be fully opaque.
    QVERIFY(qAlpha(edge) > 120 && qGray(edge) < 110);

    // Stale or failed: the figures step back (no full colour left) and a mark sits top right.
    const QRect topRight(device / 2, 0, device - device / 2, device / 2);
    const QImage stale = draw(QStringLiteral(" 12,4"), true, false);
    QCOMPARE(ink(stale, isRedInk).count, 0);
    QVERIFY(ink(stale, isOrangeBadge, topRight).count > 0);
    const QImage failed = draw(QStringLiteral("-12,6"), false, true);
    QCOMPARE(ink(failed, isBlueInk).count, 0);
    // The inset keeps the plate's dark edge from counting as the mark. At 32 px the quarter starts
    // at (16, 0) and is 16 wide; 4 off each side leaves 8 by 8 pixels from (20, 4).
    QVERIFY(
        ink(failed, isDarkBadge, topRight.adjusted(device / 8, device / 8, -device / 8, -device / 8)).count >
        0);
    // The counter-check: current data shows no orange, so the orange found in the stale picture
    // belongs to its mark.
    QCOMPARE(ink(warm, isOrangeBadge).count, 0);
}

void TestTray::offByDefault()
{
    ShellRig rig;
    QVERIFY(!rig.settings->temperatureInIcon());
    QVERIFY(rig.start());
    QVERIFY(!rig.shell->temperatureInIcon());
    QCOMPARE(rig.shell->trayTemperature().drawCount(), 0);
    QVERIFY(!rig.shell->trayTemperature().shownFace());
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(rig.shell->trayTemperature().drawCount(), 0);
    QCOMPARE(rig.shell->trayIcon()->toolTip(),
             TrayTipText(rig.main->windowTitle(), rig.c().temperatureLabel->text(), false));
}

// One run through the states, where each step builds on the last: the draw count goes 1, 1, 2, 3
// as the face is first drawn, repeated, marked stale and marked failed.
void TestTray::iconFollowsReadings()
{
    ShellRig rig([](Settings& s) { s.setTemperatureInIcon(true); });
    QVERIFY(rig.start());
    const MainWindow::Controls& c = rig.c();
    const TrayTemperatureIcon& icon = rig.shell->trayTemperature();
    QSystemTrayIcon* tray = rig.shell->trayIcon();
    QVERIFY(rig.shell->temperatureInIcon());
    QVERIFY(icon.shownFace());
    QCOMPARE(*icon.shownFace(), TrayFaceFor(c.temperatureLabel->text(), false, false));
    QVERIFY(icon.shownFace()->text != TrayFaceNoValue);
    QCOMPARE(icon.drawCount(), 1);
    // The tip is the same as without the option.
    QCOMPARE(tray->toolTip(), TrayTipText(rig.main->windowTitle(), c.temperatureLabel->text(), false));

    // The same reading again (the clock stands still): no new picture.
    const qint64 picture = tray->icon().cacheKey();
    // The cache key changes when another icon is set, so an equal key shows that the tray kept its
    // picture, beyond what the draw count says.
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(icon.drawCount(), 1);
    QCOMPARE(tray->icon().cacheKey(), picture);

    // The selected station's data two hours old: marked stale, the tip ends in " !!!".
    rig.server.setStationStale(0, true);
    QVERIFY(rig.minuteRefresh());
    QCOMPARE(icon.shownFace()->mark, TrayFaceMark::Stale);
    QCOMPARE(*icon.shownFace(), TrayFaceFor(c.temperatureLabel->text(), true, false));
    QCOMPARE(icon.drawCount(), 2);
    QVERIFY(tray->icon().cacheKey() != picture);
    QVERIFY(tray->toolTip().endsWith(QStringLiteral(" °C !!!")));

    // No server: the downloads fail and the icon says so.
    rig.server.stop();
    QVERIFY(rig.minuteRefresh());
    // isHidden() reads the control's own flag, so the check does not depend on the main window
    // being on screen.
    QVERIFY(!c.commErrorPicture->isHidden());
    // Station 0 is still set stale at this point, so this also shows that a failed download takes
    // precedence over old data.
    QCOMPARE(icon.shownFace()->mark, TrayFaceMark::Failed);
    QCOMPARE(icon.drawCount(), 3);

    // Off again: the fixed picture, the tip unchanged.
    const QString tip = tray->toolTip();
    rig.shell->setTemperatureInIcon(false);
    QVERIFY(!icon.shownFace());
    QCOMPARE(tray->toolTip(), tip);
    QVERIFY(!Settings(rig.settings->path()).temperatureInIcon());
}

void TestTray::windowAndTrayAgree_data()
{
    QTest::addColumn<QByteArray>("served"); // station 0's temperature field
    QTest::addColumn<QString>("shown");     // the main window's temperature
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("trayText");
    QTest::addColumn<TrayFaceTone>("trayTone");
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // The tray text uses the true minus sign U+2212, while the window's text keeps the plain
    // hyphen.
    const QString minus(QChar(0x2212));
    QTest::newRow("-0.04: a red zero") << QByteArray("-0.04") << "  0,0" << red << "0" << TrayFaceTone::Warm;
    // The tone follows the value with one decimal, not the tray's whole number: -0.4 stays below
    // zero as -0,4 and is cold though the tray says 0, while -0.04 already rounds to 0,0 and is
    // warm.
    QTest::newRow("-0.4: a blue zero in the tray")
        << QByteArray("-0.4") << " -0,4" << blue << "0" << TrayFaceTone::Cold;
    QTest::newRow("-12.6") << QByteArray("-12.6") << "-12,6" << blue << minus + "13" << TrayFaceTone::Cold;
    QTest::newRow("25.3") << QByteArray("25.3") << " 25,3" << red << "25" << TrayFaceTone::Warm;
}

// The window's temperature, the selected station's row, the tray icon and the tip show one value
// in one colour.
void TestTray::windowAndTrayAgree()
{
    QFETCH(QByteArray, served);
    QFETCH(QString, shown);
    QFETCH(QColor, color);
    QFETCH(QString, trayText);
    QFETCH(TrayFaceTone, trayTone);
    BodyServer data;
    QVERIFY(data.isListening());
    const QStringList feeds = {QStringLiteral("/realtime.txt"), QStringLiteral("/realtov.txt"),
                               QStringLiteral("/realtd.txt"), QStringLiteral("/realtr.txt")};
    for (int k = 0; k < 4; ++k) {
        // The line ending is trimmed before the split so that it cannot stick to the last field,
        // and is put back as CR LF when the body is set. Only station 0 gets the row's
        // temperature, in field 2.
        QByteArray line = standin::FeedLine(k, kNoon).trimmed();
        if (k == 0) {
            QList<QByteArray> fields = line.split(' ');
            fields[2] = served;
            line = fields.join(' ');
        }
        data.setBody(feeds[k], line + "\r\n");
    }
    ShellRig rig([&data](Settings& s) {
        s.setServerHost(Server::Data, data.url().toString());
        s.setTemperatureInIcon(true);
    });
    QVERIFY(rig.start());
    QVERIFY(rig.minuteRefresh()); // the last-update test has judged the reading: current
    const MainWindow::Controls& c = rig.c();
    QVERIFY(c.commErrorPicture->isHidden());
    QCOMPARE(c.temperatureLabel->text(), shown);
    QCOMPARE(c.temperatureLabel->textColor(), color);
    QVERIFY2(c.rows[0]->text().endsWith(shown + QStringLiteral("°C")), qPrintable(c.rows[0]->text()));
    QCOMPARE(c.rows[0]->textColor(), color);
    const TrayTemperatureIcon& icon = rig.shell->trayTemperature();
    QVERIFY(icon.shownFace());
    QCOMPARE(icon.shownFace()->text, trayText);
    QCOMPARE(icon.shownFace()->tone, trayTone);
    QCOMPARE(icon.shownFace()->mark, TrayFaceMark::None);
    QCOMPARE(rig.shell->trayIcon()->toolTip(), Station(0).title + QStringLiteral(" - ") + shown + " °C");
}

void TestTray::settingsRow()
{
    ShellRig rig;
    QVERIFY(rig.start());
    SettingsWindow& w = *rig.settingsWindow;
    auto* box = w.findChild<QCheckBox*>(QStringLiteral("temperatureInIconBox"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Teplota v ikoně"));
    // Its own row below the about lines; the window grows by it.
    QVERIFY(box->y() > 282);
    QVERIFY(box->geometry().bottom() < w.height());
    auto* notify = w.findChild<QCheckBox*>(QStringLiteral("warningNotificationBox"));
    QVERIFY(notify);
    QCOMPARE(notify->text(), QStringLiteral("Oznamovat výstrahy"));
    QCOMPARE(notify->y(), box->y() + SettingsWindow::OptionRowHeight);
    QCOMPARE(w.height(), SettingsWindow::ClientHeight + 2 * SettingsWindow::OptionRowHeight + 8 +
                             SettingsWindow::OwnStationsRowHeight);

    w.show();
    QVERIFY(!box->isChecked());
    // QCheckBox reacts to clicks on its indicator and text only, so the click goes near the left
    // end; the middle of a wide row could miss both.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QVERIFY(rig.shell->temperatureInIcon());
    QVERIFY(Settings(rig.settings->path()).temperatureInIcon()); // on disk at once
    QVERIFY(rig.shell->trayTemperature().shownFace());

    QVERIFY(notify->isChecked()); // on by default
    QTest::mouseClick(notify, Qt::LeftButton, {}, QPoint(8, notify->height() / 2));
    QVERIFY(!Settings(rig.settings->path()).warningNotification());

    // Shown again, the rows show the options as they are.
    w.hide();
    // Both options are set to the opposite of what the clicks left, while the window is hidden.
    // The boxes can then be right only if showing the window reads the options again.
    rig.shell->setTemperatureInIcon(false);
    rig.settings->setWarningNotification(true);
    w.show();
    QVERIFY(!box->isChecked());
    QVERIFY(notify->isChecked());
}

void TestTray::warningNotification_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("on (the default)") << true;
    QTest::newRow("off") << false;
}

void TestTray::warningNotification()
{
    QFETCH(bool, option);
    StandinRig rig;
    QVERIFY(rig.started);
    QVERIFY(rig.settings->warningNotification()); // the default
    if (!option)
        rig.settings->setWarningNotification(false);
    VetrnikApp app(rig.closeSettings());
    QList<QStringList> shown;
    // The recorder must be in place before start(), or a notification shown during the start would
    // not be counted.
    app.shell()->setTrayMessageShower([&shown](const QString& title, const QString& text) {
        shown.append({title, text});
    });
    QSignalSpy started(app.shell(), &AppShell::started);
    app.start();
    // wait() returns false if the signal came before it was called, so the count is the second way
    // to pass.
    QVERIFY(started.wait(30000) || started.count() == 1);
    // The start-up's bulletin (the realistic one, warnings for the region) is read after the start.
    QTRY_VERIFY(!app.warnings()->isBusy());
    // The red link shows that the bulletin has been taken in. Without this wait the "off" row
    // could find no notification merely because it looked too early.
    QTRY_COMPARE(app.mainWindow()->controls().warningsLink->textColor(), DesignColors::Red);
    if (!option) {
        QCOMPARE(shown.size(), 0);
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0), QStringLiteral("Výstraha ČHMÚ"));
    QVERIFY(shown.at(0).at(1).contains(QStringLiteral(" – extrémní stupeň")));

    // A click on the notification opens the warnings window.
    WarningsWindow* window = app.warnings()->window();
    QVERIFY(!window->isVisible());
    // The signal is emitted by hand, so the test needs no real notification from the platform.
    emit app.shell()->trayIcon()->messageClicked();
    QTRY_VERIFY(window->isVisible());
    // Opening the window must not announce the same warnings a second time.
    QCOMPARE(shown.size(), 1);
}

VETRNIK_TEST_MAIN(TestTray)
#include "test_tray.moc"
