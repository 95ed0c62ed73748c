/*
 * Downloads a picture, decodes it on a pool thread and shows it in a view. FetchPicture does one
 * such run and MakeMovie turns animation data into a player. PictureFetcher queues runs for one
 * view: start fills m_current, finish empties it, reports, and then starts the request in
 * m_waiting, if there is one.
 */
#include "views/ui/picturefetch.h"

#include "core/paths.h"
#include "net/webaccess.h"
#include "widgets/imageview.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QMovie>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

void FetchPicture(WebAccess& web, const QUrl& url, const QString& fixedName, QObject* context,
                  std::function<void(bool downloaded, const DecodedPicture& picture)> done,
                  const PictureBounds& bounds)
{
    const QString localPath = AppPaths::localFile(fixedName);
    // Becomes null when the context is destroyed, so the late callback can tell and stop.
    QPointer<QObject> guard(context);
    web.DownloadToFile(
        url, localPath, context, [guard, localPath, bounds, done = std::move(done)](bool downloaded) {
            if (!guard)
                return;
            if (!downloaded) {
                done(false, DecodedPicture());
                return;
            }
            // The watcher dies with the context: a result nobody waits for is dropped.
            auto* watcher = new QFutureWatcher<DecodedPicture>(guard.data());
            // Connected before setFuture, so that even a decode that ends at once is reported.
            QObject::connect(watcher, &QFutureWatcher<DecodedPicture>::finished, guard.data(),
                             [watcher, localPath, done] {
                                 // Deferred, because the watcher is still emitting the signal that
                                 // runs this code.
                                 watcher->deleteLater();
                                 const DecodedPicture picture = watcher->result();
                                 if (picture.ok())
                                     QFile::remove(localPath);
                                 done(true, picture);
                             });
            // Path and bounds are captured by value, since the decode may outlast both this
            // callback and the context.
            watcher->setFuture(
                QtConcurrent::run([localPath, bounds] { return DecodePictureFile(localPath, bounds); }));
        });
}

std::unique_ptr<QMovie> MakeMovie(const QByteArray& animation)
{
    auto movie = std::make_unique<QMovie>();
    // A child of the movie: QMovie does not own its device, and the buffer must live as long as
    // the movie reads from it.
    auto* buffer = new QBuffer(movie.get());
    buffer->setData(animation);
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    movie->setFormat("gif");
    movie->setCacheMode(QMovie::CacheAll);
    if (!movie->isValid())
        return nullptr;
    return movie;
}

PictureFetcher::PictureFetcher(WebAccess& web, const QString& fixedName, ImageView* target, QObject* parent)
    : QObject(parent), m_web(web), m_fixedName(fixedName), m_target(target)
{
}

PictureFetcher::~PictureFetcher() = default;

void PictureFetcher::FetchIntoImage(const QUrl& url, std::function<void(bool)> done)
{
    // While A runs, a request for A joins it and B waits; a request for C then replaces B, whose
    // callbacks get false, and C runs after A.
    if (m_running) {
        if (url == m_current.url) {
            if (done)
                m_current.done.push_back(std::move(done));
            return;
        }
        // A newer choice replaces an older waiting one; the older one is dropped.
        if (m_waiting) {
            for (auto& callback : m_waiting->done)
                callback(false);
        }
        m_waiting = std::make_unique<Request>();
        m_waiting->url = url;
        if (done)
            m_waiting->done.push_back(std::move(done));
        return;
    }
    Request request;
    request.url = url;
    if (done)
        request.done.push_back(std::move(done));
    start(std::move(request));
}

void PictureFetcher::start(Request request)
{
    m_running = true;
    m_current = std::move(request);
    FetchPicture(
        m_web, m_current.url, m_fixedName, this,
        [this](bool downloaded, const DecodedPicture& picture) {
            bool ok = downloaded && picture.ok();
            // If the view is gone nothing is shown, and ok still tells whether the picture
            // decoded.
            if (ok && m_target) {
                if (picture.isAnimation()) {
                    std::unique_ptr<QMovie> movie = MakeMovie(picture.animation);
                    ok = movie != nullptr;
                    if (movie)
                        m_target->setMovie(std::move(movie));
                } else {
                    m_target->setImage(picture.image);
                }
            }
            finish(ok);
        },
        m_bounds);
}

void PictureFetcher::finish(bool ok)
{
    // The request is moved out and the state reset before any callback runs, so a callback may
    // call FetchIntoImage and start a new fetch instead of joining the ended one. The local copy
    // also keeps the callback list alive if a callback deletes this fetcher.
    Request finishedRequest = std::move(m_current);
    m_current = Request();
    m_running = false;
    QPointer<PictureFetcher> self(this);
    for (auto& callback : finishedRequest.done)
        callback(ok);
    if (!self)
        return;
    emit finished(finishedRequest.url, ok);
    if (!self)
        return;
    // A callback or slot may have started a fetch already; the waiting request then stays until
    // that one finishes.
    if (!m_running && m_waiting) {
        Request next = std::move(*m_waiting);
        m_waiting.reset();
        start(std::move(next));
    }
}
