#pragma once
// The summer-time table: the hours that summer time currently adds to standard time.
#include <QByteArray>

// The first item of the table as a whole number: blanks and line breaks before it are skipped, a
// sign is allowed, and it ends at a blank, a line end or the end of the content. Anything else
// ("1a", "x", "", a value beyond a 32-bit int) gives 0.
int ParseSummerTimeOffset(const QByteArray& content);
