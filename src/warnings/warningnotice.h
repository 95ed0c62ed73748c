#pragma once
// The desktop notification for a new bulletin with warnings for the region: its title and the
// one-line text naming the highest listed level, its event and its validity. Pure logic.
#include <QDateTime>
#include <QString>

#include "warnings/bulletin.h"

inline const QString WarningNoticeTitle = QStringLiteral("Výstraha ČHMÚ");
// Longest notice text and longest event within it, in characters; the event comes from the server.
inline constexpr int WarningNoticeMaxLength = 160;
inline constexpr int WarningNoticeMaxEventLength = 90;

// "<event> – <level>, do <end>" for the listed warning (view.listedRecords) of the highest level:
// extreme, then severe, then moderate, then any other; the first in the list of that level. The
// level is "extrémní stupeň", "vysoký stupeň", "nízký stupeň" or "neznámý stupeň". The end is the
// time of day ("do 18:00") when the warning ends on now's day, else the day and the time
// ("do 11.7. 6:00"), and "do odvolání" for a warning without an end; a warning that has not begun
// yet says when it begins first ("od 11.7. 9:00 do 11.7. 21:00"). An end that does not convert is
// left out. The event is plain text: white space runs become one blank, control characters and the
// characters of markup ("<", ">", "&") are replaced, and an overlong event is cut with "…".
// Empty when nothing is listed.
QString WarningNoticeText(const BulletinReadResult& read, const WarningsView& view, const QDateTime& now);
