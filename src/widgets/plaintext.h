#pragma once
// Text that came from a server or a file is data, never markup. Qt shows a tooltip, a QLabel in its
// default format and a message box as rich text whenever Qt::mightBeRichText() guesses so (a tag
// such as "<img src=...>" on the first line), and rich text loads the images it names. Every such
// text reaches a widget through these functions.
#include <QString>

class QLabel;
class QMessageBox;

// The tooltip form of text: shown as exactly its characters, line breaks kept. Text that Qt would
// show as plain text anyway is returned unchanged; otherwise it is escaped inside a paragraph of
// our own that keeps its white space.
QString PlainHint(const QString& text);

// Sets the text of a label or a message box and makes it plain text.
void ShowPlainText(QLabel* label, const QString& text);
void ShowPlainText(QMessageBox* box, const QString& text);
