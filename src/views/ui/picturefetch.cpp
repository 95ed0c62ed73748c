#include "views/ui/picturefetch.h"

#include "net/webaccess.h"
#include "widgets/imageview.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPointer>

namespace {
QByteArray formatOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower().toLatin1();
}
} // namespace

QImage DecodeImageFile(const QString& path, QString* error)
{
    // The extension picks the decoder, as the local names promise; the content is not sniffed.
    QImageReader reader(path, formatOf(path));
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

LoadedPicture LoadPictureFile(const QString& path)
{
    LoadedPicture result;
    if (formatOf(path) != "gif") {
        result.image = DecodeImageFile(path, &result.error);
        if (result.image.isNull() && result.error.isEmpty())
            result.error = QStringLiteral("Unable to read image data");
        return result;
    }

    // The file is deleted right after loading, so the animation plays from its own copy of the data.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray data = file.readAll();
    file.close();

    QBuffer probe;
    probe.setData(data);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe, "gif");
    if (reader.read().isNull()) {
        result.error = reader.errorString();
        return result;
    }

    auto movie = std::make_unique<QMovie>();
    auto* buffer = new QBuffer(movie.get());
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    movie->setFormat("gif");
    movie->setCacheMode(QMovie::CacheAll);
    if (!movie->isValid()) {
        result.error = QStringLiteral("Unable to read image data");
        return result;
    }
    result.movie = std::move(movie);
    return result;
}

PictureFetcher::PictureFetcher(WebAccess& web, const QString& fixedName, ImageView* target, QObject* parent)
    : QObject(parent), m_web(web), m_fixedName(fixedName), m_target(target)
{
}

PictureFetcher::~PictureFetcher() = default;

void PictureFetcher::FetchIntoImage(const QUrl& url, std::function<void(bool)> done)
{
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
    auto loaded = std::make_shared<LoadedPicture>();
    FetchFresh(
        m_web, m_current.url, m_fixedName, this,
        [loaded](const QString& localPath) {
            *loaded = LoadPictureFile(localPath);
            return loaded->ok();
        },
        [this, loaded](bool ok) {
            if (ok && m_target) {
                if (loaded->movie)
                    m_target->setMovie(std::move(loaded->movie));
                else
                    m_target->setImage(loaded->image);
            }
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
            if (!m_running && m_waiting) {
                Request next = std::move(*m_waiting);
                m_waiting.reset();
                start(std::move(next));
            }
        });
}
