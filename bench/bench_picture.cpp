// Picture decoding with its bounds: refusing a GIF frame bomb from its header, and decoding a large
// still picture in full (the work that runs on a pool thread, off the user-interface thread).
#include "gifwriter.h"
#include "widgets/picturedecode.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

void appendLe16(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// frames 1 x 1 frames on a screen of side x side: about 25 bytes a frame.
QByteArray FrameBomb(int side, int frames)
{
    QByteArray gif("GIF89a");
    appendLe16(gif, side);
    appendLe16(gif, side);
    gif.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    const QByteArray lzw = standin::GifLzwBlock(QByteArray(1, char(1)), 2);
    for (int i = 0; i < frames; ++i) {
        gif.append("\x21\xf9\x04\x00\x02\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 18);
        gif.append(lzw);
    }
    gif.append(char(0x3b));
    return gif;
}

QByteArray NoisyPng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0x3f3f3fu) | ((x * 255 / width) << 16);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

void BM_RefuseFrameBomb(benchmark::State& state)
{
    const QByteArray bomb = FrameBomb(4000, 3000);
    for (auto _ : state) {
        const DecodedPicture picture = DecodePicture(bomb, "gif");
        if (picture.ok()) {
            state.SkipWithError("the bomb was accepted");
            break;
        }
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(state.iterations() * bomb.size());
}
BENCHMARK(BM_RefuseFrameBomb)->Unit(benchmark::kMicrosecond);

void BM_DecodeLargePng(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = width * 3 / 4;
    const QByteArray png = NoisyPng(width, height);
    for (auto _ : state) {
        const DecodedPicture picture = DecodePicture(png, "png");
        if (!picture.ok()) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(state.iterations() * png.size());
}
BENCHMARK(BM_DecodeLargePng)->Arg(955)->Arg(2000)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
