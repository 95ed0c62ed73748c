#pragma once
// The widget's logging categories. All are silent by default, at every level, so the widget writes
// nothing unless asked; QT_LOGGING_RULES switches them on, for example
//   QT_LOGGING_RULES="vetrnik.*.debug=true"      everything
//   QT_LOGGING_RULES="vetrnik.net.debug=true"    one line per request
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)      // "vetrnik.net": every request, its status, size and time
Q_DECLARE_LOGGING_CATEGORY(lcFeed)     // "vetrnik.feed": what became of each station's feed
Q_DECLARE_LOGGING_CATEGORY(lcWarnings) // "vetrnik.warnings": each bulletin read, kept or refused
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // "vetrnik.app": the settings file and downloads folder in use

// Milestones of the start-up and the minute refresh on stderr, only when VETRNIK_TRACE is set in
// the environment: the start-up benchmark times the real process by them.
void TraceMilestone(const char* what);
