#include "core/logging.h"

#include <cstdio>

// QtFatalMsg as the lowest enabled level: no debug, info, warning or critical message passes until
// a logging rule enables it.
Q_LOGGING_CATEGORY(lcNet, "vetrnik.net", QtFatalMsg)
Q_LOGGING_CATEGORY(lcFeed, "vetrnik.feed", QtFatalMsg)
Q_LOGGING_CATEGORY(lcWarnings, "vetrnik.warnings", QtFatalMsg)
Q_LOGGING_CATEGORY(lcApp, "vetrnik.app", QtFatalMsg)

void TraceMilestone(const char* what)
{
    static const bool on = qEnvironmentVariableIsSet("VETRNIK_TRACE");
    if (on) {
        std::fprintf(stderr, "vetrnik-trace %s\n", what);
        std::fflush(stderr);
    }
}
