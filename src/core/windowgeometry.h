#pragma once
// Where and how large the widget's windows may be: the settings sections that store each window's
// place, and the bounds that stored values are kept within. Pure: no widgets.
#include <QRect>
#include <QSize>

// Geometry of a window as stored: left, top and (where the section has them) width and height.
struct StoredGeometry
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One settings section of a window and its key style.
struct GeometrySection
{
    const char* section;
    bool longKeys; // "Left","Top","width","height" instead of "x","y","w","h"
    bool hasSize;  // width and height are stored too
    int defaultWidth;
    int defaultHeight;
};

namespace GeometrySections {
inline constexpr GeometrySection Main{"pozice", false, false, 0, 0};
inline constexpr GeometrySection Graphs{"poziceG", false, true, 740, 501};
inline constexpr GeometrySection Forecast{"poziceF", false, false, 0, 0};
inline constexpr GeometrySection Warnings{"poziceV", false, false, 0, 0};
inline constexpr GeometrySection Aladin{"poziceA", false, false, 0, 0};
inline constexpr GeometrySection Radar{"poziceR", true, true, 168, 147};
inline constexpr GeometrySection Cloudiness{"poziceO", true, true, 168, 166};
inline constexpr GeometrySection Map{"poziceM", true, true, 955, 600};
} // namespace GeometrySections

// The stored geometry of the image windows, by window.
namespace ImageWindowPositions {
using GeometrySections::Aladin;
using GeometrySections::Cloudiness;
using GeometrySections::Forecast;
using GeometrySections::Graphs;
using GeometrySections::Map;
using GeometrySections::Radar;
} // namespace ImageWindowPositions

// The geometry that stored values may give a window. Sizes are kept between the window's minimum
// and the larger of its designed size and the screen area (capped by the window's maximum); a
// width or height of 0 or less gives the designed one. Positions are kept, however far off the
// screen (the W key brings windows back), but within +-MaxStoredCoordinate so that no coordinate
// arithmetic can overflow. An empty screen area (no screen known) bounds sizes by
// FallbackScreenSize. Sections without a stored size keep width and height as given.
inline constexpr int MaxStoredCoordinate = 100000;
inline constexpr QSize FallbackScreenSize(4096, 4096);
StoredGeometry BoundedGeometry(const StoredGeometry& stored, const GeometrySection& section,
                               const QRect& screenArea, const QSize& minimumSize, const QSize& maximumSize);
