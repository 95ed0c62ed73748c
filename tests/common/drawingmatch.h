#pragma once
// Compares a stored picture with the same drawing made again on this machine. Antialiased edges
// are rounded differently by different CPUs (and by Qt's SIMD paths), so a stored drawing and a
// fresh one may differ by a few levels at edge pixels; a different drawing (something moved, added,
// recoloured or scaled from another size) differs by far more, or at far more pixels.
#include <QImage>
#include <QString>
#include <cstdlib>

struct DrawingMatch
{
    bool sameSize = false;
    int pixels = 0;       // pixels compared
    int beyondRounding = 0; // pixels where some channel differs by more than RoundingLevels
    int largestLevels = 0;  // the largest difference of one channel, 0..255

    // What a different rounding of antialiased edges can do.
    static constexpr int RoundingLevels = 8;
    // A pixel or two of a small icon, or one in a hundred of a large one, may drift further (an
    // edge pixel whose coverage lands on the other side of a rounding step twice)...
    static constexpr int DriftLevels = 48;
    // ...but never more than this share of the picture.
    static constexpr double DriftShare = 0.01;

    bool matches() const
    {
        if (!sameSize)
            return false;
        const int allowed = qMax(2, int(pixels * DriftShare));
        return largestLevels <= DriftLevels && beyondRounding <= allowed;
    }

    QString describe() const
    {
        if (!sameSize)
            return QStringLiteral("sizes differ");
        return QStringLiteral("%1 of %2 pixels differ by more than %3 levels; largest difference %4 levels")
            .arg(beyondRounding)
            .arg(pixels)
            .arg(RoundingLevels)
            .arg(largestLevels);
    }
};

// Both pictures are compared as premultiplied ARGB, so that the colour of a fully transparent pixel
// (which nobody sees) does not count.
inline DrawingMatch CompareDrawing(const QImage& stored, const QImage& drawn)
{
    DrawingMatch m;
    m.sameSize = stored.size() == drawn.size();
    if (!m.sameSize)
        return m;
    const QImage a = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m.pixels = a.width() * a.height();
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qMax(qMax(std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x]))),
                               qMax(std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))));
            m.largestLevels = qMax(m.largestLevels, d);
            if (d > DrawingMatch::RoundingLevels)
                ++m.beyondRounding;
        }
    }
    return m;
}
