#pragma once
// Where the widget keeps its settings file and its short-lived downloads: the executable's folder
// when it is writable, otherwise a per-user folder (never a shared, world-writable one).
#include <QString>

class AppPaths
{
  public:
    // Folder for the fixed download file names ("realtime.txt", "rad.gif" ...).
    static QString dataFolder();
    // Full path of the settings file: "<executable base name>.ini".
    static QString settingsFile();
    // Full path of a fixed local file name inside dataFolder().
    static QString localFile(const QString& fixedName);

    // Tests and the demo point both at a folder of their own.
    static void setOverrideFolder(const QString& folder);
};
