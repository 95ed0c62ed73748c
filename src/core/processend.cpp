#include "core/processend.h"

#include <QtGlobal>
#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

int FinishProcess(int code)
{
#if defined(Q_OS_WIN)
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
#endif
    return code;
}
