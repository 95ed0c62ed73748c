#include "widgets/pictures.h"

#include "widgets/controls.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
// A transparent picture of w x h logical pixels drawn at ratio: painters on it draw in logical
// coordinates, so every picture below is drawn sharp at any ratio, not scaled up.
QPixmap blank(int w, int h, qreal ratio)
{
    QPixmap pm(qCeil(w * ratio), qCeil(h * ratio));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}

void drawSun(QPainter& p, QPointF c, qreal r, int rays = 8)
{
    p.save();
    p.setPen(QPen(QColor(240, 150, 0), qMax<qreal>(1.2, r / 4), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < rays; ++i) {
        const qreal a = i * 2 * M_PI / rays;
        p.drawLine(c + QPointF(qCos(a), qSin(a)) * (r * 1.3), c + QPointF(qCos(a), qSin(a)) * (r * 1.8));
    }
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.2);
    g.setColorAt(0, QColor(255, 250, 150));
    g.setColorAt(1, QColor(255, 200, 0));
    p.setBrush(g);
    p.setPen(QPen(QColor(220, 140, 0), 1));
    p.drawEllipse(c, r, r);
    p.restore();
}

void drawCloud(QPainter& p, const QRectF& box, const QColor& top, const QColor& bottom)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the overlapping puffs make one outline
    const qreal w = box.width(), h = box.height();
    const qreal x = box.left(), y = box.top();
    path.addEllipse(QRectF(x, y + h * 0.35, w * 0.45, h * 0.65));
    path.addEllipse(QRectF(x + w * 0.2, y, w * 0.5, h * 0.8));
    path.addEllipse(QRectF(x + w * 0.5, y + h * 0.2, w * 0.5, h * 0.75));
    path.addRect(QRectF(x + w * 0.2, y + h * 0.6, w * 0.6, h * 0.4));
    path = path.simplified();
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.save();
    p.setBrush(g);
    p.setPen(QPen(QColor(90, 90, 110), 1));
    p.drawPath(path);
    p.restore();
}

void drawRain(QPainter& p, qreal x0, qreal y0, qreal width, int drops)
{
    p.save();
    p.setPen(QPen(QColor(0, 70, 230), 1.6, Qt::SolidLine, Qt::RoundCap));
    const qreal step = width / drops;
    for (int i = 0; i < drops; ++i) {
        const qreal x = x0 + step * (i + 0.5);
        p.drawLine(QPointF(x, y0 + (i % 2) * 2), QPointF(x - 2, y0 + 5 + (i % 2) * 2));
    }
    p.restore();
}

void drawLightning(QPainter& p, qreal x, qreal y, qreal s)
{
    QPolygonF bolt;
    bolt << QPointF(x + 0.5 * s, y) << QPointF(x + 0.1 * s, y + 0.55 * s)
         << QPointF(x + 0.42 * s, y + 0.55 * s) << QPointF(x + 0.2 * s, y + s)
         << QPointF(x + 0.85 * s, y + 0.4 * s) << QPointF(x + 0.52 * s, y + 0.4 * s)
         << QPointF(x + 0.8 * s, y);
    p.save();
    p.setBrush(QColor(255, 230, 0));
    p.setPen(QPen(QColor(180, 120, 0), 1));
    p.drawPolygon(bolt);
    p.restore();
}

QPixmap makeForecast(int index, qreal ratio)
{
    const int s = Pictures::ForecastSize;
    QPixmap pm = blank(s, s, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor light(250, 250, 255), grey(200, 200, 210), dark(150, 150, 165), darker(110, 110, 125);
    switch (index) {
    case 0: // cloud
        drawCloud(p, QRectF(2, 7, 29, 18), light, grey);
        break;
    case 1: // cloud with rain
        drawCloud(p, QRectF(2, 3, 29, 17), grey, dark);
        drawRain(p, 6, 23, 22, 5);
        break;
    case 2: // sun partly behind a cloud
        drawSun(p, QPointF(12, 11), 6);
        drawCloud(p, QRectF(8, 13, 23, 15), light, grey);
        break;
    case 3: // sun behind a cloud with rain
        drawSun(p, QPointF(11, 9), 5.5);
        drawCloud(p, QRectF(6, 10, 25, 15), light, grey);
        drawRain(p, 9, 26, 18, 4);
        break;
    case 4: // sun
        drawSun(p, QPointF(16.5, 16.5), 7.5, 12);
        break;
    case 5: // cloud with lightning
        drawCloud(p, QRectF(2, 2, 29, 17), dark, darker);
        drawLightning(p, 12, 16, 15);
        break;
    case 6: // blank
    default:
        break;
    }
    return pm;
}

QPixmap makeArrow(int index, qreal ratio)
{
    const int s = Pictures::TrendSize;
    QPixmap pm = blank(s, s, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c;
    qreal angle = 0;
    switch (index) {
    case 0:
        c = QColor(230, 0, 0);
        angle = -90;
        break;
    case 1:
        c = QColor(0, 60, 240);
        angle = 90;
        break;
    default:
        c = QColor(0, 160, 0);
        angle = 0;
        break;
    }
    p.translate(s / 2.0, s / 2.0);
    p.rotate(angle);
    QPolygonF arrow;
    arrow << QPointF(-7, -2) << QPointF(1, -2) << QPointF(1, -6) << QPointF(7.5, 0) << QPointF(1, 6)
          << QPointF(1, 2) << QPointF(-7, 2);
    p.setBrush(c);
    p.setPen(QPen(c.darker(140), 1));
    p.drawPolygon(arrow);
    return pm;
}

// The picture lists are drawn once per ratio.
template <typename Make>
QPixmap cached(QHash<qreal, QList<QPixmap>>& cache, int count, int index, qreal ratio, Make make)
{
    if (index < 0 || index >= count)
        return QPixmap();
    QList<QPixmap>& list = cache[ratio];
    if (list.isEmpty())
        for (int i = 0; i < count; ++i)
            list.append(make(i, ratio));
    return list.at(index);
}
} // namespace

namespace Pictures {

QPixmap Blank(int w, int h, qreal ratio)
{
    return blank(w, h, ratio);
}

QPixmap Forecast(int index, qreal ratio)
{
    static QHash<qreal, QList<QPixmap>> cache;
    return cached(cache, ForecastCount, index, ratio, makeForecast);
}

QPixmap TemperatureTrend(int index, qreal ratio)
{
    static QHash<qreal, QList<QPixmap>> cache;
    return cached(cache, TrendCount, index, ratio, makeArrow);
}

QPixmap PressureTrend(int index, qreal ratio)
{
    return TemperatureTrend(index, ratio);
}

QPixmap HelpButton(qreal ratio)
{
    QPixmap pm = blank(20, 20, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setFont(DesignFont(14, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

QPixmap GraphsButton(qreal ratio)
{
    QPixmap pm = blank(20, 20, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(2.5, 2), QPointF(2.5, 17.5));
    p.drawLine(QPointF(2.5, 17.5), QPointF(18, 17.5));
    const QColor bars[] = {QColor(0, 120, 220), QColor(0, 170, 90), QColor(230, 120, 0)};
    const int heights[] = {7, 12, 9};
    for (int i = 0; i < 3; ++i) {
        p.fillRect(QRectF(5 + i * 4.5, 17 - heights[i], 3.5, heights[i]), bars[i]);
    }
    p.setPen(QPen(QColor(220, 0, 0), 1.5));
    p.drawPolyline(QPolygonF({QPointF(4, 12), QPointF(9, 6), QPointF(13, 9), QPointF(18, 3)}));
    return pm;
}

QPixmap SettingsButton(qreal ratio)
{
    QPixmap pm = blank(20, 20, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(10, 10);
    p.setBrush(QColor(110, 110, 120));
    p.setPen(QPen(QColor(60, 60, 70), 1));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.rotate(i * 45);
        p.drawRect(QRectF(-1.8, -9, 3.6, 4));
        p.restore();
    }
    p.drawEllipse(QPointF(0, 0), 6.2, 6.2);
    p.setBrush(QColor(255, 240, 178));
    p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
    return pm;
}

QPixmap WebButton(qreal ratio)
{
    QPixmap pm = blank(13, 38, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A small globe over the letters "www" read from top to bottom.
    p.setPen(QPen(QColor(0, 90, 170), 1));
    p.setBrush(QColor(170, 215, 255));
    p.drawEllipse(QRectF(1, 1, 11, 11));
    p.drawLine(QPointF(6.5, 1), QPointF(6.5, 12));
    p.drawLine(QPointF(1, 6.5), QPointF(12, 6.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 1, 5, 11));
    p.setFont(DesignFont(9, true));
    p.setPen(QColor(0, 70, 150));
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(0, 13 + i * 8, 13, 9), Qt::AlignCenter, QStringLiteral("w"));
    return pm;
}

QPixmap Rain(qreal ratio)
{
    QPixmap pm = blank(32, 32, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A rain gauge with a drop above it.
    QPainterPath drop;
    drop.moveTo(16, 1);
    drop.cubicTo(QPointF(21, 8), QPointF(22, 11), QPointF(16, 14));
    drop.cubicTo(QPointF(10, 11), QPointF(11, 8), QPointF(16, 1));
    p.setBrush(QColor(40, 120, 255));
    p.setPen(QPen(QColor(0, 60, 180), 1));
    p.drawPath(drop);
    p.setBrush(QColor(230, 240, 255));
    p.drawRect(QRectF(9.5, 15.5, 13, 15));
    p.fillRect(QRectF(10, 23, 12, 7), QColor(60, 140, 255));
    p.setPen(QPen(QColor(0, 60, 180), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(19, 18.5 + i * 4), QPointF(22, 18.5 + i * 4));
    return pm;
}

QPixmap Wind(qreal ratio)
{
    QPixmap pm = blank(32, 32, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A wind sock on its pole.
    p.setPen(QPen(QColor(70, 70, 70), 2));
    p.drawLine(QPointF(5, 4), QPointF(5, 31));
    QPolygonF sock;
    sock << QPointF(6, 5) << QPointF(30, 9) << QPointF(30, 14) << QPointF(6, 18);
    p.setPen(QPen(QColor(150, 40, 0), 1));
    p.setBrush(QColor(255, 110, 0));
    p.drawPolygon(sock);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(18, 7), QPointF(18, 16), QPointF(12, 17)}));
    p.drawPolygon(QPolygonF({QPointF(24, 8), QPointF(28, 8.7), QPointF(28, 14.3), QPointF(24, 15)}));
    return pm;
}

QPixmap Sun(qreal ratio)
{
    QPixmap pm = blank(22, 22, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The sun on the horizon.
    drawSun(p, QPointF(11, 13), 5, 7);
    // Below the horizon nothing of the sun shows.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRectF(0, 15, 22, 7), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(120, 80, 0), 1.5));
    p.drawLine(QPointF(1, 15.5), QPointF(21, 15.5));
    p.setPen(QPen(QColor(200, 0, 0), 1.5));
    p.drawLine(QPointF(7, 19), QPointF(11, 21));
    p.drawLine(QPointF(11, 21), QPointF(15, 19));
    p.setPen(QPen(QColor(0, 140, 0), 1.5));
    p.drawLine(QPointF(7, 20), QPointF(11, 17.5));
    return pm;
}

QPixmap CommunicationError(qreal ratio)
{
    QPixmap pm = blank(35, 35, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Two plugs pulled apart with a red cross between them.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(QRectF(2, 13, 9, 9));
    p.drawRect(QRectF(24, 13, 9, 9));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(11, 15.5), QPointF(14, 15.5));
    p.drawLine(QPointF(11, 19.5), QPointF(14, 19.5));
    p.drawLine(QPointF(0, 17.5), QPointF(2, 17.5));
    p.drawLine(QPointF(33, 17.5), QPointF(35, 17.5));
    p.setPen(QPen(QColor(230, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 10), QPointF(22, 25));
    p.drawLine(QPointF(22, 10), QPointF(15, 25));
    return pm;
}

QPixmap NewVersion(qreal ratio)
{
    QPixmap pm = blank(40, 40, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A star burst with "NEW" and a download arrow.
    QPolygonF star;
    for (int i = 0; i < 24; ++i) {
        const qreal r = (i % 2) ? 14.0 : 19.5;
        const qreal a = i * M_PI / 12;
        star << QPointF(20 + r * qCos(a), 20 + r * qSin(a));
    }
    p.setBrush(QColor(255, 60, 40));
    p.setPen(QPen(QColor(170, 0, 0), 1));
    p.drawPolygon(star);
    p.setFont(DesignFont(10, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 9, 40, 12), Qt::AlignCenter, QStringLiteral("NEW"));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(17, 21), QPointF(23, 21), QPointF(23, 25), QPointF(27, 25),
                             QPointF(20, 32), QPointF(13, 25), QPointF(17, 25)}));
    return pm;
}

QPixmap AppIconPixmap(int size)
{
    QPixmap pm = blank(size, size, 1.0);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // A thermometer in front of a small wind wheel, on the cream of the main window.
    p.setBrush(QColor(255, 240, 178));
    p.setPen(QPen(QColor(128, 0, 0), 1.5));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.save();
    p.translate(21, 11);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (int i = 0; i < 3; ++i) {
        p.rotate(120);
        p.setBrush(QColor(0, 90, 200));
        p.drawEllipse(QRectF(-2, -8.5, 4, 8));
    }
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QPointF(0, 0), 1.5, 1.5);
    p.restore();
    p.setPen(QPen(QColor(80, 0, 0), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 4, 6, 19), 3, 3);
    p.setBrush(QColor(230, 0, 0));
    p.drawEllipse(QPointF(10, 24), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(8.8, 11, 2.4, 12));
    return pm;
}

QIcon AppIcon()
{
    QIcon icon;
    // Small sizes drawn for their size; the large one from the resources (see InitVetrnikResources).
    for (int s : {16, 24, 32, 48, 64})
        icon.addPixmap(AppIconPixmap(s));
    // Read as PNG and nothing else: a reader left to guess asks every image plugin installed
    // (TIFF, WebP, MNG, SVG ...), which loads each with its libraries for the life of the process.
    QImageReader reader(QStringLiteral(":/icons/vetrnik.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap large = QPixmap::fromImage(reader.read());
    if (!large.isNull())
        icon.addPixmap(large);
    return icon;
}

} // namespace Pictures
