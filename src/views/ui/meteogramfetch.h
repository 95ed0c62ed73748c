#pragma once
// The meteograms' fetches: a picture downloaded into its fixed file and decoded in full (within the
// picture bounds) before anything shows it, and the ALADIN run search, which probes the candidate
// addresses one at a time, newest first, and downloads the first that answers. No windows here:
// the caller gets the picture, or why there is none.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class WebAccess;

class MeteogramFetch : public QObject
{
    Q_OBJECT
  public:
    // picture: the decoded meteogram; null when there is none, with the decoder's message in
    // decodeError when the download came but did not decode, and decodeError empty when the
    // download failed or no candidate answered.
    using Done = std::function<void(const QImage& picture, const QString& decodeError)>;

    explicit MeteogramFetch(WebAccess& web, QObject* parent = nullptr);

    // Downloads url into fixedName (in the data folder) and decodes it.
    void download(const QUrl& url, const QString& fixedName, Done done);
    // Probes candidates in order; the first that answers is downloaded as download() does.
    void search(const QList<QUrl>& candidates, const QString& fixedName, Done done);

    // A download or a search runs.
    bool isRunning() const { return m_running > 0; }

  private:
    void probe(const QList<QUrl>& candidates, int index, const QString& fixedName, Done done);

    WebAccess& m_web;
    int m_running = 0;
};
