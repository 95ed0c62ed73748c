/*
 * Brings stored window geometry within bounds: the position first, then, for sections that store a
 * size, width and height separately by the same rule.
 */
#include "core/windowgeometry.h"

#include <QtGlobal>

namespace {
int clampInt(qint64 value, qint64 low, qint64 high)
{
    return int(qBound(low, value, high));
}

int boundedSize(int stored, int designed, int minimum, int screen, int maximum)
{
    const int low = qMax(1, minimum);
    // The outer qMax keeps low from exceeding high, as qBound requires, so a minimum above the
    // maximum wins. With minimum 1, designed 740, screen 1920 and maximum 4096, a stored 3000
    // becomes 1920 and a stored 0 becomes 740.
    const int high = qMax(low, qMin(qMax(designed, screen), maximum));
    if (stored <= 0)
        return qBound(low, designed > 0 ? designed : low, high);
    return qBound(low, stored, high);
}
} // namespace

StoredGeometry BoundedGeometry(const StoredGeometry& stored, const GeometrySection& section,
                               const QRect& screenArea, const QSize& minimumSize, const QSize& maximumSize)
{
    StoredGeometry g = stored;
    g.left = clampInt(stored.left, -MaxStoredCoordinate, MaxStoredCoordinate);
    g.top = clampInt(stored.top, -MaxStoredCoordinate, MaxStoredCoordinate);
    if (!section.hasSize)
        return g;
    const QSize screen = screenArea.isEmpty() ? FallbackScreenSize : screenArea.size();
    // A maximum of 0 or less in either direction counts as not set.
    const QSize maximum(maximumSize.width() > 0 ? maximumSize.width() : FallbackScreenSize.width(),
                        maximumSize.height() > 0 ? maximumSize.height() : FallbackScreenSize.height());
    g.width =
        boundedSize(stored.width, section.defaultWidth, minimumSize.width(), screen.width(), maximum.width());
    g.height = boundedSize(stored.height, section.defaultHeight, minimumSize.height(), screen.height(),
                           maximum.height());
    return g;
}
