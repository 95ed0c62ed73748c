/*
 * Fetches meteograms and reports each request through its Done callback, as an image or as a null
 * image with or without a decoder message. A search walks its candidates by chained callbacks and
 * hands the first that answers to download, which shares the running count with it.
 */
#include "views/ui/meteogramfetch.h"

#include "net/webaccess.h"
#include "views/ui/picturefetch.h"

#include <utility>

MeteogramFetch::MeteogramFetch(WebAccess& web, QObject* parent) : QObject(parent), m_web(web) {}

void MeteogramFetch::download(const QUrl& url, const QString& fixedName, Done done)
{
    // A count and not a flag, because requests may overlap.
    ++m_running;
    FetchPicture(m_web, url, fixedName, this,
                 [this, done = std::move(done)](bool downloaded, const DecodedPicture& picture) {
                     // Lowered before done is called, so a callback that asks isRunning no longer
                     // counts this download.
                     --m_running;
                     if (!downloaded)
                         done(QImage(), QString());
                     else if (!picture.ok() || picture.image.isNull())
                         done(QImage(),
                              picture.ok() ? QStringLiteral("Unable to read image data") : picture.error);
                     else
                         done(picture.image, QString());
                 });
}

void MeteogramFetch::search(const QList<QUrl>& candidates, const QString& fixedName, Done done)
{
    ++m_running;
    probe(candidates, 0, fixedName, std::move(done));
}

void MeteogramFetch::probe(const QList<QUrl>& candidates, int index, const QString& fixedName, Done done)
{
    // Also ends an empty list, in which case done is called before search returns.
    if (index >= candidates.size()) {
        --m_running; // no candidate answered: nothing to show
        done(QImage(), QString());
        return;
    }
    const QUrl url = candidates.at(index);
    m_web.ProbeUrl(url.toString(QUrl::FullyEncoded), this,
                   [this, candidates, index, fixedName, url, done = std::move(done)](bool answers) mutable {
                       if (!answers) {
                           probe(candidates, index + 1, fixedName, std::move(done));
                           return;
                       }
                       // The download counts itself; the search ends here.
                       download(url, fixedName, std::move(done));
                       // Lowered only after download has raised the count (1, 2, then 1), so
                       // isRunning does not drop to false between the two.
                       --m_running;
                   });
}
