#pragma once
// Where the widget keeps its settings file and its short-lived downloads: the executable's folder
// when it is the user's own (see isProgramFolderUsers), otherwise a per-user folder (never a shared,
// world-writable one).
#include <QString>
#include <QStringList>

class AppPaths
{
  public:
    // Folder for the fixed download file names ("realtime.txt", "rad.gif" ...).
    static QString dataFolder();
    // Full path of the settings file: "<executable base name>.ini", beside the executable when its
    // folder is writable, else in the per-user configuration folder.
    static QString settingsFile();
    // The settings file beside the executable when settingsFile() is elsewhere: read-only, its keys
    // stand in for keys that settingsFile() lacks (a pre-configured server host stays in force).
    // Empty when settingsFile() is beside the executable or the folder is overridden.
    static QString presetSettingsFile();
    // Full path of a fixed local file name inside dataFolder().
    static QString localFile(const QString& fixedName);

    // The rule behind settingsFile() and presetSettingsFile(), on given folders.
    struct SettingsFiles
    {
        QString file;   // read and written
        QString preset; // read only; empty when there is none
    };
    static SettingsFiles chooseSettingsFiles(const QString& executableFolder, bool executableFolderWritable,
                                             const QString& userFolder, const QString& baseName);

    // What decides whether the executable's folder is the user's own: it is writable, it belongs to
    // the user running the widget (Unix; on Windows the owner is not asked and writable decides),
    // and for root it is not one of the system's folders (/usr, /opt ...), which root owns and
    // may write but which are no user's.
    struct ProgramFolder
    {
        static constexpr uint UnknownId = uint(-2);
        QString path;
        bool writable = false;
        uint ownerId = UnknownId;
        uint userId = UnknownId;
    };
    static bool isProgramFolderUsers(const ProgramFolder& folder);

    // Tests and the demo point both at a folder of their own.
    static void setOverrideFolder(const QString& folder);
};
