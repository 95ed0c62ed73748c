#pragma once
// A small GIF89a encoder: frames of QImage -> an animated GIF that loops forever.
//
// All frames share one global colour table. When the frames together use at most 256 colours the
// table holds exactly those colours; otherwise every pixel is mapped to a 6×6×6 colour cube.
// Frames of a size other than the first one's are scaled to it.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace standin {

// delayCs: the time each frame is shown, in hundredths of a second. Empty input gives empty output.
QByteArray EncodeGif(const QList<QImage>& frames, int delayCs);

// The LZW-compressed image data of one frame (minimum code size followed by the data sub-blocks
// and the block terminator), as a GIF image descriptor expects it. Exposed for the tests.
QByteArray GifLzwBlock(const QByteArray& indices, int minCodeSize);

// A GIF that is small on the wire and large to decode: `frames` frames of one pixel each on a
// logical screen of width × height, looping forever. A decoder that makes a full-screen picture of
// every frame and keeps them all needs frames × width × height × 4 bytes.
QByteArray GifFrameBomb(int frames, int width, int height);

} // namespace standin
