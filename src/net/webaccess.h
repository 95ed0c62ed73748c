#pragma once
// Web access: every HTTP(S) request of the widget goes through one WebAccess and its one
// QNetworkAccessManager, asynchronously. Nothing here blocks the event loop or nests one.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "net/replybudget.h"

class QNetworkAccessManager;
class QNetworkRequest;

// What FetchBytes brought.
struct FetchResult
{
    enum class Outcome {
        Ok,         // status 2xx and the whole body
        NoAnswer,   // no HTTP answer: refused, no such host, TLS failed, timed out, a head without end
        HttpStatus, // the server answered with a status other than 2xx (httpStatus)
        TooLarge,   // the body is, or is announced as, longer than allowed
        RedirectLoop, // redirected more often than a request follows (a loop, most likely)
        Failed,     // anything else (a connection cut mid-body, a body shorter than announced)
    };
    Outcome outcome = Outcome::Failed;
    int httpStatus = 0; // the final answer's status; 0 without one
    QByteArray body;    // with Ok only
};

class WebAccess : public QObject
{
    Q_OBJECT
  public:
    // What one reply may cost; enforced by ReplyBudget (net/replybudget.h) for every request.
    using Limits = ReplyLimits;

    explicit WebAccess(QObject* parent = nullptr);
    ~WebAccess() override;

    void setLimits(const Limits& limits);
    Limits limits() const;
    // Trust the CA certificates of a PEM file in addition to the system's. False when unreadable.
    bool addTrustedCertificates(const QString& pemPath);
    QNetworkAccessManager* manager() const;

    // Makes the request bypass every cache (AlwaysNetwork, "Cache-Control: no-cache").
    static void PurgeCacheEntry(QNetworkRequest& request);

    // Downloads url into localPath. done(true) only when the whole body was written to localPath
    // (checked against the file on disk: a full disk never passes as a short file); on any failure
    // the previous content of localPath is left untouched, except that a file found short after
    // the final rename is removed. done is called exactly
    // once, later, from the event loop; never if context is destroyed first (a context that dies
    // mid-download stops the download), nor if this WebAccess is destroyed first.
    void DownloadToFile(const QUrl& url, const QString& localPath, QObject* context,
                        std::function<void(bool ok)> done, bool purgeCache = true);

    // Fetches url into memory, for bodies of at most maxBytes (and the limits' maxBodyBytes).
    // done is called exactly once, later, from the event loop, under the same rules as for
    // DownloadToFile (never if context or this WebAccess is destroyed first).
    void FetchBytes(const QUrl& url, qint64 maxBytes, QObject* context,
                    std::function<void(const FetchResult& result)> done);

    // True when the server answers url with status 200 or 302 (redirects not followed, body not
    // read). A url without "http://" (in any letter case) gets it in front.
    void ProbeUrl(const QString& url, QObject* context, std::function<void(bool ok)> done);

    // The address ProbeUrl asks for: url as given, or with "http://" in front when the lower-cased
    // text holds no "http://" (nor "https://", so that a TLS address is not spoilt).
    static QString ProbeAddress(const QString& url);

  signals:
    // Every request as it is handed to the network: its address, and whether it bypasses the
    // caches (PurgeCacheEntry). For observers such as a log; nothing here depends on it.
    void requestSent(const QUrl& url, bool cacheBypassed);
    // A download that reached this computer could not be written into its folder (a full disk, a
    // folder that cannot be written): folder names where. Said when the trouble starts or moves to
    // another folder; diskRecovered when a later download is written again.
    void diskTrouble(const QString& folder);
    void diskRecovered();

  private:
    // Time-outs, redirect policy, trusted certificates: the settings every request shares.
    QNetworkRequest prepareRequest(const QUrl& url) const;
    // Whether the last download that got its body could write it (see diskTrouble).
    void noteDiskWrite(bool written, const QString& localPath);

    struct Private;
    std::unique_ptr<Private> d;
};

// The fresh-download sequence: purge, download into the fixed local file name (in
// AppPaths::dataFolder()), use it, delete it. use(localPath) reads or loads the file and returns
// whether that worked; the file is deleted when it did (a file that failed to load stays until the
// next download of the same name). done(ok) reports download and use together.
void FetchFresh(WebAccess& web, const QUrl& url, const QString& fixedName, QObject* context,
                std::function<bool(const QString& localPath)> use, std::function<void(bool ok)> done);
