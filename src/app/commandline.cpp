/*
 * Turns the argument list into one CommandLine value, in which the caller finds the action, the
 * text to print or the settings to run with. parse() tries the cases in a fixed order and returns
 * at the first that fits: bad options, stray arguments, help, version, then the demo and settings
 * checks. What is left runs the widget, since Action::Run is the default.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "app/rules.h"

namespace {
QString usage(const QCommandLineParser& parser, const QString& program)
{
    // helpText() would name the running application's file; the program named in the arguments is
    // what the user typed, and the parser must work before any application object exists.
    QString text = parser.helpText();
    // Everything before the first line break, Qt's own usage line, is dropped; the break itself
    // stays in the part taken by mid(). For /usr/bin/vetrnik the new first line is "Usage: vetrnik
    // [options]".
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    const QString name = program.isEmpty() ? QStringLiteral("vetrnik") : QFileInfo(program).fileName();
    return QStringLiteral("Usage: %1 [options]").arg(name) + text.mid(firstLineEnd);
}
} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Vetrnik: a desktop weather widget showing a weather station's live readings."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and end."));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Use FILE as the settings file: a profile of its own, with its downloads in FILE's "
                       "folder and one running widget per file."),
        QStringLiteral("FILE"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Show a demo: the widget against built-in stand-in servers on this computer, with "
                       "settings of its own that never touch yours."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(settings);
    parser.addOption(demo);

    CommandLine result;
    const QString program = arguments.value(0);
    // A program may be started with no arguments at all, not even its own name.
    const QStringList withProgram = arguments.isEmpty() ? QStringList{QStringLiteral("vetrnik")} : arguments;
    // parse() reports a bad option through its return value, where process() would print the
    // message and end the program itself.
    if (!parser.parse(withProgram)) {
        result.action = Action::Error;
        result.text = parser.errorText() + QStringLiteral("\n") + usage(parser, program);
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.action = Action::Error;
        result.text = QStringLiteral("Unexpected argument: %1\n").arg(parser.positionalArguments().first()) +
                      usage(parser, program);
        return result;
    }
    // Help and version come before the option conflict below, so --help --demo --settings x still
    // prints the help. An unknown option has already won over both.
    if (parser.isSet(help)) {
        result.action = Action::ShowHelp;
        result.text = usage(parser, program);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Action::ShowVersion;
        result.text = versionText();
        return result;
    }
    if (parser.isSet(demo) && parser.isSet(settings)) {
        result.action = Action::Error;
        result.text = QStringLiteral("--demo keeps settings of its own: it takes no --settings\n") +
                      usage(parser, program);
        return result;
    }
    result.demo = parser.isSet(demo);
    if (parser.isSet(settings)) {
        const QString file = parser.value(settings);
        const QFileInfo info(file);
        // A file that does not exist yet is accepted; only a blank name or an existing folder is
        // refused.
        if (file.trimmed().isEmpty() || info.isDir()) {
            result.action = Action::Error;
            result.text = QStringLiteral("--settings needs a file name, not a folder: \"%1\"\n").arg(file);
            return result;
        }
        // Absolute and cleaned, so ../a.ini seen from /home/u/x becomes /home/u/a.ini and stays
        // valid if the working folder changes.
        result.settingsFile = QDir::cleanPath(info.absoluteFilePath());
    }
    return result;
}

// qVersion() is the Qt library loaded at run time, QT_VERSION_STR the one compiled against, so the
// two can differ.
QString CommandLine::versionText()
{
    // The version as the windows show it ("VETRNIK 3.0") and the package carries it (3.0).
    return QStringLiteral("Vetrnik %1.%2\nQt %3 (built with %4)\n")
        .arg(QString::number(VETRNIK_VERSION_MAJOR), QString::number(VETRNIK_VERSION_MINOR),
             QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
}
