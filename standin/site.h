#pragma once
// What the stand-in serves at each path: the content of the four servers, generated for the
// moment of the request. No sockets here; StandinServer puts the answers on the wire.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

struct SiteReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

class StandinSite
{
  public:
    // Content knobs (see StandinServer).
    QSet<int> staleStations;
    QString versionText = QStringLiteral("3,00");
    QString bulletinVariant;
    bool summerTextSet = false;
    QByteArray summerText;

    // path: decoded, without the query. now: the local clock.
    SiteReply serve(const QString& path, const QDateTime& now);

    // The summer-time offset in hours the widget will read from this server at `now`.
    int summerOffset(const QDateTime& now) const;
    // Whether the meteogram of the run at runStartUtc (date and hour in UTC) is published at `now`.
    bool aladinPublished(const QDateTime& runStartUtc, const QDateTime& now) const;

  private:
    SiteReply image(const QString& key, const QDateTime& now, const std::function<QByteArray()>& make);
    QHash<QString, QByteArray> m_images; // generated pictures of the current minute
    qint64 m_imagesMinute = -1;
};
