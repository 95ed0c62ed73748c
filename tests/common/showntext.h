#pragma once
// What a tooltip shows: Qt takes a tooltip for rich text when Qt::mightBeRichText() says so, and
// then shows the document's text, not the characters of the tooltip.
#include <QTextDocument>
#include <QWidget>

inline QString ShownHint(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

inline QString ShownHint(const QWidget* widget)
{
    return ShownHint(widget->toolTip());
}
