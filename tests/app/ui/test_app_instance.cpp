// One running widget per settings file: a second start finds the first, asks it to show its main
// window and ends; a different settings file is a different widget.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/singleinstance.h"
#include "testsupport.h"

class TestAppInstance : public QObject
{
    Q_OBJECT
  private slots:
    void serverName_data();
    void serverName();
    void secondStartAsksTheFirstToShow();
    void otherSettingsFileIsAnotherWidget();
    void staleNameIsTakenOver();
};

namespace {
enum class Outcome { Undecided, Primary, Secondary };

Outcome claim(SingleInstance& instance)
{
    QSignalSpy primary(&instance, &SingleInstance::primary);
    QSignalSpy secondary(&instance, &SingleInstance::secondary);
    instance.claim();
    if (!QTest::qWaitFor([&] { return primary.count() + secondary.count() > 0; }, 10000))
        return Outcome::Undecided;
    if (primary.count() + secondary.count() != 1)
        return Outcome::Undecided;
    return primary.count() == 1 ? Outcome::Primary : Outcome::Secondary;
}
} // namespace

void TestAppInstance::serverName_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    const QString base = QDir::tempPath();
    QTest::newRow("same file") << base + "/x/vetrnik.ini" << base + "/x/vetrnik.ini" << true;
    QTest::newRow("same file, dotted path")
        << base + "/x/vetrnik.ini" << base + "/x/./y/../vetrnik.ini" << true;
    QTest::newRow("other folder") << base + "/x/vetrnik.ini" << base + "/z/vetrnik.ini" << false;
    QTest::newRow("other name") << base + "/x/vetrnik.ini" << base + "/x/vetrnik2.ini" << false;
}

void TestAppInstance::serverName()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(SingleInstance::serverName(a) == SingleInstance::serverName(b), same);
    // A short name without path separators works as a local socket name on every platform.
    QVERIFY(!SingleInstance::serverName(a).contains(QLatin1Char('/')));
    QVERIFY(SingleInstance::serverName(a).size() < 64);
}

void TestAppInstance::secondStartAsksTheFirstToShow()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    SingleInstance first(ini);
    QCOMPARE(claim(first), Outcome::Primary);
    QSignalSpy show(&first, &SingleInstance::showRequested);
    SingleInstance second(ini);
    QCOMPARE(claim(second), Outcome::Secondary);
    QTRY_COMPARE(show.count(), 1);
    // The second start touched no file.
    QVERIFY(!QFile::exists(ini));
}

void TestAppInstance::otherSettingsFileIsAnotherWidget()
{
    ScratchFolder scratch;
    SingleInstance first(scratch.file(QStringLiteral("a.ini")));
    QCOMPARE(claim(first), Outcome::Primary);
    SingleInstance second(scratch.file(QStringLiteral("b.ini")));
    QCOMPARE(claim(second), Outcome::Primary);
}

void TestAppInstance::staleNameIsTakenOver()
{
#ifdef Q_OS_UNIX
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    // A crashed run leaves its socket file behind; nobody answers on it.
    const QString leftover = QDir(QDir::tempPath()).filePath(SingleInstance::serverName(ini));
    QFile f(leftover);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    SingleInstance next(ini);
    QCOMPARE(claim(next), Outcome::Primary);
    SingleInstance later(ini);
    QCOMPARE(claim(later), Outcome::Secondary);
#else
    QSKIP("socket files are a Unix matter");
#endif
}

QTEST_MAIN(TestAppInstance)
#include "test_app_instance.moc"
