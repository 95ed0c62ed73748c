#include "widgets/picturedecode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <limits>

namespace {

const QString kUnreadable = QStringLiteral("Unable to read image data");

int le16(const QByteArray& data, qsizetype at)
{
    return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

// Skips a chain of GIF data sub-blocks (length byte, bytes, ..., zero length). Returns the offset
// after the terminator, or -1 when the data ends first.
qsizetype skipSubBlocks(const QByteArray& data, qsizetype at)
{
    while (at < data.size()) {
        const int length = static_cast<unsigned char>(data[at]);
        ++at;
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

// Walks the blocks of a GIF without decoding: the logical screen, then every image descriptor.
// The walk reads the blocks as Qt's GIF decoder does, so that it never counts fewer frames than
// the decoder gives (fuzz/fuzz_picture.cpp checks this). The decoder stops at the first block it
// does not know, and so does the walk; a frame whose descriptor was read counts even when its data
// is cut short (it is still decoded onto a canvas).
std::optional<PictureCost> measureGif(const QByteArray& data, QString* error)
{
    constexpr qsizetype HeaderSize = 6 + 7;
    if (data.size() < HeaderSize || !(data.startsWith("GIF87a") || data.startsWith("GIF89a"))) {
        if (error)
            *error = kUnreadable;
        return std::nullopt;
    }
    const int screenWidth = le16(data, 6);
    const int screenHeight = le16(data, 8);
    const int screenFlags = static_cast<unsigned char>(data[10]);
    qsizetype at = HeaderSize;
    if (screenFlags & 0x80)
        at += 3 * (qsizetype(1) << ((screenFlags & 7) + 1));

    int width = screenWidth;
    int height = screenHeight;
    qint64 frames = 0;
    while (at < data.size()) {
        const unsigned char introducer = static_cast<unsigned char>(data[at]);
        if (introducer == 0x3B) // trailer
            break;
        if (introducer == 0x21) { // extension: label, then sub-blocks
            if (at + 3 > data.size())
                break;
            const unsigned char label = static_cast<unsigned char>(data[at + 1]);
            if (label == 0xF9 || label == 0xFF) {
                // The decoder reads a graphic control or application extension's first block by
                // its length even when that is 0, and only then looks for the terminator.
                at += 3 + static_cast<unsigned char>(data[at + 2]);
                at = at <= data.size() ? skipSubBlocks(data, at) : -1;
            } else {
                at = skipSubBlocks(data, at + 2);
            }
        } else if (introducer == 0x2C) { // image descriptor
            if (at + 10 > data.size())
                break;
            const int left = le16(data, at + 1);
            const int top = le16(data, at + 3);
            const int frameWidth = le16(data, at + 5);
            const int frameHeight = le16(data, at + 7);
            const int flags = static_cast<unsigned char>(data[at + 9]);
            ++frames;
            width = std::max(width, left + frameWidth);
            height = std::max(height, top + frameHeight);
            at += 10;
            if (flags & 0x80)
                at += 3 * (qsizetype(1) << ((flags & 7) + 1));
            at = at + 1 <= data.size() ? skipSubBlocks(data, at + 1) : -1; // LZW minimum code size
        } else {
            break;
        }
        if (at < 0)
            break;
    }
    if (frames == 0) {
        if (error)
            *error = kUnreadable;
        return std::nullopt;
    }
    PictureCost cost;
    cost.canvas = QSize(width, height);
    cost.frames = static_cast<int>(std::min<qint64>(frames, std::numeric_limits<int>::max()));
    cost.pixels = qint64(width) * height * frames;
    return cost;
}

} // namespace

std::optional<PictureCost> MeasurePicture(const QByteArray& data, const QByteArray& format, QString* error)
{
    if (format == "gif")
        return measureGif(data, error);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false); // the format's own decoder only, never a guess
    const QSize size = reader.size();
    if (!size.isValid()) {
        if (error)
            *error = reader.errorString().isEmpty() ? kUnreadable : reader.errorString();
        return std::nullopt;
    }
    PictureCost cost;
    cost.canvas = size;
    cost.frames = 1;
    cost.pixels = qint64(size.width()) * size.height();
    return cost;
}

QString CheckPictureCost(const PictureCost& cost, const PictureBounds& bounds)
{
    const QString what = QStringLiteral("%1 frame(s) of %2 x %3 pixels")
                             .arg(cost.frames)
                             .arg(cost.canvas.width())
                             .arg(cost.canvas.height());
    if (cost.canvas.width() > bounds.maxSide || cost.canvas.height() > bounds.maxSide)
        return QStringLiteral("Image too large: %1 (at most %2 pixels a side)").arg(what).arg(bounds.maxSide);
    if (cost.frames > bounds.maxFrames)
        return QStringLiteral("Image too large: %1 (at most %2 frames)").arg(what).arg(bounds.maxFrames);
    if (cost.pixels > bounds.maxPixels)
        return QStringLiteral("Image too large: %1 (at most %2 pixels in all)")
            .arg(what)
            .arg(bounds.maxPixels);
    return QString();
}

DecodedPicture DecodePicture(const QByteArray& data, const QByteArray& format, const PictureBounds& bounds)
{
    DecodedPicture result;
    if (data.size() > bounds.maxBytes) {
        result.error = QStringLiteral("Image too large: %1 bytes").arg(data.size());
        return result;
    }
    const std::optional<PictureCost> cost = MeasurePicture(data, format, &result.error);
    if (!cost)
        return result;
    result.error = CheckPictureCost(*cost, bounds);
    if (!result.ok())
        return result;

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false); // the format's own decoder only, never a guess
    // A second guard should a decoder allocate more than its header announced.
    const qint64 limitMiB = (bounds.maxPixels * 4 + (1 << 20) - 1) >> 20;
    reader.setAllocationLimit(static_cast<int>(std::min<qint64>(limitMiB, std::numeric_limits<int>::max())));
    result.image = reader.read();
    if (result.image.isNull()) {
        result.error = reader.errorString().isEmpty() ? kUnreadable : reader.errorString();
        return result;
    }
    if (result.image.width() > cost->canvas.width() || result.image.height() > cost->canvas.height()) {
        result.image = QImage();
        result.error = kUnreadable; // the decoder and the header disagree: not this picture
        return result;
    }
    if (format == "gif")
        result.animation = data;
    return result;
}

DecodedPicture DecodePictureFile(const QString& path, const PictureBounds& bounds)
{
    DecodedPicture result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (file.size() > bounds.maxBytes) {
        result.error = QStringLiteral("Image too large: %1 bytes").arg(file.size());
        return result;
    }
    const QByteArray data = file.read(bounds.maxBytes + 1);
    file.close();
    return DecodePicture(data, QFileInfo(path).suffix().toLower().toLatin1(), bounds);
}
