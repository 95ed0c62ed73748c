#pragma once
// Small helpers shared by the tests.
#include <QString>
#include <QTemporaryDir>

#include "core/paths.h"

// A throwaway folder for one test: the settings file and the downloads go there.
struct ScratchFolder
{
    QTemporaryDir dir;
    ScratchFolder() { AppPaths::setOverrideFolder(dir.path()); }
    ~ScratchFolder() { AppPaths::setOverrideFolder(QString()); }
    QString file(const QString& name) const { return dir.filePath(name); }
};
