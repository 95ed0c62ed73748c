#include "views/addresses.h"

#include "core/stations.h"

#include <QUrl>
#include <array>

namespace {

const QString kForecastPlaceFolder = QStringLiteral("/place/Czech_Republic/South_Bohemia/");

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString StationWebPagePath(int stationIndex)
{
    if (!IsValidStation(stationIndex))
        return QString();
    return QLatin1Char('/') + Station(stationIndex).webPage;
}

MapSlot TemperatureMapSlot(const QTime& t)
{
    if (!t.isValid())
        return {};
    const QString mm = t.minute() <= 36 ? QStringLiteral("00") : QStringLiteral("30");
    return {twoDigits(t.hour()) + mm, QString::number(t.hour()) + QLatin1Char(':') + mm};
}

QString TemperatureMapPath(const MapSlot& s)
{
    if (s.fileTime.isEmpty())
        return QString();
    return QStringLiteral("/data/teplotni_mapy_cz_actual/t") + s.fileTime + QStringLiteral(".png");
}

std::optional<QString> AladinRunLabel(int hour, int summerTimeOffset)
{
    // In 64 bits: the offset comes from a server and may be any int (-2147483648 included).
    const qint64 h = qint64(hour) - qint64(summerTimeOffset);
    if (h >= 1 && h <= 6)
        return QStringLiteral("00");
    if (h >= 7 && h <= 12)
        return QStringLiteral("06");
    if (h >= 13 && h <= 18)
        return QStringLiteral("12");
    if (h >= 19 && h <= 24)
        return QStringLiteral("18");
    return std::nullopt;
}

QString AladinMeteogramPath(const QDate& date, const QString& runLabel, int aladinId)
{
    if (!date.isValid())
        return QString();
    const QString folder =
        QString::number(date.year()) + twoDigits(date.month()) + twoDigits(date.day()) + runLabel;
    return AladinMeteogramFolder + folder + QLatin1Char('/') + QString::number(aladinId) +
           QStringLiteral(".png");
}

QStringList AladinSearchPaths(const QDateTime& now, int summerTimeOffset, int aladinId)
{
    QStringList paths;
    if (!now.isValid())
        return paths;
    const QDate today = now.date();
    // Hour by hour from the current hour down; once the hour minus the offset reaches 0 no hour
    // below it has a run on this date either.
    for (int hour = now.time().hour(); hour >= 0; --hour) {
        const std::optional<QString> run = AladinRunLabel(hour, summerTimeOffset);
        if (!run)
            continue;
        const QString path = AladinMeteogramPath(today, *run, aladinId);
        if (paths.isEmpty() || paths.constLast() != path)
            paths.append(path);
    }
    // Before the portal serves today's first run (or in the first hour of the local day), the
    // newest meteogram is one of yesterday's runs.
    const QDate yesterday = today.addDays(-1);
    for (const QString& run :
         {QStringLiteral("18"), QStringLiteral("12"), QStringLiteral("06"), QStringLiteral("00")})
        paths.append(AladinMeteogramPath(yesterday, run, aladinId));
    return paths;
}

QString ForecastMeteogramPath(int stationIndex)
{
    return ForecastMeteogramPathOf(BuiltInMeteogramPlaces(stationIndex).forecastPlace);
}

QString ForecastPagePath(int stationIndex)
{
    return ForecastPagePathOf(BuiltInMeteogramPlaces(stationIndex).forecastPagePlace);
}

MeteogramPlaces BuiltInMeteogramPlaces(int stationIndex)
{
    if (!IsValidStation(stationIndex))
        return {};
    const StationInfo& s = Station(stationIndex);
    return {s.aladinId, s.forecastPlace, s.forecastPagePlace};
}

MeteogramPlaces OwnMeteogramPlaces(std::optional<int> aladinId, const QString& forecastPlace)
{
    MeteogramPlaces places;
    places.aladinId = aladinId.value_or(0) > 0 ? *aladinId : 0;
    const QString place = forecastPlace.trimmed();
    // A place of dots only would be a step up the service's folders (an address keeps "." and
    // ".." whatever their encoding): no place.
    if (!place.isEmpty() && place.count(QLatin1Char('.')) != place.size()) {
        places.forecastPlace = QString::fromLatin1(QUrl::toPercentEncoding(place));
        places.forecastPagePlace = places.forecastPlace;
    }
    return places;
}

QString ForecastMeteogramPathOf(const QString& place)
{
    if (place.isEmpty())
        return QString();
    return kForecastPlaceFolder + place + QStringLiteral("/meteogram.png");
}

QString ForecastPagePathOf(const QString& encodedPlace)
{
    if (encodedPlace.isEmpty())
        return QString();
    return kForecastPlaceFolder + encodedPlace + QStringLiteral("/hour_by_hour.html");
}

QString GraphPath(int stationIndex, int quantity, int periodIndex)
{
    static const std::array<QString, 4> files = {QStringLiteral("teplota.png"), QStringLiteral("tlak.png"),
                                                 QStringLiteral("vlhkost.png"), QStringLiteral("srazky.png")};
    static const std::array<QString, 4> prefixes = {QString(), QStringLiteral("t"), QStringLiteral("m"),
                                                    QStringLiteral("r")};
    if (!IsValidStation(stationIndex) || quantity < 1 || quantity > 4 || periodIndex < 0 || periodIndex > 3)
        return QString();
    // Station 4 has no code of its own in the graphs: the prefix is followed by the file name.
    const QString code = stationIndex == 4 ? QString() : Station(stationIndex).code;
    return QLatin1Char('/') + prefixes[static_cast<size_t>(periodIndex)] + code +
           files[static_cast<size_t>(quantity - 1)];
}

std::optional<QString> GraphCaption(int stationIndex)
{
    if (!IsOfferedStation(stationIndex))
        return std::nullopt;
    return QStringLiteral("graf * ") + Station(stationIndex).name;
}
