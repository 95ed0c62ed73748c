#include "widgets/trayicon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

#include "widgets/controls.h"

namespace {
const QColor kPlate(255, 240, 178); // the cream of the main window
const QColor kEdge(70, 35, 0);
const QColor kNoValue(96, 96, 96);
const QColor kStaleBadge(255, 140, 0);
const QColor kFailedBadge(40, 40, 40);

QColor toneColor(TrayFaceTone tone)
{
    switch (tone) {
    case TrayFaceTone::Warm:
        return QColor(215, 0, 0); // a shade darker than the labels' red: more contrast on cream
    case TrayFaceTone::Cold:
        return QColor(0, 0, 230);
    case TrayFaceTone::None:
        break;
    }
    return kNoValue;
}

// Halfway to the plate: what is no longer current stays readable but steps back.
QColor dimmed(const QColor& c)
{
    return QColor((c.red() + kPlate.red()) / 2, (c.green() + kPlate.green()) / 2,
                  (c.blue() + kPlate.blue()) / 2);
}

// The text as an outline scaled into box: as tall as the box allows, narrowed down to 60 % of its
// width before it is made smaller, centred.
QPainterPath fittedText(const QString& text, const QRectF& box)
{
    QFont font = DesignFont(100, true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF r = path.boundingRect();
    if (r.isEmpty())
        return path;
    double sy = box.height() / r.height();
    double sx = sy;
    if (r.width() * sx > box.width()) {
        sx = box.width() / r.width();
        if (sx < 0.6 * sy)
            sy = sx / 0.6;
    }
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(sx, sy);
    t.translate(-r.center().x(), -r.center().y());
    return t.map(path);
}

void drawBadge(QPainter& p, TrayFaceMark mark, const QRectF& r)
{
    p.setPen(QPen(kPlate, r.width() * 0.12));
    p.setBrush(mark == TrayFaceMark::Failed ? kFailedBadge : kStaleBadge);
    p.drawEllipse(r);
    const QPointF c = r.center();
    const double u = r.width() / 10.0;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.6 * u, Qt::SolidLine, Qt::RoundCap));
    if (mark == TrayFaceMark::Failed) {
        // A cross: the download failed.
        p.drawLine(c + QPointF(-2.3 * u, -2.3 * u), c + QPointF(2.3 * u, 2.3 * u));
        p.drawLine(c + QPointF(-2.3 * u, 2.3 * u), c + QPointF(2.3 * u, -2.3 * u));
    } else {
        // An exclamation mark: the data are old.
        p.drawLine(c + QPointF(0, -3.0 * u), c + QPointF(0, 0.8 * u));
        p.drawPoint(c + QPointF(0, 3.0 * u));
    }
}
} // namespace

namespace TrayPictures {

QPixmap TemperaturePixmap(const TrayFace& face, int size, qreal devicePixelRatio)
{
    const int device = qRound(size * devicePixelRatio);
    QPixmap pm(device, device);
    pm.fill(Qt::transparent);
    pm.setDevicePixelRatio(devicePixelRatio);

    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double edge = std::max(1.0 / devicePixelRatio, s / 24.0);
    const QRectF plate(edge / 2, edge / 2, s - edge, s - edge);
    p.setPen(QPen(kEdge, edge));
    p.setBrush(kPlate);
    p.drawRoundedRect(plate, s * 0.16, s * 0.16);

    const bool marked = face.mark != TrayFaceMark::None;
    const double inset = edge + s * 0.03;
    QRectF box = plate.adjusted(inset, inset, -inset, -inset);
    // The figures take most of the plate's height, less when a mark sits above them.
    const double textHeight = box.height() * (marked ? 0.58 : 0.72);
    box.setTop(marked ? box.bottom() - textHeight - s * 0.02 : box.center().y() - textHeight / 2);
    box.setHeight(textHeight);
    const QColor ink = marked ? dimmed(toneColor(face.tone)) : toneColor(face.tone);
    // Outlined as well as filled: thin strokes vanish at 16 px.
    const double weight = s / 18.0;
    box.adjust(weight / 2, weight / 2, -weight / 2, -weight / 2);
    p.setPen(QPen(ink, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(fittedText(face.text, box));

    if (marked) {
        const double d = s * 0.44;
        drawBadge(p, face.mark, QRectF(s - d - edge * 0.25, edge * 0.25, d, d));
    }
    return pm;
}

QIcon TemperatureIcon(const TrayFace& face)
{
    QIcon icon;
    for (int size : IconSizes) {
        icon.addPixmap(TemperaturePixmap(face, size, 1.0));
        icon.addPixmap(TemperaturePixmap(face, size, 2.0));
    }
    return icon;
}

} // namespace TrayPictures

void TrayTemperatureIcon::show(const TrayFace& face)
{
    if (m_shown && *m_shown == face)
        return;
    m_shown = face;
    ++m_draws;
    m_tray.setIcon(TrayPictures::TemperatureIcon(face));
}

void TrayTemperatureIcon::showFixed(const QIcon& icon)
{
    if (!m_shown)
        return;
    m_shown.reset();
    m_tray.setIcon(icon);
}
