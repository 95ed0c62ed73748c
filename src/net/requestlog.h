#pragma once
// One debug line per finished request of a QNetworkAccessManager, in the category "vetrnik.net":
// the address asked for, the HTTP status (or the network error), the body bytes received and the
// milliseconds from the request to its end. Watches the manager from outside, so the request path
// itself carries no logging code.
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class RequestLog : public QObject
{
  public:
    // Becomes a child of manager and lives as long as it.
    explicit RequestLog(QNetworkAccessManager* manager);

    // The line for one request. error is the network error's name, empty for none. The address
    // loses any user name and password; nothing the server sent is copied in but the status number.
    static QString line(const QUrl& url, int status, qint64 bytes, qint64 ms, const QString& error);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Started
    {
        QElapsedTimer clock;
        qint64 bytes = 0;
    };
    void replyCreated(QObject* child);
    void replyFinished(QNetworkReply* reply);

    QHash<const QObject*, Started> m_running;
};
