/*
 * Draws the warnings window's pictures in logical coordinates on pixmaps made by Pictures::Blank
 * for the wanted device pixel ratio. A class image is built in layers: drawClassImage fills the
 * square with LevelColor, adds a frame and hands its painter to one symbol function, which sets
 * its own pens and brushes. ClassImage keeps the finished squares in a static cache per ratio,
 * while the emblem and the outlook symbol are drawn anew at each call. The pixmaps and that cache
 * tie the code to the GUI thread.
 */
#include "warnings/ui/warningspictures.h"

#include "warnings/bulletin.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace WarningsPictures {

namespace {

const QColor kInk(20, 20, 20);

void Thermometer(QPainter& p)
{
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(Qt::white);
    QPainterPath tube;
    // The winding fill and simplified() merge tube and bulb into one outline; without them the pen
    // would also trace the overlap between y 19 and 22.
    tube.setFillRule(Qt::WindingFill);
    tube.addRoundedRect(QRectF(13, 4, 6, 18), 3, 3);
    tube.addEllipse(QRectF(10.5, 19, 11, 11));
    p.drawPath(tube.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawEllipse(QRectF(12.5, 21, 7, 7));
    // The column reaches down to y 23, into the bulb that starts at 21, so no white gap shows
    // between them.
    p.drawRect(QRectF(14.8, 10, 2.4, 13));
    p.setPen(QPen(kInk, 1.2));
    for (int y = 8; y <= 18; y += 3)
        p.drawLine(QLineF(19.5, y, 22, y));
}

void Lightning(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(150, 150, 160));
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(5, 7, 11, 9));
    cloud.addEllipse(QRectF(11, 3, 13, 12));
    cloud.addEllipse(QRectF(19, 8, 9, 8));
    cloud.addRect(QRectF(9, 11, 15, 5));
    p.drawPath(cloud.simplified());
    p.setBrush(Qt::white);
    // Drawn after the cloud and starting at y 13, above the cloud's base at 16, so the bolt seems
    // to come out of it.
    const QPointF bolt[] = {{17, 13}, {11, 22}, {15.5, 22}, {12, 30}, {22, 19}, {17, 19}, {20.5, 13}};
    p.drawPolygon(bolt, 7);
}

void RainDrops(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(30, 90, 220));
    // (x, y) is the tip and s the width. The first curve ends at the circle's rightmost point,
    // where the arc starts, and the arc runs clockwise through the bottom to the left side. The
    // lowest point is y + 1.35 s: for drop(15, 15, 10) that is 28.5, still inside the 32 high
    // square.
    const auto drop = [&p](double x, double y, double s) {
        QPainterPath d;
        d.moveTo(x, y);
        d.cubicTo(x + s * 0.2, y + s * 0.45, x + s * 0.55, y + s * 0.6, x + s * 0.5, y + s * 0.85);
        d.arcTo(QRectF(x - s * 0.5, y + s * 0.35, s, s), 0, -180);
        d.cubicTo(x - s * 0.55, y + s * 0.6, x - s * 0.2, y + s * 0.45, x, y);
        p.drawPath(d);
    };
    drop(9, 4, 9);
    drop(22, 6, 9);
    drop(15, 15, 10);
}

void Flame(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(Qt::white);
    QPainterPath outer;
    outer.moveTo(16, 3);
    outer.cubicTo(19, 10, 26, 13, 25, 21);
    outer.cubicTo(24.5, 26.5, 20.5, 29.5, 16, 29.5);
    outer.cubicTo(11, 29.5, 7, 26, 7, 21);
    outer.cubicTo(7, 16, 10.5, 14, 11.5, 9.5);
    outer.cubicTo(13.5, 12, 13.5, 14, 13, 16);
    outer.cubicTo(16, 13, 17, 8, 16, 3);
    p.drawPath(outer);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 60, 0));
    // The smaller red flame lies wholly within the white one and has no outline, which leaves a
    // white rim around it.
    QPainterPath inner;
    inner.moveTo(16.5, 14);
    inner.cubicTo(18.5, 18, 21.5, 20, 21, 23.5);
    inner.cubicTo(20.5, 26.5, 18.5, 28, 16, 28);
    inner.cubicTo(13, 28, 11, 26, 11, 23.5);
    inner.cubicTo(11, 21, 13, 20, 14, 18);
    inner.cubicTo(15, 20, 15.5, 21, 15.5, 22);
    inner.cubicTo(17, 20, 17.5, 17, 16.5, 14);
    p.drawPath(inner);
}

} // namespace

// Every level except 0 and 1 gives red, even a negative one. The window's legend holds its own
// copy of these three colours, so change both together.
QColor LevelColor(int level)
{
    switch (level) {
    case 0:
        return QColor(255, 255, 0);
    case 1:
        return QColor(255, 128, 0);
    default:
        return QColor(255, 0, 0);
    }
}

namespace {
QPixmap drawClassImage(int classIndex, int level, qreal ratio)
{
    QPixmap pm = Pictures::Blank(32, 32, ratio);
    pm.fill(LevelColor(level));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 wide pen on the outermost pixels, which gives a crisp
    // frame at ratio 1.
    p.drawRect(QRectF(0.5, 0.5, 31, 31));
    switch (classIndex) {
    case 0:
        Thermometer(p);
        break;
    case 1:
        Lightning(p);
        break;
    case 2:
        RainDrops(p);
        break;
    default:
        Flame(p);
        break;
    }
    return pm;
}
} // namespace

QPixmap ClassImage(int classIndex, int level, qreal ratio)
{
    // Values outside the table would index a wrong or absent entry below, so they are drawn
    // directly, uncached: an unknown class as a flame, a level above 2 or below 0 on red.
    if (classIndex < 0 || classIndex >= WarningClassCount || level < 0 || level >= LevelCount)
        return drawClassImage(classIndex, level, ratio);
    static QHash<qreal, QList<QPixmap>> cache;
    // A new ratio inserts an empty list here, which the loops then fill with all 12 images;
    // entries stay until the program ends.
    QList<QPixmap>& images = cache[ratio];
    if (images.isEmpty())
        for (int c = 0; c < WarningClassCount; ++c)
            for (int l = 0; l < LevelCount; ++l)
                images.append(drawClassImage(c, l, ratio));
    // The index must match the fill order, levels within classes: class 2 at level 1 is 2 * 3 + 1
    // = 7.
    return images.at(classIndex * LevelCount + level);
}

QPixmap Emblem(qreal ratio)
{
    QPixmap pm = Pictures::Blank(41, 34, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 50, 110), 1));
    p.setBrush(QColor(0, 84, 166));
    p.drawRoundedRect(QRectF(0.5, 0.5, 40, 33), 5, 5);
    // A sun behind a wave: the service's weather and water.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QRectF(25, 3, 11, 11));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath wave;
    wave.moveTo(4, 13);
    wave.cubicTo(9, 8, 13, 18, 19, 13);
    wave.cubicTo(24, 9, 28, 17, 37, 12);
    p.drawPath(wave);
    p.setFont(DesignFont(11, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 17, 41, 15), Qt::AlignCenter, QStringLiteral("ČHMÚ"));
    return pm;
}

QPixmap OutlookSymbol(qreal ratio)
{
    QPixmap pm = Pictures::Blank(30, 30, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 150, 60);
    const QColor dark(0, 90, 35);
    p.setPen(QPen(dark, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 4.5, 25, 23), 2.5, 2.5);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(2.5, 4.5, 25, 7), 2.5, 2.5);
    // Squares off the lower rounded corners of the green header, so that it meets the page in a
    // straight edge.
    p.drawRect(QRectF(2.5, 8.5, 25, 3));
    // Binding rings.
    p.setPen(QPen(dark, 2, Qt::SolidLine, Qt::RoundCap));
    for (double x : {9.0, 21.0})
        p.drawLine(QPointF(x, 2.5), QPointF(x, 7));
    // Days: a grid of small squares, the coming days in green.
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Cells count from 0 along the rows: the first five are pale, and green starts at row
            // 1, column 1 (1 * 4 + 1 = 5).
            const bool ahead = row * 4 + col >= 5;
            p.setBrush(ahead ? green : QColor(190, 215, 195));
            p.drawRect(QRectF(5 + col * 5.5, 14 + row * 4.5, 4, 3.2));
        }
    }
    return pm;
}

} // namespace WarningsPictures
