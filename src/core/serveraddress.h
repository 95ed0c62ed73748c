#pragma once
// Where the widget's requests go: the four outside servers, whose hosts are settings, and the rule
// that builds a request's address from a host setting. Pure: no network, no file.
#include <QString>
#include <QUrl>

// The four outside servers. Their hosts are settings (section "servery").
enum class Server { Data, Chmu, MapPortal, ForecastService };
// The scheme an address is given with; a host setting that carries a scheme overrides it.
enum class Scheme { Http, Https };

// Builds the address of path on a host setting value (a host, a host with a port, or either after
// "http://" or "https://", whose scheme then wins; anything after the host is dropped).
QUrl BuildServerUrl(const QString& hostValue, Scheme scheme, const QString& path);
