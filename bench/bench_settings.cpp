// Cost of the settings file as the widget uses it: every read looks at the file on disk and every
// write saves it, so a read (each address built asks for its server host) and a position write
// are measured on a file of the usual size, and on one with many hand-written comment lines.
#include "core/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString preparedFile(QTemporaryDir& dir, int commentLines)
{
    const QString path = dir.filePath(QStringLiteral("vetrnik.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    for (int i = 0; i < commentLines; ++i)
        f.write("; a line the user wrote by hand, kept as it is\n");
    f.write("[servery]\ndata=www.example.cz\nchmi=www.chmi.cz\n[nastaveni]\nmesto=1\nontop=0\n"
            "[pozice]\nx=10\ny=20\n[poziceG]\nx=0\ny=0\nw=740\nh=501\n[poziceR]\nLeft=0\nTop=0\n"
            "width=168\nheight=147\n[vystraha]\ncislo=25.06.2011  14:00:00\n");
    return path;
}

void BM_SettingsRead(benchmark::State& state)
{
    QTemporaryDir dir;
    Settings settings(preparedFile(dir, int(state.range(0))));
    for (auto _ : state) {
        QUrl url = settings.serverUrl(Server::Data, Scheme::Https, QStringLiteral("/realtime.txt"));
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(BM_SettingsRead)->Arg(0)->Arg(1000);

void BM_SettingsPositionWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    Settings settings(preparedFile(dir, int(state.range(0))));
    int x = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.setPosition(GeometrySections::Main, ++x, 20));
}
BENCHMARK(BM_SettingsPositionWrite)->Arg(0)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
