// libFuzzer target: picture decoding with its bounds, as for a downloaded radar GIF or meteogram PNG.
// The first byte chooses the decoder (even: "gif", odd: "png"); the rest is the file. Whatever the
// bytes, a picture that passes the bounds decodes to no more frames than were counted, none larger
// than the canvas that was checked.
#include "widgets/picturedecode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray format = (data[0] & 1) ? QByteArray("png") : QByteArray("gif");
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    // Smaller than the widget's bounds so that every run stays quick; the rules are the same.
    PictureBounds bounds;
    bounds.maxSide = 512;
    bounds.maxPixels = 1024 * 1024;
    bounds.maxFrames = 64;

    const DecodedPicture picture = DecodePicture(bytes, format, bounds);
    if (!picture.ok()) {
        if (!picture.image.isNull() || picture.isAnimation())
            std::abort();
        return 0;
    }
    const std::optional<PictureCost> cost = MeasurePicture(bytes, format);
    if (!cost || !CheckPictureCost(*cost, bounds).isEmpty())
        std::abort();
    if (picture.image.isNull() || picture.image.width() > cost->canvas.width() ||
        picture.image.height() > cost->canvas.height())
        std::abort();
    if (!picture.isAnimation())
        return 0;

    // What an animation costs as it plays: every frame the decoder gives.
    QBuffer buffer;
    buffer.setData(picture.animation);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    for (int frames = 1;; ++frames) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        if (frames > cost->frames || frame.width() > cost->canvas.width() ||
            frame.height() > cost->canvas.height())
            std::abort();
    }
    return 0;
}
