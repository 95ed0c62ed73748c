// The picture windows, the help window and the warnings window with the keyboard and a screen
// reader: every clickable control is reached with Tab, Enter, Return and Space reach the signal a
// click reaches, and the controls and pictures name themselves.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "views/picturewindows.h"
#include "views/ui/viewwindows.h"
#include "warnings/ui/warningswindow.h"
#include "widgets/imageview.h"
#include "widgets/resources.h"
#include "testmain.h"

namespace {
std::unique_ptr<QWidget> makeWindow(const QString& kind)
{
    for (const PictureWindowRow& row : PictureWindowRows()) {
        if (QString::fromLatin1(row.name) == kind)
            return MakePictureWindow(row);
    }
    if (kind == QLatin1String("help"))
        return std::make_unique<HelpWindow>();
    if (kind == QLatin1String("warnings"))
        return std::make_unique<WarningsWindow>();
    return nullptr;
}

// A small picture in every image control, so that a mouse click lands on it.
void fillPictures(QWidget* window)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (ImageView* view : window->findChildren<ImageView*>())
        view->setImage(picture);
}

QString accessibleText(QWidget* w, QAccessible::Text t)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(t) : QString();
}
} // namespace

class TestPictureKeyboard : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { InitVetrnikResources(); }
    void controls_data();
    void controls();
    void pictureNames_data();
    void pictureNames();
    void warningsList();
    void focusMarkOnlyFromTheKeyboard_data();
    void focusMarkOnlyFromTheKeyboard();
};

void TestPictureKeyboard::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // The signal a click reaches, on the control ("control") or on the window.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("name");
    // Checked before each key press (a radio button already checked reports nothing again).
    QTest::addColumn<QString>("reset");
    const QByteArray imageClicked(SIGNAL(clicked()));
    QTest::newRow("radar picture") << "radar"
                                   << "Image1"
                                   << "control" << imageClicked << "Radarový snímek"
                                   << "";
    QTest::newRow("map picture") << "map"
                                 << "Image1"
                                 << "control" << imageClicked << "Teplotní mapa"
                                 << "";
    QTest::newRow("ALADIN picture") << "aladin"
                                    << "Image1"
                                    << "control" << imageClicked << "Meteogram ALADIN"
                                    << "";
    QTest::newRow("forecast picture") << "forecast"
                                      << "Image1"
                                      << "control" << imageClicked << "Meteogram předpovědi počasí"
                                      << "";
    QTest::newRow("vysvětlivky") << "help"
                                 << "Label12"
                                 << "window" << QByteArray(SIGNAL(explanationsClicked())) << "vysvětlivky"
                                 << "";
    QTest::newRow("Teplota") << "graphs"
                             << "Button1"
                             << "window" << QByteArray(SIGNAL(quantityClicked(int))) << "Teplota"
                             << "";
    QTest::newRow("Vlhkost") << "graphs"
                             << "Button2"
                             << "window" << QByteArray(SIGNAL(quantityClicked(int))) << "Vlhkost"
                             << "";
    QTest::newRow("Tlak") << "graphs"
                          << "Button3"
                          << "window" << QByteArray(SIGNAL(quantityClicked(int))) << "Tlak"
                          << "";
    QTest::newRow("Srážky") << "graphs"
                            << "bsrazky"
                            << "window" << QByteArray(SIGNAL(quantityClicked(int))) << "Srážky"
                            << "";
    QTest::newRow("Týden") << "graphs"
                           << "rgGrafPerioda1"
                           << "window" << QByteArray(SIGNAL(periodChosen(int))) << "Týden"
                           << "rgGrafPerioda0";
    QTest::newRow("Rok") << "graphs"
                         << "rgGrafPerioda3"
                         << "window" << QByteArray(SIGNAL(periodChosen(int))) << "Rok"
                         << "rgGrafPerioda0";
    QTest::newRow("ČHMÚ emblem") << "warnings"
                                 << "Image1"
                                 << "window" << QByteArray(SIGNAL(emblemClicked())) << "Stránky ČHMÚ"
                                 << "";
}

void TestPictureKeyboard::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, sender);
    QFETCH(QByteArray, signal);
    QFETCH(QString, name);
    QFETCH(QString, reset);
    const std::unique_ptr<QWidget> w = makeWindow(window);
    QVERIFY(w);
    fillPictures(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* target = w->findChild<QWidget*>(control);
    QVERIFY(target);
    QVERIFY(target->focusPolicy() & Qt::TabFocus);
    QVERIFY2(accessibleText(target, QAccessible::Name).startsWith(name),
             qPrintable(accessibleText(target, QAccessible::Name)));

    auto resetChoice = [&] {
        if (!reset.isEmpty())
            w->findChild<QRadioButton*>(reset)->setChecked(true);
    };

    // The mouse first: what a click reaches.
    QObject* emitter = sender == QLatin1String("control") ? static_cast<QObject*>(target) : w.get();
    QSignalSpy spy(emitter, signal.constData());
    QVERIFY(spy.isValid());
    resetChoice();
    spy.clear();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> clicked = spy.takeFirst();

    // Tab reaches the control.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    bool reached = false;
    for (int i = 0; i < 20 && !reached; ++i) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(focus, Qt::Key_Tab);
        reached = QApplication::focusWidget() == target;
    }
    QVERIFY2(reached, "Tab does not reach the control");

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        resetChoice();
        spy.clear();
        QTest::keyClick(target, key);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), clicked);
    }
    // Other keys, Esc and W among them, do not press the control; the window stays.
    resetChoice();
    spy.clear();
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_W})
        QTest::keyClick(target, key);
    QCOMPARE(spy.count(), 0);
    QVERIFY(w->isVisible());
}

void TestPictureKeyboard::pictureNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::newRow("radar") << "radar"
                           << "Radarový snímek";
    QTest::newRow("cloudiness") << "cloudiness"
                                << "Družicový snímek oblačnosti";
    QTest::newRow("map") << "map"
                         << "Teplotní mapa";
    QTest::newRow("ALADIN") << "aladin"
                            << "Meteogram ALADIN";
    QTest::newRow("forecast") << "forecast"
                              << "Meteogram předpovědi počasí";
    QTest::newRow("graphs") << "graphs"
                            << "Graf";
    QTest::newRow("help") << "help"
                          << "Ikona Vetrniku v oznamovací oblasti";
}

void TestPictureKeyboard::pictureNames()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    const std::unique_ptr<QWidget> w = makeWindow(window);
    auto* picture = w->findChild<QWidget*>(QStringLiteral("Image1"));
    QVERIFY(picture);
    QVERIFY2(accessibleText(picture, QAccessible::Name).startsWith(name),
             qPrintable(accessibleText(picture, QAccessible::Name)));
}

void TestPictureKeyboard::warningsList()
{
    WarningsWindow w;
    WarningsView view;
    view.lines = {QStringLiteral("Silné bouřky\tvysoký stupeň"), QStringLiteral("do 18:00")};
    w.showView(view);
    w.show();
    auto* list = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(list);
    QVERIFY(list->focusPolicy() & Qt::TabFocus);
    QCOMPARE(accessibleText(list, QAccessible::Name), QStringLiteral("Seznam výstrah"));
    QCOMPARE(accessibleText(list, QAccessible::Value), view.lines.join(QLatin1Char('\n')));
}

void TestPictureKeyboard::focusMarkOnlyFromTheKeyboard_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("radar picture") << "radar"
                                   << "Image1";
    QTest::newRow("ALADIN picture") << "aladin"
                                    << "Image1";
    QTest::newRow("vysvětlivky") << "help"
                                 << "Label12";
    QTest::newRow("ČHMÚ emblem") << "warnings"
                                 << "Image1";
}

void TestPictureKeyboard::focusMarkOnlyFromTheKeyboard()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    const std::unique_ptr<QWidget> w = makeWindow(window);
    fillPictures(w.get());
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto* target = w->findChild<QWidget*>(control);
    QVERIFY(target);
    target->clearFocus();
    const QImage unfocused = target->grab().toImage();
    // Focus from a click: the control looks as before.
    target->setFocus(Qt::MouseFocusReason);
    QVERIFY(target->hasFocus());
    QCOMPARE(target->grab().toImage(), unfocused);
    // From the keyboard: marked, until the focus leaves.
    target->clearFocus();
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QVERIFY(target->grab().toImage() != unfocused);
    target->clearFocus();
    QCOMPARE(target->grab().toImage(), unfocused);
}

VETRNIK_TEST_MAIN(TestPictureKeyboard)
#include "test_picture_keyboard.moc"
