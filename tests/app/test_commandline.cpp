// The command line: --help and --version answer and end, --settings names a profile's file, and
// anything else is refused with the usage.
#include <QDir>
#include <QTest>

#include "app/commandline.h"
#include "app/rules.h"
#include "testmain.h"

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
  private slots:
    void parse_data();
    void parse();
    void versionText();
};

void TestCommandLine::parse_data()
{
    using A = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QStringList>("textHolds");

    const QString cwd = QDir::currentPath();
    const QStringList helpLines{QStringLiteral("Usage: vetrnik [options]"), QStringLiteral("--help"),
                                QStringLiteral("--version"), QStringLiteral("--settings <FILE>")};
    QTest::newRow("nothing") << QStringList{"vetrnik"} << A::Run << QString() << QStringList{};
    QTest::newRow("no program name") << QStringList{} << A::Run << QString() << QStringList{};
    QTest::newRow("--help") << QStringList{"/usr/bin/vetrnik", "--help"} << A::ShowHelp << QString()
                            << helpLines;
    QTest::newRow("-h") << QStringList{"vetrnik", "-h"} << A::ShowHelp << QString() << helpLines;
    QTest::newRow("--version") << QStringList{"vetrnik", "--version"} << A::ShowVersion << QString()
                               << QStringList{"Vetrnik 3.0\n", "Qt "};
    QTest::newRow("-v") << QStringList{"vetrnik", "-v"} << A::ShowVersion << QString()
                        << QStringList{"Vetrnik 3.0\n"};
    QTest::newRow("help wins over version")
        << QStringList{"vetrnik", "--version", "--help"} << A::ShowHelp << QString() << helpLines;
#ifdef Q_OS_WIN
    // "/tmp/p/w.ini" is relative to the current drive there.
    const QString absolute = QStringLiteral("C:/p/w.ini");
#else
    const QString absolute = QStringLiteral("/tmp/p/w.ini");
#endif
    QTest::newRow("settings absolute") << QStringList{QStringLiteral("vetrnik"), QStringLiteral("--settings"), absolute}
                                       << A::Run << absolute << QStringList{};
    QTest::newRow("settings=relative") << QStringList{"vetrnik", "--settings=prof/../w2.ini"} << A::Run
                                       << cwd + QStringLiteral("/w2.ini") << QStringList{};
    QTest::newRow("settings without value")
        << QStringList{"vetrnik", "--settings"} << A::Error << QString() << QStringList{"settings", "Usage:"};
    QTest::newRow("settings is a folder")
        << QStringList{"vetrnik", "--settings", cwd} << A::Error << QString() << QStringList{"not a folder"};
    QTest::newRow("settings empty") << QStringList{"vetrnik", "--settings="} << A::Error << QString()
                                    << QStringList{"--settings"};
    QTest::newRow("unknown option") << QStringList{"vetrnik", "--frobnicate"} << A::Error << QString()
                                    << QStringList{"frobnicate", "Usage:"};
    QTest::newRow("stray argument") << QStringList{"vetrnik", "extra"} << A::Error << QString()
                                    << QStringList{"extra", "Usage:"};
    QTest::newRow("demo") << QStringList{"vetrnik", "--demo"} << A::Run << QString() << QStringList{};
    QTest::newRow("demo with settings") << QStringList{"vetrnik", "--demo", "--settings", "/tmp/w.ini"}
                                        << A::Error << QString() << QStringList{"--demo", "Usage:"};
    QTest::newRow("help names the demo") << QStringList{"vetrnik", "--help"} << A::ShowHelp << QString()
                                         << QStringList{"--demo"};
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, settingsFile);
    QFETCH(QStringList, textHolds);
    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.settingsFile, settingsFile);
    QCOMPARE(line.demo, arguments.contains(QStringLiteral("--demo")) && action == CommandLine::Action::Run);
    for (const QString& part : textHolds)
        QVERIFY2(line.text.contains(part), qPrintable(line.text));
    if (action == CommandLine::Action::Run)
        QVERIFY(line.text.isEmpty());
}

void TestCommandLine::versionText()
{
    const QString text = CommandLine::versionText();
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Vetrnik 3.0"));
    QVERIFY2(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())), qPrintable(text));
}

VETRNIK_TEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
