#pragma once
// Small helpers shared by the tests.
#include <QLibrary>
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

// True in a Windows build that runs under Wine (whose ntdll exports wine_get_version).
inline bool RunsUnderWine()
{
#ifdef Q_OS_WIN
    return QLibrary::resolve(QStringLiteral("ntdll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// For a test that needs the stand-in's TLS port to answer. Under Wine, Schannel (Wine's, on GnuTLS)
// cannot be a TLS server: every handshake with the stand-in ends with "GnuTLS error: The requested
// data were not available" and a closed connection. Windows' own Schannel serves it.
#define SKIP_IF_NO_TLS_SERVER()                                                                    \
    do {                                                                                           \
        if (RunsUnderWine())                                                                       \
            QSKIP("Wine's Schannel cannot act as a TLS server (the handshake ends in GnuTLS's "    \
                  "\"requested data were not available\"); runs on Windows itself");                \
    } while (false)
