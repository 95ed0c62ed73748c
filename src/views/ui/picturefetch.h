#pragma once
// Fetch-and-show for the picture windows (FetchIntoImage): a fresh download into the window's fixed
// local file, the picture loaded by the file's extension (".gif" an animation that plays, anything
// else a still image decoded in full), shown only when it loaded, then the file deleted. Failures are
// absorbed: the view keeps its previous picture and nothing is shown to the user.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class ImageView;
class QMovie;
class WebAccess;

// A picture read from a local file, fully decoded. error is the decoder's message when it failed.
struct LoadedPicture
{
    QImage image;                  // still pictures
    std::unique_ptr<QMovie> movie; // animations (".gif"); owns its copy of the data
    QString error;

    bool ok() const { return error.isEmpty(); }
};
LoadedPicture LoadPictureFile(const QString& path);
// Decodes a still picture in full, the decoder chosen by the file's extension; error text on failure.
QImage DecodeImageFile(const QString& path, QString* error);

// One fetcher per image control. A fetch asked for while one is running is not started twice: the
// same address joins the running fetch, another address waits and runs after it (only the latest
// waiting address is kept, so the last choice wins).
class PictureFetcher : public QObject
{
    Q_OBJECT
  public:
    PictureFetcher(WebAccess& web, const QString& fixedName, ImageView* target, QObject* parent = nullptr);
    ~PictureFetcher() override;

    // done(loaded) is called once the fetch of url has ended (also when it was merged or dropped).
    void FetchIntoImage(const QUrl& url, std::function<void(bool loaded)> done = {});
    bool isRunning() const { return m_running; }
    QString fixedName() const { return m_fixedName; }

  signals:
    void finished(const QUrl& url, bool loaded);

  private:
    struct Request
    {
        QUrl url;
        std::vector<std::function<void(bool)>> done;
    };
    void start(Request request);

    WebAccess& m_web;
    QString m_fixedName;
    QPointer<ImageView> m_target;
    bool m_running = false;
    Request m_current;
    std::unique_ptr<Request> m_waiting;
};
