#pragma once
// Small helpers shared by the tests.
#include <QLibrary>
#include <QMetaObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/paths.h"

// A throwaway folder for one test: the settings file and the downloads go there.
struct ScratchFolder
{
    QTemporaryDir dir;
    ScratchFolder() { AppPaths::setOverrideFolder(dir.path()); }
    ~ScratchFolder() { AppPaths::setOverrideFolder(QString()); }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// True once the events posted so far have been handled (work the code deferred with a zero-time
// timer or a queued call among them): a call queued now runs after them. The positive event to wait
// for where something must not happen once the pending events have run.
inline bool PostedEventsHandled(QObject* context, int timeoutMs = 10000)
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(context, [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, timeoutMs);
}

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
