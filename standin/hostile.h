#pragma once
// Content for the stand-in's hostile modes that is not a matter of the socket: text fields that
// carry markup.
#include <QByteArray>
#include <QString>

namespace standin {

// What the hostile text fields carry: a picture of a device that never ends, and bold text. A
// reader that shows server text as rich text opens the file or shows "x" in bold.
inline constexpr char Markup[] = "<img src=/dev/zero><b>x</b>";

// `body` as served at `path`, with markup in every text field a reader shows: the date and time of
// a station feed (the fields are separated by spaces, so the picture's space is a tab there), the
// first line of the version file, the notes of the records table, and the sender, event, headline,
// description, instruction and area texts of the warnings bulletin (escaped, so that the XML
// reader hands the markup over as text). Other bodies come back unchanged.
QByteArray WithMarkup(const QString& path, const QByteArray& body);

} // namespace standin
