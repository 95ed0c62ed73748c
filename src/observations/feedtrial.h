#pragma once
// What a one-off look at a station's feed found, as one or two plain Czech sentences: the values
// read (time, temperature, pressure, the units the feed names), or why the download is no feed of
// the common layout. For the window where the user sets up an own station.
#include <QByteArray>
#include <QString>

struct FeedTrial
{
    bool ok = false; // a line of the common layout that the widget can show
    QString text;    // plain text, never markup; at most FeedTrialTextMaxLength characters
};

inline constexpr int FeedTrialTextMaxLength = 300;

// body: the whole downloaded file.
FeedTrial JudgeFeedTrial(const QByteArray& body);
