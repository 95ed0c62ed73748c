#pragma once
// What a downloaded picture may cost to decode, read from its header before any pixel is decoded,
// and the decoding itself. Nothing here touches a widget or a pixmap: it runs on any thread.
//
// Every decoded frame is an image of the whole canvas at 32 bits a pixel, and an animation that
// plays keeps all of its frames (QMovie::CacheAll). So the cost of a picture is its canvas times its
// frame count, whatever the file's own size: a small GIF of thousands of tiny frames on a huge
// logical screen would otherwise grow without bound as it plays.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

struct PictureBounds
{
    int maxSide = 4096;               // canvas width and height
    qint64 maxPixels = 4096LL * 4096; // canvas pixels summed over all frames (64 MiB at 32 bits)
    int maxFrames = 500;
    qint64 maxBytes = 32LL * 1024 * 1024; // the encoded file
};

struct PictureCost
{
    QSize canvas;      // the size of every decoded frame
    int frames = 0;    // frames in the file (1 for a still picture)
    qint64 pixels = 0; // canvas pixels times frames
};

// The cost as the header tells it. GIF: the logical screen and every image descriptor, walked
// without decompressing anything; the canvas covers the screen and every frame's extent. Other
// formats: the size the decoder reads from the header. nullopt (and the reason in *error) when the
// header can't be read.
std::optional<PictureCost> MeasurePicture(const QByteArray& data, const QByteArray& format,
                                          QString* error = nullptr);

// Empty when the cost is within bounds, otherwise the reason.
QString CheckPictureCost(const PictureCost& cost, const PictureBounds& bounds);

struct DecodedPicture
{
    QImage image;         // a still picture in full; an animation's first frame
    QByteArray animation; // an animation's data ("gif"), for a QMovie that plays it
    QString error;        // empty when the picture decoded within bounds
    bool ok() const { return error.isEmpty(); }
    bool isAnimation() const { return !animation.isEmpty(); }
};

// Checks the cost against bounds, then decodes: a still picture in full, an animation ("gif") its
// first frame (the later frames are decoded as it plays, each one no larger than the canvas that
// was checked). format picks the decoder (lower case, as a file extension); the content is not
// sniffed. A picture over the bounds fails like one that does not decode.
DecodedPicture DecodePicture(const QByteArray& data, const QByteArray& format,
                             const PictureBounds& bounds = {});

// The same for a file: its extension picks the decoder; a file over bounds.maxBytes is not read.
DecodedPicture DecodePictureFile(const QString& path, const PictureBounds& bounds = {});
