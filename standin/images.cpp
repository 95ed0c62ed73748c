/*
 * Draws weather pictures, from radar and satellite animations to a temperature map and several
 * charts, and encodes them as GIF or PNG. The animations compute each frame from its time alone,
 * so the same moment gives the same picture in every call. The map and the charts take their
 * numbers from WeatherAt, and the charts share DrawChart for scaling, grid and plotting. Functions
 * that show geography place longitude and latitude with a Projection and the same border polygon.
 * Every picture is painted into a QImage of fixed size before EncodeGif or EncodePng turns it into
 * bytes.
 */
#include "images.h"

#include "core/stations.h"
#include "gifwriter.h"
#include "weather.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin {
namespace {

constexpr double Pi = std::numbers::pi;

// The border of the Czech Republic, roughly, as (longitude, latitude).
const QPolygonF& CountryOutline()
{
    static const QPolygonF outline = {
        {12.09, 50.25}, {12.50, 50.40}, {13.00, 50.50}, {13.50, 50.70}, {14.30, 51.05}, {14.80, 50.87},
        {15.00, 51.00}, {15.50, 50.78}, {16.20, 50.60}, {16.40, 50.65}, {16.00, 50.20}, {16.60, 50.10},
        {17.00, 50.40}, {17.70, 50.30}, {18.00, 50.00}, {18.55, 49.90}, {18.85, 49.50}, {18.40, 49.30},
        {18.10, 49.05}, {17.60, 48.85}, {17.20, 48.60}, {16.95, 48.62}, {16.50, 48.80}, {16.00, 48.75},
        {15.20, 48.95}, {15.00, 49.00}, {14.70, 48.60}, {14.30, 48.55}, {13.80, 48.75}, {13.40, 49.10},
        {13.00, 49.30}, {12.50, 49.70}, {12.40, 50.00}, {12.10, 50.30}};
    return outline;
}

struct City
{
    const char* name;
    double lon, lat;
};
const City Cities[] = {{"Praha", 14.42, 50.09},         {"Brno", 16.61, 49.19},
                       {"Ostrava", 18.29, 49.83},       {"Plzeň", 13.38, 49.74},
                       {"Č. Budějovice", 14.47, 48.97}, {"Hradec Králové", 15.83, 50.21},
                       {"Liberec", 15.06, 50.77},       {"Jihlava", 15.59, 49.40}};

// Maps longitude/latitude into a rectangle of the picture.
struct Projection
{
    QRectF area;
    double lon0 = 12.0, lon1 = 19.0, lat0 = 48.45, lat1 = 51.15;
    // Linear in both axes, with latitude flipped because y grows downwards. In the rectangle (30,
    // 60, 740, 380), Praha at 14.42, 50.09 lands at x = 30 + 2.42 / 7 * 740 ≈ 286 and y = 60 +
    // 1.06 / 2.7 * 380 ≈ 209. Points outside the ranges fall outside the rectangle; nothing is
    // clipped.
    QPointF operator()(double lon, double lat) const
    {
        return {area.left() + (lon - lon0) / (lon1 - lon0) * area.width(),
                area.top() + (lat1 - lat) / (lat1 - lat0) * area.height()};
    }
    QPolygonF map(const QPolygonF& lonLat) const
    {
        QPolygonF out;
        for (const QPointF& p : lonLat)
            out << (*this)(p.x(), p.y());
        return out;
    }
};

// Sizes are in pixels, so the fixed layouts do not depend on the screen resolution. Without
// antialiasing the letters add no blended shades, which helps the animation frames stay within the
// 256 colours of an exact GIF palette.
QFont PlainFont(int pixelSize, bool bold = false, bool antialias = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    if (!antialias)
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QString Decimal(double v, int decimals = 1)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith(u'-') && s.toDouble() == 0.0)
        s.remove(0, 1);
    return s.replace(u'.', u',');
}

// Radar reflectivity colours, weakest first.
const QColor EchoColours[] = {QColor(56, 0, 112),  QColor(0, 60, 255),  QColor(0, 160, 255),
                              QColor(0, 200, 50),  QColor(160, 220, 0), QColor(255, 220, 0),
                              QColor(255, 120, 0), QColor(230, 0, 0)};

QImage RadarFrame(const QDateTime& frameTime)
{
    const QSize size(160, 120);
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(24, 24, 32));
    QPainter p(&img);
    const Projection proj{QRectF(4, 4, 152, 100)};
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(QColor(44, 44, 52));
    p.drawPolygon(proj.map(CountryOutline()));

    // Echo cells drifting from south-west to north-east; each cell lives a few hours.
    const double minutes = static_cast<double>(frameTime.toSecsSinceEpoch()) / 60.0;
    p.setPen(Qt::NoPen);
    for (int cell = 0; cell < 5; ++cell) {
        const double life = 240.0 + 40.0 * cell;
        // The offset of 97 minutes per cell and the different lifetimes, 240 to 400 minutes, keep
        // the cells from moving in step. The phase wraps to 0 when a life ends, and the cell
        // starts again.
        const double phase = std::fmod(minutes + cell * 97.0, life) / life; // 0..1 across the picture
        // Rises from 0 to 1 at half life and falls back, so a cell grows and fades. Below 0.15 it
        // is not drawn, which hides the jump back to the start.
        const double strength = std::sin(Pi * phase);
        if (strength < 0.15)
            continue;
        // The centre runs from x = -20 to 180 on a picture 160 wide, so cells enter and leave
        // beyond the edges. At phase 0.5, cell 0 has strength 1, sits at (80, 60) and gets 2 + 3 =
        // 5 levels.
        const double cx = -20.0 + phase * 200.0;
        const double cy = 95.0 - phase * 70.0 + 18.0 * std::sin(cell * 1.7);
        const int levels = 2 + static_cast<int>(strength * (3 + cell % 4));
        for (int level = 0; level < levels && level < 8; ++level) {
            // Each level is a smaller ellipse painted over the previous one, so stronger colours
            // end up in the middle; at full strength the radii are 26, 22.5, 19 and so on.
            const double r = (26.0 - 3.5 * level) * (0.6 + 0.4 * strength);
            if (r < 2)
                break;
            p.setBrush(EchoColours[level]);
            p.drawEllipse(QPointF(cx + level * 1.5, cy - level), r * 1.3, r * 0.8);
        }
    }
    p.setPen(QColor(170, 170, 180));
    p.setBrush(Qt::NoBrush);
    // The border is drawn again because the echoes may have covered it, this time without a fill,
    // which would hide them.
    p.drawPolygon(proj.map(CountryOutline()));
    p.setPen(QColor(220, 220, 220));
    p.setFont(PlainFont(10, false, false));
    for (const City& c : Cities)
        p.drawPoint(proj(c.lon, c.lat));
    // Colour scale and time.
    for (int i = 0; i < 8; ++i)
        p.fillRect(4 + i * 8, 110, 8, 6, EchoColours[i]);
    p.setPen(Qt::white);
    p.drawText(QRect(72, 106, 86, 13), Qt::AlignRight | Qt::AlignVCenter,
               frameTime.toUTC().toString(QStringLiteral("dd.MM. HH:mm")) + QStringLiteral(" UTC"));
    return img;
}

QImage SatelliteFrame(const QDateTime& frameTime)
{
    const QSize size(160, 136);
    QImage img(size, QImage::Format_RGB32);
    const double t = static_cast<double>(frameTime.toSecsSinceEpoch()) / 3600.0; // hours
    const double drift = t * 6.0; // pixels per hour, west to east
    static const QRgb grey[6] = {qRgb(30, 60, 40),    qRgb(90, 100, 100),  qRgb(140, 145, 150),
                                 qRgb(185, 188, 192), qRgb(220, 222, 225), qRgb(250, 250, 250)};
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // A cloud at fixed u and v moves right by the drift and up by 0.3 of it as time
            // passes. One frame step of 15 minutes shifts the pattern 1.5 pixels to the right.
            const double u = x - drift;
            const double v = y + 0.3 * drift;
            const double field = std::sin(u / 23.0) + std::sin((u + v) / 17.0 + 1.3) +
                                 0.7 * std::sin(v / 11.0 - u / 31.0) + 0.5 * std::sin(u / 7.0 + v / 9.0);
            // The four waves add up to a value between -3.2 and 3.2. A field of 0 gives 1.2 * 1.6
            // = 1.92 and so level 1; values from 1.925 up reach level 5, and low ones are clamped
            // to the first, dark colour.
            const int level = std::clamp(static_cast<int>((field + 1.2) * 1.6), 0, 5);
            line[x] = grey[level];
        }
    }
    QPainter p(&img);
    const Projection proj{QRectF(4, 10, 152, 110)};
    p.setPen(QPen(QColor(255, 210, 0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(proj.map(CountryOutline()));
    p.fillRect(0, 124, 160, 12, QColor(0, 0, 0));
    p.setPen(Qt::white);
    p.setFont(PlainFont(10, false, false));
    p.drawText(QRect(2, 124, 156, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("MSG  ") + frameTime.toUTC().toString(QStringLiteral("dd.MM. HH:mm")) +
                   QStringLiteral(" UTC"));
    return img;
}

// Frame moments: `count` steps of `stepMin` minutes, the last one at the latest whole step.
QList<QDateTime> FrameTimes(const QDateTime& now, int count, int stepMin)
{
    const qint64 step = stepMin * 60LL;
    // Integer division rounds down to a whole step since the epoch, so requests within one step
    // get the same frames. For radar at 12:07 UTC the last frame is 12:00 and the first, 11 steps
    // of 10 minutes earlier, is 10:10.
    const qint64 last = now.toSecsSinceEpoch() / step * step;
    QList<QDateTime> out;
    for (int i = count - 1; i >= 0; --i)
        out << QDateTime::fromSecsSinceEpoch(last - i * step);
    return out;
}

// Colour for a temperature on the map scale (-20 .. +35 °C).
QColor TemperatureColour(double t)
{
    struct Stop
    {
        double t;
        QColor c;
    };
    static const Stop stops[] = {{-20, QColor(120, 0, 160)}, {-10, QColor(40, 40, 220)},
                                 {0, QColor(110, 200, 255)}, {8, QColor(60, 190, 90)},
                                 {16, QColor(230, 230, 60)}, {24, QColor(250, 150, 30)},
                                 {35, QColor(200, 20, 20)}};
    if (t <= stops[0].t)
        return stops[0].c;
    for (size_t i = 1; i < std::size(stops); ++i) {
        if (t <= stops[i].t) {
            // Share of the way from the lower stop to the upper one: 4 °C lies halfway between 0
            // and 8, which gives about (85, 195, 172).
            const double f = (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t);
            const QColor& a = stops[i - 1].c;
            const QColor& b = stops[i].c;
            return QColor::fromRgbF(static_cast<float>(a.redF() + f * (b.redF() - a.redF())),
                                    static_cast<float>(a.greenF() + f * (b.greenF() - a.greenF())),
                                    static_cast<float>(a.blueF() + f * (b.blueF() - a.blueF())));
        }
    }
    return std::end(stops)[-1].c;
}

// A simple chart: a title, a frame with horizontal grid lines and value labels, time labels below.
struct Series
{
    QList<double> values; // evenly spaced over the x axis
    bool bars = false;
    QColor colour;
};

// Finds the value range of all series, widens it to whole grid steps, then draws grid, labels,
// data and frame in that order. All series share one scale, and later ones lie over earlier ones.
// minSpan must be positive: it keeps flat data from giving a span of zero, for which the logarithm
// below has no finite value. The painter is left with its pen, brush and font changed.
void DrawChart(QPainter& p, const QRect& area, const QList<Series>& series, const QString& unit,
               const QStringList& xLabels, double minSpan)
{
    double lo = 1e9, hi = -1e9;
    for (const Series& s : series) {
        for (double v : s.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Bars stand on the zero line, so zero has to be in the range.
        if (s.bars)
            lo = std::min(lo, 0.0);
    }
    // lo above hi means that no value was seen.
    if (lo > hi)
        lo = hi = 0;
    if (hi - lo < minSpan) {
        const double mid = (hi + lo) / 2;
        // A chart led by bars starts at zero; others are widened evenly on both sides.
        // Temperatures from 10 to 12 with a minSpan of 4 get the range 9 to 13.
        lo = series.size() && series[0].bars ? 0.0 : mid - minSpan / 2;
        hi = lo + minSpan;
    }
    const double span = hi - lo;
    const double stepRaw = span / 5.0;
    const double mag = std::pow(10.0, std::floor(std::log10(stepRaw)));
    // The step is 2, 5 or 10 times a power of ten, and not less than a fifth of the span. A range
    // of 3 to 27 gives 4.8, hence a step of 5, and is widened to 0 to 30 below.
    const double step = stepRaw / mag <= 2 ? 2 * mag : stepRaw / mag <= 5 ? 5 * mag : 10 * mag;
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;

    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, Qt::white);
    p.setFont(PlainFont(11));
    auto yOf = [&](double v) { return area.bottom() - (v - lo) / (hi - lo) * area.height(); };
    // Half a step of slack keeps the top line when the repeated additions drift slightly above hi.
    for (double v = lo; v <= hi + step / 2; v += step) {
        const int y = static_cast<int>(std::lround(yOf(v)));
        p.setPen(QColor(215, 215, 215));
        p.drawLine(area.left(), y, area.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(area.left() - 58, y - 8, 52, 16), Qt::AlignRight | Qt::AlignVCenter,
                   Decimal(v, step < 1 ? 1 : 0));
    }
    p.save();
    p.translate(area.left() - 66, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-60, -10, 120, 16), Qt::AlignCenter, unit);
    p.restore();
    for (int i = 0; i < xLabels.size(); ++i) {
        // The first label stands at the left edge and the last at the right; the maximum avoids
        // dividing by zero for a single label.
        const int x = area.left() + static_cast<int>(std::lround(area.width() * (i + 0.0) /
                                                                 std::max<qsizetype>(1, xLabels.size() - 1)));
        p.setPen(QColor(215, 215, 215));
        p.drawLine(x, area.top(), x, area.bottom());
        p.setPen(Qt::black);
        p.drawText(QRect(x - 40, area.bottom() + 4, 80, 16), Qt::AlignHCenter | Qt::AlignTop, xLabels[i]);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Series& s : series) {
        const qsizetype n = s.values.size();
        if (n == 0)
            continue;
        if (s.bars) {
            // Each bar gets an equal slot and leaves a gap of one pixel, but stays at least one
            // pixel wide when slots are narrow.
            const double w = static_cast<double>(area.width()) / n;
            for (qsizetype i = 0; i < n; ++i) {
                if (s.values[i] <= 0)
                    continue;
                const double y = yOf(s.values[i]);
                p.fillRect(QRectF(area.left() + i * w, y, std::max(1.0, w - 1), yOf(0) - y), s.colour);
            }
        } else {
            QPainterPath path;
            for (qsizetype i = 0; i < n; ++i) {
                const QPointF pt(area.left() +
                                     area.width() * static_cast<double>(i) / std::max<qsizetype>(1, n - 1),
                                 yOf(s.values[i]));
                if (i == 0)
                    path.moveTo(pt);
                else
                    path.lineTo(pt);
            }
            p.setPen(QPen(s.colour, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
}

// Returns the first station with this id; an unknown id falls back to station 0, so a meteogram
// still gets drawn.
int StationForAladinId(int id)
{
    for (int i = 0; i < StationCount; ++i) {
        if (Station(i).aladinId == id)
            return i;
    }
    return 0;
}

} // namespace

QByteArray EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QList<QImage> RadarFrames(const QDateTime& now)
{
    QList<QImage> frames;
    for (const QDateTime& t : FrameTimes(now, 12, 10))
        frames << RadarFrame(t);
    return frames;
}

QList<QImage> SatelliteFrames(const QDateTime& now)
{
    QList<QImage> frames;
    for (const QDateTime& t : FrameTimes(now, 8, 15))
        frames << SatelliteFrame(t);
    return frames;
}

QByteArray RadarGif(const QDateTime& now)
{
    return EncodeGif(RadarFrames(now), 40);
}

QByteArray SatelliteGif(const QDateTime& now)
{
    return EncodeGif(SatelliteFrames(now), 50);
}

QByteArray TemperatureMapPng(const QDateTime& slot)
{
    const QSize size(800, 500);
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(235, 240, 245));
    const Projection proj{QRectF(30, 60, 740, 380)};
    const QPolygonF border = proj.map(CountryOutline());
    const double base = WeatherAt(0, slot).temperature;

    // The temperature field inside the border: colder in the mountains near the edges.
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        // The painter lives in its own scope so that it has finished before the mask is read. It
        // draws without antialiasing, so a mask pixel is either inside or outside.
        QPainter m(&mask);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::white);
        m.drawPolygon(border);
    }
    const QRect bounds = border.boundingRect().toAlignedRect().intersected(img.rect());
    const QPointF centre = border.boundingRect().center();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uchar* inside = mask.constScanLine(y);
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            if (!inside[x])
                continue;
            // 370 and 190 are half the width and height of the projection's rectangle, which puts
            // dx and dy roughly between -1 and 1. The value of edge grows from 0 in the centre and
            // is capped at 1.
            const double dx = (x - centre.x()) / 370.0, dy = (y - centre.y()) / 190.0;
            const double edge = std::min(1.0, dx * dx + dy * dy);
            // Leaving the waves aside, the centre is at base + 1.5, and a point with dx 1 and dy 0
            // at base + 1.5 - 4 + 1 = base - 1.5.
            const double t =
                base + 1.5 - 4.0 * edge + 1.2 * std::sin(x / 53.0) * std::cos(y / 41.0) + 1.0 * dx;
            line[x] = TemperatureColour(t).rgb();
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(border);
    p.setFont(PlainFont(13, true));
    for (const City& c : Cities) {
        const QPointF pt = proj(c.lon, c.lat);
        const QPointF rel((pt.x() - centre.x()) / 370.0, (pt.y() - centre.y()) / 190.0);
        const double edge = std::min(1.0, rel.x() * rel.x() + rel.y() * rel.y());
        // This must stay the same formula as for the pixels, or the printed number would disagree
        // with the colour under the city.
        const double t =
            base + 1.5 - 4.0 * edge + 1.2 * std::sin(pt.x() / 53.0) * std::cos(pt.y() / 41.0) + rel.x();
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawEllipse(pt, 3, 3);
        p.drawText(pt + QPointF(6, -4), QString::fromUtf8(c.name) + QStringLiteral(" ") + Decimal(t));
    }
    p.setFont(PlainFont(20, true));
    p.drawText(
        QRect(30, 14, 740, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Teplota vzduchu 2 m – %1").arg(slot.toString(QStringLiteral("d.M.yyyy H:mm"))));
    // Legend.
    p.setFont(PlainFont(11));
    for (int i = 0; i <= 11; ++i) {
        const double t = -20.0 + i * 5.0;
        p.fillRect(QRect(200 + i * 34, 462, 34, 12), TemperatureColour(t));
        p.setPen(Qt::black);
        p.drawText(QRect(200 + i * 34 - 17, 476, 34, 14), Qt::AlignCenter, QString::number(t));
    }
    p.end();
    return EncodePng(img);
}

QByteArray AladinMeteogramPng(int aladinId, const QDateTime& runStartUtc)
{
    const int station = StationForAladinId(aladinId);
    const QSize size(800, 980);
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(250, 250, 245));
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setFont(PlainFont(18, true));
    // Several stations may share one id, so all their names go into the title, while the curves
    // use the first match.
    QStringList names;
    for (int i = 0; i < StationCount; ++i) {
        if (Station(i).aladinId == aladinId)
            names << Station(i).name;
    }
    p.drawText(
        QRect(20, 10, 760, 28), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("ALADIN CZ – meteogram %1 (%2)").arg(aladinId).arg(names.join(QStringLiteral(", "))));
    p.setFont(PlainFont(13));
    p.drawText(QRect(20, 38, 760, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("běh modelu %1 UTC, předpověď na 72 hodin")
                   .arg(runStartUtc.toString(QStringLiteral("d.M.yyyy HH"))));

    const int hours = 72;
    QList<double> temp, rain, wind, pressure, humidity, cloud;
    // The end is included, giving 73 values, so that the line points match the seven labels from
    // hour 0 to hour 72.
    for (int h = 0; h <= hours; ++h) {
        // The weather is asked for in local time, while the axis labels below keep the time zone
        // of the run start.
        const QDateTime t = runStartUtc.addSecs(3600LL * h).toLocalTime();
        const WeatherPoint w = WeatherAt(station, t);
        // Rain and wind are taken from station 0, whichever station was asked for.
        const WeatherPoint z = WeatherAt(0, t);
        temp << w.temperature;
        rain << z.rainRate;
        wind << z.windAverage / 3.6;
        pressure << w.pressure;
        humidity << w.humidity;
        // Cloud cover is derived from humidity: 45 % gives 0, 70 % gives 50, and 95 % or more
        // gives 100.
        cloud << std::clamp((w.humidity - 45.0) * 2.0, 0.0, 100.0);
    }
    QStringList xLabels;
    for (int h = 0; h <= hours; h += 12)
        xLabels << runStartUtc.addSecs(3600LL * h).toString(QStringLiteral("d.M. HH"));
    struct Panel
    {
        QString title, unit;
        QList<Series> series;
        double minSpan;
    };
    const QList<Panel> panels = {
        {QStringLiteral("Teplota vzduchu 2 m"),
         QStringLiteral("°C"),
         {{temp, false, QColor(210, 30, 30)}},
         4},
        {QStringLiteral("Srážky"), QStringLiteral("mm/h"), {{rain, true, QColor(30, 90, 220)}}, 2},
        {QStringLiteral("Vítr 10 m"), QStringLiteral("m/s"), {{wind, false, QColor(20, 140, 60)}}, 4},
        {QStringLiteral("Tlak vzduchu (hladina moře)"),
         QStringLiteral("hPa"),
         {{pressure, false, QColor(120, 60, 160)}},
         10},
        {QStringLiteral("Oblačnost"), QStringLiteral("%"), {{cloud, true, QColor(130, 130, 140)}}, 100},
        {QStringLiteral("Relativní vlhkost"),
         QStringLiteral("%"),
         {{humidity, false, QColor(0, 150, 170)}},
         20},
    };
    const int top = 70, panelHeight = 150;
    for (int i = 0; i < panels.size(); ++i) {
        const Panel& panel = panels[i];
        // Of each 150 pixels, 20 above the plot are for the title and 28 below for the time
        // labels. Six panels end at 70 + 6 * 150 = 970, inside the height of 980.
        const QRect area(90, top + i * panelHeight + 20, 680, panelHeight - 48);
        p.setPen(Qt::black);
        p.setFont(PlainFont(13, true));
        p.drawText(QRect(90, top + i * panelHeight, 680, 18), Qt::AlignLeft | Qt::AlignVCenter, panel.title);
        DrawChart(p, area, panel.series, panel.unit, xLabels, panel.minSpan);
    }
    p.end();
    return EncodePng(img);
}

// The station is passed on without clamping, so it must be a valid index.
QByteArray ForecastMeteogramPng(int station, const QDateTime& now)
{
    const QSize size(828, 256);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setFont(PlainFont(14, true));
    p.drawText(QRect(10, 4, 808, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Meteogram pro %1, Česká republika – 48 hodin").arg(Station(station).name));
    const QDateTime start(now.date(), QTime(now.time().hour(), 0), now.timeSpec());
    QList<double> temp, rain;
    for (int h = 0; h < 48; ++h) {
        const QDateTime t = start.addSecs(3600LL * h);
        temp << WeatherAt(station, t).temperature;
        rain << WeatherAt(0, t).rainRate;
    }
    QStringList xLabels;
    for (int h = 0; h <= 48; h += 6)
        xLabels << start.addSecs(3600LL * h).toString(QStringLiteral("H:mm"));
    // Rain comes first so that the temperature line is painted over the bars; both are read on the
    // one scale.
    DrawChart(p, QRect(80, 34, 720, 190),
              {{rain, true, QColor(40, 110, 230)}, {temp, false, QColor(220, 30, 30)}},
              QStringLiteral("°C / mm"), xLabels, 6);
    p.end();
    return EncodePng(img);
}

QByteArray GraphPng(int station, int quantity, int period, const QDateTime& now)
{
    static const QString quantityNames[] = {QStringLiteral("teplota"), QStringLiteral("vlhkost"),
                                            QStringLiteral("tlak"), QStringLiteral("srážky")};
    static const QString units[] = {QStringLiteral("°C"), QStringLiteral("%"), QStringLiteral("hPa"),
                                    QStringLiteral("mm")};
    static const QString periodNames[] = {QStringLiteral("posledních 24 hodin"),
                                          QStringLiteral("poslední týden"), QStringLiteral("poslední měsíc"),
                                          QStringLiteral("poslední rok")};
    // This table and the next are indexed by period and multiply to its length: 144 * 10 minutes
    // is 24 hours, 168 * 60 minutes a week, 180 * 240 minutes 30 days, and 365 days a year.
    static const int stepMinutes[] = {10, 60, 240, 1440};
    static const int steps[] = {144, 168, 180, 365};
    static const double minSpans[] = {4, 20, 10, 2};
    // Out-of-range arguments are pulled to the nearest valid value, so the table lookups below
    // stay within bounds.
    quantity = std::clamp(quantity, 0, 3);
    period = std::clamp(period, 0, 3);
    station = std::clamp(station, 0, StationCount - 1);

    QList<double> values;
    const qint64 step = stepMinutes[period] * 60LL;
    for (int i = steps[period] - 1; i >= 0; --i) {
        QDateTime t = now.addSecs(-i * step);
        // Daily samples are all taken at noon; otherwise the yearly curve would depend on the time
        // of day of the request.
        if (period == 3)
            t = QDateTime(t.date(), QTime(12, 0), t.timeSpec());
        const WeatherPoint w = WeatherAt(station, t);
        switch (quantity) {
        case 0:
            values << w.temperature;
            break;
        case 1:
            values << w.humidity;
            break;
        case 2:
            values << w.pressure;
            break;
        default:
            // Turns a rate in mm/h into the amount of one step: 1.2 mm/h over 10 minutes is 0.2
            // mm. The rate is that of station 0, and other stations get 80 % of it.
            values << WeatherAt(0, t).rainRate * stepMinutes[period] / 60.0 * (station == 0 ? 1.0 : 0.8);
            break;
        }
    }
    QStringList xLabels;
    // The counts give even gaps: 4 hours, a day, 5 days and a twelfth of a year.
    const int labelCount = period == 0 ? 7 : period == 1 ? 8 : period == 2 ? 7 : 13;
    const qint64 total = steps[period] * step;
    for (int i = 0; i < labelCount; ++i) {
        const QDateTime t = now.addSecs(-total + total * i / (labelCount - 1));
        xLabels << t.toString(period == 0   ? QStringLiteral("H:mm")
                              : period == 3 ? QStringLiteral("M/yy")
                                            : QStringLiteral("d.M."));
    }

    const QSize size(720, 440);
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(245, 245, 240));
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setFont(PlainFont(16, true));
    p.drawText(QRect(10, 6, 700, 26), Qt::AlignCenter,
               QStringLiteral("%1 – %2 – %3")
                   .arg(Station(station).name, quantityNames[quantity], periodNames[period]));
    p.setFont(PlainFont(11));
    p.drawText(QRect(10, 30, 700, 16), Qt::AlignCenter,
               QStringLiteral("vytvořeno %1").arg(now.toString(QStringLiteral("d.M.yyyy H:mm"))));
    static const QColor colours[] = {QColor(210, 30, 30), QColor(0, 140, 160), QColor(110, 60, 170),
                                     QColor(30, 90, 220)};
    DrawChart(p, QRect(84, 56, 610, 340), {{values, quantity == 3, colours[quantity]}}, units[quantity],
              xLabels, minSpans[quantity]);
    p.end();
    return EncodePng(img);
}

} // namespace standin
