#pragma once
// The widget's command line: what to do (run, or answer --help / --version and end) and the
// settings file to use. Pure: reads the arguments it is given, prints nothing and exits nothing.
#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Action {
        Run,         // start the widget
        ShowHelp,    // print text to standard output, exit 0
        ShowVersion, // print text to standard output, exit 0
        Error        // print text to standard error, exit 2
    };
    Action action = Action::Run;
    // The absolute path of the settings file given with --settings; empty for the usual one.
    QString settingsFile;
    // --demo: run against the stand-in servers, with settings of its own that never touch the user's.
    bool demo = false;
    // What to print for ShowHelp, ShowVersion and Error.
    QString text;

    // arguments as QCoreApplication::arguments() gives them: the program first.
    static CommandLine parse(const QStringList& arguments);
    // "Vetrnik <own version text>" and the Qt versions the widget was built with and runs on.
    static QString versionText();
};
