#pragma once
// Fetch-and-show for the picture windows (FetchIntoImage): a fresh download into the window's fixed
// local file, the picture decoded off the user-interface thread within the picture bounds (".gif" an
// animation that plays, anything else a still image decoded in full), shown only when it decoded,
// then the file deleted. Failures are absorbed: the view keeps its previous picture and nothing is
// shown to the user.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/picturedecode.h"

class ImageView;
class QMovie;
class WebAccess;

// The fresh-download sequence for a picture: purge, download into fixedName (in the data folder),
// decode on a pool thread (DecodePictureFile, within bounds), then done(downloaded, picture) on
// context's thread. The file is deleted when the picture decoded and stays until the next download
// of the same name when it did not. Nothing is reported once context is gone. A caller runs one
// fetch per fixed name at a time.
void FetchPicture(WebAccess& web, const QUrl& url, const QString& fixedName, QObject* context,
                  std::function<void(bool downloaded, const DecodedPicture& picture)> done,
                  const PictureBounds& bounds = {});

// A movie that plays a decoded animation from its own copy of the data and keeps every frame (the
// frame count and canvas were bounded by the decode). Null when Qt can't play the data.
std::unique_ptr<QMovie> MakeMovie(const QByteArray& animation);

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
    void setBounds(const PictureBounds& bounds) { m_bounds = bounds; }

  signals:
    void finished(const QUrl& url, bool loaded);

  private:
    struct Request
    {
        QUrl url;
        std::vector<std::function<void(bool)>> done;
    };
    void start(Request request);
    void finish(bool ok);

    WebAccess& m_web;
    QString m_fixedName;
    QPointer<ImageView> m_target;
    PictureBounds m_bounds;
    bool m_running = false;
    Request m_current;
    std::unique_ptr<Request> m_waiting;
};
