/*
 * Switches labels and message boxes to plain text, and escapes tooltip text that would pass for
 * markup.
 */
#include "widgets/plaintext.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

QString PlainHint(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escape first: the line break tags added next must stay markup.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style=\"white-space:pre\">") + escaped + QStringLiteral("</p>");
}

void ShowPlainText(QLabel* label, const QString& text)
{
    // Set before the text, so that the text is not interpreted in the old format.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

void ShowPlainText(QMessageBox* box, const QString& text)
{
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
}
