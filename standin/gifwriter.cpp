/*
 * Builds animated GIFs in memory, either from pictures or as a run of one-pixel frames on a large
 * canvas. Both encoders write a header, a global colour table and a loop extension, then a control
 * block and image descriptor per frame, each followed by compressed pixels from GifLzwBlock. That
 * function turns palette indices into LZW codes and hands them to CodeWriter, which packs the bits
 * into length-prefixed blocks. Nothing is kept between calls.
 */
#include "gifwriter.h"

#include <QHash>

#include <array>
#include <vector>

namespace standin {
namespace {

// Writes variable-length codes least significant bit first, packed into 255-byte sub-blocks.
class CodeWriter
{
  public:
    explicit CodeWriter(QByteArray& out) : m_out(out) {}
    void put(int code, int bits)
    {
        // At most 7 bits are left over from the previous call and a code has at most 12, so the
        // 32-bit accumulator has to hold no more than 19 bits.
        m_acc |= static_cast<quint32>(code) << m_nbits;
        m_nbits += bits;
        while (m_nbits >= 8) {
            byte(static_cast<char>(m_acc & 0xff));
            m_acc >>= 8;
            m_nbits -= 8;
        }
    }
    void finish()
    {
        // The last partial byte goes out with its unused high bits zero; this must come before
        // flushBlock, or the end code could be lost.
        if (m_nbits > 0)
            byte(static_cast<char>(m_acc & 0xff));
        m_acc = 0;
        m_nbits = 0;
        flushBlock();
        m_out.append('\0'); // block terminator
    }

  private:
    void byte(char b)
    {
        m_block.append(b);
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        // A zero length byte ends the image data, so an empty block must not be written: when the
        // data just filled a block, finish() would otherwise add a second terminator.
        if (m_block.isEmpty())
            return;
        m_out.append(static_cast<char>(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray& m_out;
    QByteArray m_block;
    quint32 m_acc = 0;
    int m_nbits = 0;
};

void Put16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

} // namespace

// Every index must be below 1 << minCodeSize, since higher codes are the clear code, the end code
// and table entries. With minCodeSize 8 the indices 5, 5, 5 become the codes 256, 5, 258, 257: the
// pair (5, 5) is entered as 258 and matched at once by the remaining two.
QByteArray GifLzwBlock(const QByteArray& indices, int minCodeSize)
{
    QByteArray out;
    out.append(static_cast<char>(minCodeSize));
    CodeWriter writer(out);
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    // The string table: (prefix code << 8 | next byte) -> code.
    QHash<quint32, int> table;
    table.reserve(4096);
    writer.put(clearCode, codeSize);
    if (indices.isEmpty()) {
        writer.put(endCode, codeSize);
        writer.finish();
        return out;
    }
    int prefix = static_cast<unsigned char>(indices[0]);
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const int c = static_cast<unsigned char>(indices[i]);
        const quint32 key = (static_cast<quint32>(prefix) << 8) | static_cast<quint32>(c);
        const auto it = table.constFind(key);
        if (it != table.constEnd()) {
            prefix = *it;
            continue;
        }
        writer.put(prefix, codeSize);
        if (nextCode < 4096) {
            table.insert(key, nextCode);
            // The decoder widens its codes once it has assigned the last code of the current width.
            if (nextCode == (1 << codeSize) && codeSize < 12)
                ++codeSize;
            ++nextCode;
        } else {
            // All 4096 codes are taken, so the decoder is told to start over. The clear code still
            // has the old width; table, width and next code are reset after it, and c is kept as
            // the start of the next string.
            writer.put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
        }
        prefix = c;
    }
    writer.put(prefix, codeSize);
    writer.put(endCode, codeSize);
    writer.finish();
    return out;
}

QByteArray EncodeGif(const QList<QImage>& input, int delayCs)
{
    if (input.isEmpty())
        return {};
    const QSize size = input.first().size();
    if (size.isEmpty() || size.width() > 65535 || size.height() > 65535)
        return {};
    QList<QImage> frames;
    for (const QImage& f : input) {
        QImage img = f.size() == size ? f : f.scaled(size);
        frames.append(img.convertToFormat(QImage::Format_RGB32));
    }

    // Exact palette when the colours fit, else a colour cube.
    QHash<QRgb, int> palette;
    bool exact = true;
    for (const QImage& f : frames) {
        for (int y = 0; y < size.height() && exact; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // The top byte of an RGB32 pixel carries no colour; forcing it to 0xff keeps one
                // colour from becoming two palette keys.
                const QRgb c = line[x] | 0xff000000u;
                if (!palette.contains(c)) {
                    if (palette.size() == 256) {
                        exact = false;
                        break;
                    }
                    palette.insert(c, static_cast<int>(palette.size()));
                }
            }
        }
    }
    std::array<QRgb, 256> colours{};
    if (exact) {
        for (auto it = palette.cbegin(); it != palette.cend(); ++it)
            colours[static_cast<size_t>(it.value())] = it.key();
    } else {
        for (int i = 0; i < 216; ++i)
            colours[static_cast<size_t>(i)] = qRgb(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    }
    // Rounds each channel to the nearest of the six steps. A value of 25 gives step 0, 26 gives 1
    // and 255 gives 5, so white lands on 5 * 36 + 5 * 6 + 5 = 215, the last cube entry.
    auto cubeIndex = [](QRgb c) {
        return (qRed(c) + 25) / 51 * 36 + (qGreen(c) + 25) / 51 * 6 + (qBlue(c) + 25) / 51;
    };

    QByteArray out("GIF89a");
    Put16(out, size.width());
    Put16(out, size.height());
    out.append(static_cast<char>(0xF7)); // global colour table of 256 entries, 8 bits per colour
    out.append('\0');                    // background colour index
    out.append('\0');                    // no aspect ratio
    for (QRgb c : colours) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    // Loop forever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    Put16(out, 0);
    out.append('\0');

    // One buffer serves all frames, as they share a size and each overwrites every index.
    QByteArray indices(static_cast<qsizetype>(size.width()) * size.height(), '\0');
    for (const QImage& f : frames) {
        // Graphic control extension: disposal "do not dispose", no transparency.
        out.append("\x21\xF9\x04\x04", 4);
        Put16(out, delayCs);
        out.append('\0');
        out.append('\0');
        // Image descriptor: the whole canvas, no local colour table, not interlaced.
        out.append('\x2C');
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, size.width());
        Put16(out, size.height());
        out.append('\0');
        qsizetype k = 0;
        for (int y = 0; y < size.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const QRgb c = line[x] | 0xff000000u;
                indices[k++] = static_cast<char>(exact ? palette.value(c) : cubeIndex(c));
            }
        }
        out.append(GifLzwBlock(indices, 8));
    }
    out.append('\x3B');
    return out;
}

QByteArray GifFrameBomb(int frames, int width, int height)
{
    frames = qMax(1, frames);
    width = qBound(1, width, 65535);
    height = qBound(1, height, 65535);
    QByteArray out("GIF89a");
    Put16(out, width);
    Put16(out, height);
    out.append(char(0x80)); // a global colour table of two entries
    out.append('\0');       // background colour index
    out.append('\0');       // pixel aspect ratio
    out.append(QByteArray("\x00\x00\x00\xff\xff\xff", 6));
    out.append(QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19)); // loop forever
    // A single pixel of index 1 needs the codes 4, 1, 5 of three bits each, which pack into the
    // bytes 4C 01. The block is compressed once and repeated in every frame.
    const QByteArray pixel = GifLzwBlock(QByteArray(1, '\1'), 2);
    for (int i = 0; i < frames; ++i) {
        out.append(QByteArray("\x21\xf9\x04\x04\x01\x00\x00\x00", 8)); // keep the frame, 10 ms
        out.append(',');
        // The remainder keeps the pixel on the canvas: with a width of 100, frame 20 lands at 140
        // % 100 = 40.
        Put16(out, (i * 7) % width);   // left
        Put16(out, (i * 13) % height); // top
        Put16(out, 1);
        Put16(out, 1);
        out.append('\0'); // no local colour table, not interlaced
        out.append(pixel);
    }
    out.append(';');
    return out;
}

} // namespace standin
