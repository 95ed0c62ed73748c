#pragma once
// The stand-in's pictures, drawn with QPainter. Text drawing needs a QGuiApplication.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>

namespace standin {

// Animated GIFs: radar echoes moving over a map outline, and satellite clouds; frames for the
// last hours before `now`, looping.
QList<QImage> RadarFrames(const QDateTime& now);
QList<QImage> SatelliteFrames(const QDateTime& now);
QByteArray RadarGif(const QDateTime& now);
QByteArray SatelliteGif(const QDateTime& now);

// The country temperature map for a half-hour slot (local time), PNG.
QByteArray TemperatureMapPng(const QDateTime& slot);

// The ALADIN meteogram of location `aladinId` from the run that started at runStartUtc, PNG.
QByteArray AladinMeteogramPng(int aladinId, const QDateTime& runStartUtc);

// The forecast service's meteogram for station 0..4, PNG.
QByteArray ForecastMeteogramPng(int station, const QDateTime& now);

// The history graph of station 0..4: quantity 0 temperature, 1 humidity, 2 pressure,
// 3 precipitation; period 0 day, 1 week, 2 month, 3 year. PNG.
QByteArray GraphPng(int station, int quantity, int period, const QDateTime& now);

QByteArray EncodePng(const QImage& image);

} // namespace standin
