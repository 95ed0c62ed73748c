// One running widget per settings file: a second start finds the first, asks it to show its main
// window and ends; a different settings file is a different widget.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/ui/singleinstance.h"
#include "core/processend.h"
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
    void namesLiveInTheUsersRuntimeFolder();
    void racingStartsLeaveOneOwner();
    void startWithoutTheLockNeverOwns();
    void racingProcessesLeaveOneWidget();
    void noLockAsksTheSocketFirst();
    void neitherLockNorSocketRunsAndSaysSo();
    void unreadableLockIsTakenOver_data();
    void unreadableLockIsTakenOver();
    void cleanup();
};

void TestAppInstance::cleanup()
{
    SingleInstance::setRuntimeFolderForTests(QString());
    SingleInstance::setLockFolderForTests(QString());
}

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
    QTest::newRow("same file, doubled separators")
        << base + "/x/vetrnik.ini" << base + "//x//vetrnik.ini" << true;
    QTest::newRow("same file, relative path")
        << QDir::currentPath() + "/vetrnik.ini" << QStringLiteral("vetrnik.ini") << true;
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
    SingleInstance next(ini);
    // A crashed run leaves its socket file and its lock behind; nobody answers on the socket and
    // the process named in the lock is gone.
    QFile f(next.socketName());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    {
        // A lock as Qt writes it, its first line naming a process that has ended.
        QLockFile own(next.lockFilePath());
        QVERIFY(own.tryLock(0));
        QFile lock(next.lockFilePath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = lock.readAll().split('\n');
        lock.close();
        own.unlock();
        QProcess gone;
        gone.start(QStringLiteral("/bin/true"));
        QVERIFY(gone.waitForStarted(10000));
        const qint64 goneId = gone.processId();
        QVERIFY(gone.waitForFinished(10000));
        QCOMPARE(lines.first(), QByteArray::number(QCoreApplication::applicationPid()));
        lines.first() = QByteArray::number(goneId);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(lines.join('\n'));
        lock.close();
    }
    QVERIFY(QFile::exists(next.lockFilePath()));
    QCOMPARE(claim(next), Outcome::Primary);
    SingleInstance later(ini);
    QCOMPARE(claim(later), Outcome::Secondary);
#else
    QSKIP("socket files are a Unix matter");
#endif
}

void TestAppInstance::namesLiveInTheUsersRuntimeFolder()
{
    ScratchFolder scratch;
    SingleInstance instance(scratch.file(QStringLiteral("vetrnik.ini")));
    const QString folder = QFileInfo(SingleInstance::runtimeFolder()).canonicalFilePath();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(QFileInfo(QFileInfo(instance.lockFilePath()).absolutePath()).canonicalFilePath(), folder);
#ifdef Q_OS_UNIX
    QCOMPARE(QFileInfo(QFileInfo(instance.socketName()).absolutePath()).canonicalFilePath(), folder);
    // Nobody else may make or remove names there.
    QVERIFY(folder != QFileInfo(QDir::tempPath()).canonicalFilePath());
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                      QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
#endif
}

void TestAppInstance::racingStartsLeaveOneOwner()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<SingleInstance>> starts;
        std::vector<std::unique_ptr<QSignalSpy>> primaries, secondaries, shows;
        for (int i = 0; i < 10; ++i) {
            starts.push_back(std::make_unique<SingleInstance>(ini));
            primaries.push_back(std::make_unique<QSignalSpy>(starts.back().get(), &SingleInstance::primary));
            secondaries.push_back(
                std::make_unique<QSignalSpy>(starts.back().get(), &SingleInstance::secondary));
            shows.push_back(
                std::make_unique<QSignalSpy>(starts.back().get(), &SingleInstance::showRequested));
        }
        // All ten look before any of them has decided.
        for (auto& s : starts)
            s->claim();
        auto decided = [&] {
            int n = 0;
            for (int i = 0; i < 10; ++i)
                n += primaries[i]->count() + secondaries[i]->count();
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(decided(), 10, 20000);
        int owners = 0;
        for (auto& spy : primaries)
            owners += spy->count();
        QCOMPARE(owners, 1);
        // Every other start reached the owner.
        auto showRequests = [&] {
            int n = 0;
            for (auto& spy : shows)
                n += spy->count();
            return n;
        };
        QTRY_COMPARE(showRequests(), 9);
    }
}

void TestAppInstance::startWithoutTheLockNeverOwns()
{
    // The lock is held by a start that has not listened yet (or whose socket went away): a racing
    // start finds no one on the socket, yet it must not take over.
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    SingleInstance racing(ini);
    QLockFile holder(racing.lockFilePath());
    QVERIFY(holder.tryLock(0));
    QCOMPARE(claim(racing), Outcome::Secondary);
    // Once the holder is gone, the next start owns.
    holder.unlock();
    SingleInstance next(ini);
    QCOMPARE(claim(next), Outcome::Primary);
}

// No lock can be made (its folder is read-only or full; here the folder's place is taken by a
// file): the start asks the socket before it runs, and a running widget keeps it off.
void TestAppInstance::noLockAsksTheSocketFirst()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    SingleInstance first(ini);
    QCOMPARE(claim(first), Outcome::Primary);
    QSignalSpy show(&first, &SingleInstance::showRequested);
    const QString notAFolder = scratch.file(QStringLiteral("full"));
    QFile blocker(notAFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance::setLockFolderForTests(notAFolder);
    SingleInstance second(ini);
    QCOMPARE(claim(second), Outcome::Secondary);
    QTRY_COMPARE(show.count(), 1);
}

// Neither a lock nor a socket can be made: the start runs (never blocks the user) and says once
// that a second widget cannot be kept off, naming the folder.
void TestAppInstance::neitherLockNorSocketRunsAndSaysSo()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the socket is a named pipe, which lives in no folder: a start can always listen");
#endif
    ScratchFolder scratch;
    const QString notAFolder = scratch.file(QStringLiteral("full"));
    QFile blocker(notAFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance::setRuntimeFolderForTests(notAFolder);
    SingleInstance only(scratch.file(QStringLiteral("vetrnik.ini")));
    QSignalSpy said(&only, &SingleInstance::cannotPreventSecond);
    QCOMPARE(claim(only), Outcome::Primary);
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.first().first().toString(), notAFolder);
}

// A lock that cannot be read (a folder, an empty file, garbage) or names another host blocked every
// start for good; once nobody answers on the socket it is moved aside and taken over.
void TestAppInstance::unreadableLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content"); // "<folder>": a folder in the lock's place
    QTest::newRow("a folder") << QByteArray("<folder>");
    QTest::newRow("an empty file") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\xff\xfe garbage\n\n");
    QTest::newRow("another host") << QByteArray("4242\nvetrnik\nsome-other-host.example\n");
}

void TestAppInstance::unreadableLockIsTakenOver()
{
    QFETCH(QByteArray, content);
    ScratchFolder scratch;
    SingleInstance::setRuntimeFolderForTests(scratch.dir.path());
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    SingleInstance start(ini);
    const QString lock = start.lockFilePath();
    if (content == "<folder>") {
        QVERIFY(QDir().mkpath(lock));
    } else {
        QFile f(lock);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(claim(start), Outcome::Primary);
    // The lock is this start's now, and a later start is kept off.
    QLockFile probe(lock);
    QVERIFY(!probe.tryLock(0));
    SingleInstance later(ini);
    QCOMPARE(claim(later), Outcome::Secondary);
}

namespace {
// Child mode of this executable: one start of the widget's single-instance step. Prints "primary"
// and stays until killed (at most 60 s), or prints "secondary" and ends.
int runChild(int argc, char* argv[], const QString& ini)
{
    QCoreApplication app(argc, argv);
    SingleInstance instance(ini);
    QObject::connect(&instance, &SingleInstance::primary, &app, [&app] {
        fputs("primary\n", stdout);
        fflush(stdout);
        // The application here is a QCoreApplication: qApp (a QApplication) would be a wrong cast.
        QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(0); });
    });
    QObject::connect(&instance, &SingleInstance::secondary, &app, [] {
        fputs("secondary\n", stdout);
        fflush(stdout);
        QCoreApplication::exit(0);
    });
    instance.claim();
    return app.exec();
}
} // namespace

void TestAppInstance::racingProcessesLeaveOneWidget()
{
    ScratchFolder scratch;
    const QString ini = scratch.file(QStringLiteral("vetrnik.ini"));
    std::vector<std::unique_ptr<QProcess>> starts;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VETRNIK_INSTANCE_CHILD"), ini);
    for (int i = 0; i < 10; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        starts.push_back(std::move(p));
    }
    for (auto& p : starts)
        p->start(QCoreApplication::applicationFilePath(), {});
    auto outputs = [&](const QByteArray& word) {
        int n = 0;
        for (auto& p : starts) {
            // Peeked, not read: the output stays for the next count.
            if (p->peek(64).contains(word))
                ++n;
        }
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(outputs("primary") + outputs("secondary"), 10, 60000);
    QCOMPARE(outputs("primary"), 1);
    // The nine others have ended; the widget is still running.
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
            int running = 0;
            for (auto& p : starts)
                running += p->state() != QProcess::NotRunning;
            return running;
        }(),
        1, 20000);
    // Killed, it leaves its lock and socket behind; the next start takes over.
    for (auto& p : starts) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
        }
    }
    SingleInstance next(ini);
    QCOMPARE(claim(next), Outcome::Primary);
}

int main(int argc, char* argv[])
{
    const QByteArray childIni = qgetenv("VETRNIK_INSTANCE_CHILD");
    if (!childIni.isEmpty())
        return runChild(argc, argv, QString::fromLocal8Bit(childIni));
    QApplication app(argc, argv);
    TestAppInstance test;
    return FinishProcess(QTest::qExec(&test, argc, argv));
}

#include "test_app_instance.moc"
