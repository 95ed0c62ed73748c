/*
 * Works out which folder the settings file and the downloads live in. An override folder wins;
 * otherwise the executable's folder is taken when a write probe and the ownership rule both accept
 * it, and a per-user folder when they don't. The verdict on the executable's folder is reached
 * once and then kept, so the application object must exist before the first path is asked for. The
 * two decision rules take plain values and can be run on made-up folders.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// Empty means no override. While it is set, neither the probe nor the per-user folders are
// consulted.
QString g_override;

bool isWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A real probe: permission bits alone say little on Windows.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vetrnik-probe-XXXXXX")));
    // The probe file is deleted again when probe goes out of scope.
    return probe.open();
}

QString executableFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString baseName()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Only the last suffix is cut: "my.widget.exe" gives "my.widget".
    const QString base = QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("vetrnik") : base;
}

bool executableFolderWritable()
{
    // Evaluated on the first call only. Without an application object the folder is empty, the
    // answer is false, and it would stay false for the rest of the process.
    static const bool usable = [] {
        const QString folder = executableFolder();
        AppPaths::ProgramFolder facts;
        facts.path = QFileInfo(folder).absoluteFilePath();
        facts.writable = isWritableFolder(folder);
#ifdef Q_OS_UNIX
        facts.ownerId = QFileInfo(folder).ownerId();
        facts.userId = uint(::geteuid());
#endif
        return AppPaths::isProgramFolderUsers(facts);
    }();
    return usable;
}

QString chosenFolder(QStandardPaths::StandardLocation fallback)
{
    if (!g_override.isEmpty())
        return g_override;
    if (executableFolderWritable())
        return executableFolder();
    const QString folder = QStandardPaths::writableLocation(fallback);
    QDir().mkpath(folder);
    return folder;
}
} // namespace

QString AppPaths::dataFolder()
{
    return chosenFolder(QStandardPaths::AppLocalDataLocation);
}

QString AppPaths::settingsFile()
{
    return QDir(chosenFolder(QStandardPaths::AppConfigLocation))
        .filePath(baseName() + QStringLiteral(".ini"));
}

QString AppPaths::presetSettingsFile()
{
    if (!g_override.isEmpty() || executableFolderWritable())
        return QString();
    // Writability was ruled out just above, hence the plain false.
    return chooseSettingsFiles(executableFolder(), false, chosenFolder(QStandardPaths::AppConfigLocation),
                               baseName())
        .preset;
}

AppPaths::SettingsFiles AppPaths::chooseSettingsFiles(const QString& executableFolder,
                                                      bool executableFolderWritable,
                                                      const QString& userFolder, const QString& baseName)
{
    const QString name = baseName + QStringLiteral(".ini");
    const QString besideExecutable = QDir(executableFolder).filePath(name);
    if (executableFolderWritable || executableFolder.isEmpty())
        return {besideExecutable, QString()};
    const QString userFile = QDir(userFolder).filePath(name);
    // The file beside a read-only executable (an installation's pre-set hosts) is read under the
    // user's own file, which takes every write.
    const bool hasPreset =
        QFileInfo(besideExecutable).isFile() &&
        QFileInfo(besideExecutable).absoluteFilePath() != QFileInfo(userFile).absoluteFilePath();
    // With a read-only program folder, both paths have the same file name and differ only in
    // folder. If they turn out to be one file, it is not also reported as its own preset.
    return {userFile, hasPreset ? besideExecutable : QString()};
}

bool AppPaths::isProgramFolderUsers(const ProgramFolder& folder)
{
    if (!folder.writable)
        return false;
    // An owner that could not be determined skips this test. Example: owner 0 with user 1000 is
    // refused, 1000 with 1000 goes on.
    if (folder.ownerId != ProgramFolder::UnknownId && folder.ownerId != folder.userId)
        return false; // another user's (or root's) folder that this user may write to
    if (folder.userId == 0) {
        // Root owns every system folder: a folder the system keeps programs in is never the
        // user's, whoever may write to it.
        static const QStringList systemFolders = {
            QStringLiteral("/usr"),  QStringLiteral("/bin"), QStringLiteral("/sbin"), QStringLiteral("/lib"),
            QStringLiteral("/opt"),  QStringLiteral("/snap"), QStringLiteral("/etc"), QStringLiteral("/var"),
            QStringLiteral("/app"),
        };
        const QString path = QDir::cleanPath(folder.path);
        // Whole path components are compared: "/usr/local/bin" falls under "/usr", "/usrdata" does
        // not. cleanPath has already resolved any ".." parts.
        for (const QString& system : systemFolders)
            if (path == system || path.startsWith(system + QLatin1Char('/')))
                return false;
    }
    return true;
}

QString AppPaths::localFile(const QString& fixedName)
{
    return QDir(dataFolder()).filePath(fixedName);
}

void AppPaths::setOverrideFolder(const QString& folder)
{
    g_override = folder;
}
