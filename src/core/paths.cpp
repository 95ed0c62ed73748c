#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString g_override;

bool isWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A real probe: permission bits alone say little on Windows.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vetrnik-probe-XXXXXX")));
    return probe.open();
}

QString executableFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString baseName()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString base = QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("vetrnik") : base;
}

QString chosenFolder(QStandardPaths::StandardLocation fallback)
{
    if (!g_override.isEmpty())
        return g_override;
    static const bool exeWritable = isWritableFolder(executableFolder());
    if (exeWritable)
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

QString AppPaths::localFile(const QString& fixedName)
{
    return QDir(dataFolder()).filePath(fixedName);
}

void AppPaths::setOverrideFolder(const QString& folder)
{
    g_override = folder;
}
