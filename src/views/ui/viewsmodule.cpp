#include "views/ui/viewsmodule.h"

#include "core/clock.h"
#include "core/settings.h"
#include "core/stations.h"
#include "net/webaccess.h"
#include "views/addresses.h"
#include "views/ui/picturefetch.h"
#include "views/ui/viewresources.h"
#include "views/ui/viewwindows.h"
#include "widgets/controls.h"
#include "widgets/imageview.h"
#include "widgets/plaintext.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <utility>

// Choices made here:
// - Fetches run asynchronously. A fetch asked for while the same window's fetch runs joins it (same
//   address) or waits behind it (the latest other address wins); a second "Aladin" or "Předpověď"
//   click while their download runs is ignored, since the running one opens the window anyway.
// - The ALADIN search probes the paths of AladinSearchPaths one at a time, in order. When none
//   answers, nothing is shown, as for a failed ALADIN download (no communication-error image).
// - A station switch while the forecast meteogram is on its way ends that download as if the window
//   had opened and the switch had closed it; an opening asked for after the switch fetches the new
//   station's meteogram once that download has ended.
// - A refetch of an open ALADIN or forecast window (refetchOpenPictures) runs the same search or
//   download but only replaces the picture: the window is not shown again, moved or resized, and
//   Timer2 is left alone. It ends as a failed opening ends (the forecast's communication-error
//   image, the decode error box); a window closed meanwhile stays closed, and a meteogram of the
//   station before a switch is dropped. An opening asked for while a refetch runs joins it.
// - The graphs window keeps the stored width and height; the graph inside keeps its own size.
// - A picture that does not decode in the ALADIN or forecast window opens a non-blocking error
//   box with the decoder's message; the window stays hidden and the file stays in the folder. A
//   picture over the decoding bounds (PictureBounds) counts as one that does not decode. There is
//   one such box: a later error replaces its message.
// - Pictures are decoded on a pool thread; the windows get the result on this thread.
namespace {
const QString RadarFile = QStringLiteral("rad.gif");
const QString SatelliteFile = QStringLiteral("obl.gif");
const QString MapFile = QStringLiteral("mapa.png");
const QString AladinFile = QStringLiteral("Aladinmeteogram.png");
const QString ForecastFile = QStringLiteral("meteogram.png");
const QString GraphFile = QStringLiteral("tgraf.png");
const QSize AladinOuterSize(829, 1018);

void startIfStopped(QTimer* timer)
{
    // Starting a running timer would restart its interval; a running one keeps its phase.
    if (timer && !timer->isActive())
        timer->start();
}

void stop(QTimer* timer)
{
    if (timer)
        timer->stop();
}
} // namespace

struct ViewsModule::Private
{
    ViewsModule* q;
    WebAccess& web;
    Settings& settings;
    Hooks hooks;
    QPointer<QTimer> timer2;
    QPointer<QTimer> timer3;
    QPointer<QTimer> timer5;

    std::unique_ptr<RadarWindow> radar;
    std::unique_ptr<CloudinessWindow> cloudiness;
    std::unique_ptr<MapWindow> map;
    std::unique_ptr<AladinWindow> aladin;
    std::unique_ptr<ForecastWindow> forecast;
    std::unique_ptr<GraphsWindow> graphs;
    std::unique_ptr<HelpWindow> help;

    PictureFetcher* radarFetch = nullptr;
    PictureFetcher* satelliteFetch = nullptr;
    PictureFetcher* mapFetch = nullptr;
    PictureFetcher* graphFetch = nullptr;

    int graphQuantity = 1;
    bool aladinBusy = false;
    bool aladinOpens = false; // the running search ends by opening the window (not a refetch)
    bool forecastBusy = false;
    bool forecastOpens = false;    // the running download ends by opening the window (not a refetch)
    bool forecastSwitched = false; // the station changed while the forecast download ran
    bool forecastReopen = false;   // an opening asked for after that switch
    bool aladinSized = false;

    Private(ViewsModule* owner, WebAccess& w, Settings& s, Hooks h)
        : q(owner), web(w), settings(s), hooks(std::move(h))
    {
    }

    int selectedStation() const
    {
        const int index = hooks.selectedStation ? hooks.selectedStation() : settings.selectedStation();
        return IsValidStation(index) ? index : 0;
    }
    int summerTimeOffset() const { return hooks.summerTimeOffset ? hooks.summerTimeOffset() : 0; }
    // Stored geometry as window may take it (sizes within what it and the screen hold).
    StoredGeometry stored(const QWidget* window, const GeometrySection& s) const
    {
        const QRect screen = window->screen() ? window->screen()->availableVirtualGeometry() : QRect();
        return BoundedGeometry(settings.geometry(s), s, screen, window->minimumSize(), window->maximumSize());
    }

    void openPage(const QUrl& url) { QDesktopServices::openUrl(url); }

    // --- radar and cloudiness -------------------------------------------------------------
    void FetchRadarImage(std::function<void(bool)> done = {})
    {
        radarFetch->FetchIntoImage(settings.serverUrl(Server::Chmu, Scheme::Http, RadarPicturePath),
                                   std::move(done));
    }
    void FetchSatelliteImage()
    {
        satelliteFetch->FetchIntoImage(settings.serverUrl(Server::Chmu, Scheme::Http, SatellitePicturePath));
    }
    void radarShowStep()
    {
        startIfStopped(timer3);
        // Satellite after radar, whatever the radar fetch gave.
        FetchRadarImage([this](bool) { FetchSatelliteImage(); });
    }
    void radarHideStep()
    {
        stop(timer3);
        settings.setGeometry(ImageWindowPositions::Radar, WindowGeometry(radar.get()));
    }
    void cloudinessHideStep()
    {
        settings.setGeometry(ImageWindowPositions::Cloudiness, WindowGeometry(cloudiness.get()));
    }

    static void applyStored(ViewWindow* window, const StoredGeometry& g)
    {
        window->move(g.left, g.top);
        window->setOuterSize(g.width, g.height);
    }

    // --- temperature map ------------------------------------------------------------------
    void FetchTemperatureMap()
    {
        const MapSlot slot = TemperatureMapSlot(Clock::now().time());
        QPointer<QLabel> label = map->timeLabel();
        mapFetch->FetchIntoImage(
            settings.serverUrl(Server::MapPortal, Scheme::Https, TemperatureMapPath(slot)),
            [label, text = slot.label](bool loaded) {
                if (loaded && label) {
                    label->setText(text);
                    FitToText(label);
                }
            });
    }
    void mapShowStep()
    {
        startIfStopped(timer5);
        const StoredGeometry g = stored(map.get(), ImageWindowPositions::Map);
        map->setOuterSize(g.width, g.height);
        FetchTemperatureMap();
    }
    void mapHideStep()
    {
        stop(timer5);
        settings.setGeometry(ImageWindowPositions::Map, WindowGeometry(map.get()));
    }

    // --- ALADIN and forecast meteograms ---------------------------------------------------
    // The error box of a picture that does not decode: one box, owned here and reused, so that a
    // server that keeps sending non-pictures (the forecast timer refetches every 15 minutes) never
    // piles boxes up. Shown without blocking anything; closing it only hides it.
    std::unique_ptr<QMessageBox> decodeErrorBox;

    void showDecodeError(const QString& message)
    {
        if (!decodeErrorBox) {
            decodeErrorBox = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Vetrnik"),
                                                           QString(), QMessageBox::Ok);
            decodeErrorBox->setObjectName(QStringLiteral("pictureDecodeError"));
            decodeErrorBox->setAttribute(Qt::WA_QuitOnClose, false);
        }
        ShowPlainText(decodeErrorBox.get(), message);
        decodeErrorBox->show();
        decodeErrorBox->raise();
    }

    // Downloads a meteogram into fixedName and decodes it in full, off this thread. done gets the
    // picture, or a null picture with the decoder's message (empty when the download itself failed).
    void fetchMeteogram(const QUrl& url, const QString& fixedName,
                        std::function<void(const QImage& picture, const QString& decodeError)> done)
    {
        FetchPicture(web, url, fixedName, q,
                     [done = std::move(done)](bool downloaded, const DecodedPicture& picture) {
                         if (!downloaded)
                             done(QImage(), QString());
                         else if (!picture.ok() || picture.image.isNull())
                             done(QImage(),
                                  picture.ok() ? QStringLiteral("Unable to read image data") : picture.error);
                         else
                             done(picture.image, QString());
                     });
    }

    void aladinCloseStep()
    {
        stop(timer2);
        const StoredGeometry g = WindowGeometry(aladin.get());
        settings.setPosition(ImageWindowPositions::Aladin, g.left, g.top);
    }

    void probeAladin(const QStringList& paths, int index)
    {
        if (index >= paths.size()) {
            aladinBusy = false; // no run answered: nothing to show
            return;
        }
        const QUrl url = settings.serverUrl(Server::Chmu, Scheme::Http, paths.at(index));
        web.ProbeUrl(url.toString(QUrl::FullyEncoded), q, [this, paths, index, url](bool answers) {
            if (!answers) {
                probeAladin(paths, index + 1);
                return;
            }
            fetchMeteogram(url, AladinFile, [this](const QImage& picture, const QString& decodeError) {
                aladinBusy = false;
                const bool opens = std::exchange(aladinOpens, false);
                if (picture.isNull()) {
                    if (!decodeError.isEmpty())
                        showDecodeError(decodeError);
                    return;
                }
                if (opens) {
                    aladin->show();
                    if (!aladinSized) {
                        // Each run starts the window with its designed outer size; the user's size
                        // lasts until exit. The frame is known once the window has been shown.
                        aladin->setOuterSize(AladinOuterSize.width(), AladinOuterSize.height());
                        aladinSized = true;
                    }
                    const StoredGeometry g = stored(aladin.get(), ImageWindowPositions::Aladin);
                    aladin->move(g.left, g.top);
                    aladin->fitIntoScreen();
                } else if (!aladin->isVisible()) {
                    return; // a refetch for a window closed meanwhile
                }
                aladin->image()->setImage(picture);
            });
        });
    }

    // The run search and download for the selected station, unless one is running. opening: the
    // end shows the window at its stored place; otherwise only the picture of the open window is
    // replaced. An opening asked for while a refetch runs makes that one open the window.
    void FetchAladin(bool opening)
    {
        if (aladinBusy) {
            aladinOpens = aladinOpens || opening;
            return;
        }
        aladinBusy = true;
        aladinOpens = opening;
        probeAladin(AladinSearchPaths(Clock::now(), summerTimeOffset(), Station(selectedStation()).aladinId),
                    0);
    }

    void forecastCloseStep()
    {
        stop(timer2);
        const StoredGeometry g = WindowGeometry(forecast.get());
        settings.setPosition(ImageWindowPositions::Forecast, g.left, g.top);
    }

    // The selected station's meteogram. opening: the end shows the window at its stored place;
    // otherwise (a refetch) only the picture of the open window is replaced. Never two downloads:
    // one asked for while another runs joins it, or, when the station was switched meanwhile (the
    // picture on its way is the previous station's), an opening follows once it has ended.
    void FetchForecast(bool opening)
    {
        if (forecastBusy) {
            if (opening) {
                if (forecastSwitched)
                    forecastReopen = true;
                else
                    forecastOpens = true;
            }
            return;
        }
        forecastBusy = true;
        forecastOpens = opening;
        forecastSwitched = false;
        forecastReopen = false;
        const int station = selectedStation();
        fetchMeteogram(
            settings.serverUrl(Server::ForecastService, Scheme::Https, ForecastMeteogramPath(station)),
            ForecastFile, [this](const QImage& picture, const QString& decodeError) {
                forecastBusy = false;
                const bool opens = std::exchange(forecastOpens, false);
                if (picture.isNull()) {
                    if (decodeError.isEmpty())
                        emit q->communicationError();
                    else
                        showDecodeError(decodeError);
                } else if (forecastSwitched && opens) {
                    // The station was switched while this download ran: the window it would have
                    // opened is closed by the switch (its close step: Timer2 stops, the place it
                    // would have taken is written). A refetch's window was closed by the switch.
                    stop(timer2);
                    const StoredGeometry g = settings.geometry(ImageWindowPositions::Forecast);
                    settings.setPosition(ImageWindowPositions::Forecast, g.left, g.top);
                }
                const bool switched = std::exchange(forecastSwitched, false);
                if (std::exchange(forecastReopen, false))
                    q->toggleForecast(); // asked for after the switch: the new station's meteogram
                if (picture.isNull() || switched)
                    return;
                if (opens) {
                    forecast->show();
                    const StoredGeometry g = stored(forecast.get(), ImageWindowPositions::Forecast);
                    forecast->move(g.left, g.top);
                } else if (!forecast->isVisible()) {
                    return; // a refetch for a window closed meanwhile
                }
                forecast->image()->setImage(picture);
            });
    }

    // --- graphs ---------------------------------------------------------------------------
    void FetchGraph(int station, int quantity, int period)
    {
        if (const auto caption = GraphCaption(station))
            graphs->setWindowTitle(*caption);
        graphFetch->FetchIntoImage(
            settings.serverUrl(Server::Data, Scheme::Https, GraphPath(station, quantity, period)));
    }
    void graphsShowStep()
    {
        applyStored(graphs.get(), stored(graphs.get(), ImageWindowPositions::Graphs));
        FetchGraph(selectedStation(), graphQuantity, graphs->period());
    }
    void graphsHideStep()
    {
        settings.setGeometry(ImageWindowPositions::Graphs, WindowGeometry(graphs.get()));
    }
};

ViewsModule::ViewsModule(WebAccess& web, Settings& settings, Hooks hooks, QTimer* timer2, QTimer* timer3,
                         QTimer* timer5, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, web, settings, std::move(hooks)))
{
    InitViewsResources();
    d->timer2 = timer2;
    d->timer3 = timer3;
    d->timer5 = timer5;

    d->radar = std::make_unique<RadarWindow>();
    d->cloudiness = std::make_unique<CloudinessWindow>();
    d->map = std::make_unique<MapWindow>();
    d->aladin = std::make_unique<AladinWindow>();
    d->forecast = std::make_unique<ForecastWindow>();
    d->graphs = std::make_unique<GraphsWindow>();
    d->help = std::make_unique<HelpWindow>();
    // Until first shown, a window whose size is stored has the section's default outer size: a run
    // that never opens it writes that size at exit, not its client size.
    for (const auto& [window, section] :
         {std::pair<ViewWindow*, GeometrySection>{d->radar.get(), ImageWindowPositions::Radar},
          {d->cloudiness.get(), ImageWindowPositions::Cloudiness},
          {d->map.get(), ImageWindowPositions::Map},
          {d->graphs.get(), ImageWindowPositions::Graphs}})
        window->setUnshownOuterSize(QSize(section.defaultWidth, section.defaultHeight));

    // The radar window starts with its built-in animation until the first download replaces it.
    auto placeholder = std::make_unique<QMovie>(QString::fromLatin1(RadarPlaceholderResource));
    placeholder->setCacheMode(QMovie::CacheAll);
    d->radar->image()->setMovie(std::move(placeholder));

    d->radarFetch = new PictureFetcher(web, RadarFile, d->radar->image(), this);
    d->satelliteFetch = new PictureFetcher(web, SatelliteFile, d->cloudiness->image(), this);
    d->mapFetch = new PictureFetcher(web, MapFile, d->map->image(), this);
    d->graphFetch = new PictureFetcher(web, GraphFile, d->graphs->image(), this);

    Private* p = d.get();
    // Close boxes run the same hide or close steps as the toggles.
    connect(d->radar.get(), &ViewWindow::closeRequested, this, [p] { p->radarHideStep(); });
    connect(d->cloudiness.get(), &ViewWindow::closeRequested, this, [p] { p->cloudinessHideStep(); });
    connect(d->map.get(), &ViewWindow::closeRequested, this, [p] { p->mapHideStep(); });
    connect(d->aladin.get(), &ViewWindow::closeRequested, this, [p] { p->aladinCloseStep(); });
    connect(d->forecast.get(), &ViewWindow::closeRequested, this, [p] { p->forecastCloseStep(); });
    connect(d->graphs.get(), &ViewWindow::closeRequested, this, [p] { p->graphsHideStep(); });

    // Page links.
    connect(d->radar->image(), &ImageView::clicked, this,
            [p] { p->openPage(p->settings.serverUrl(Server::Chmu, Scheme::Http, RadarPagePath)); });
    connect(d->map->image(), &ImageView::clicked, this,
            [p] { p->openPage(p->settings.serverUrl(Server::MapPortal, Scheme::Https, MapPagePath)); });
    connect(d->aladin->image(), &ImageView::clicked, this,
            [p] { p->openPage(p->settings.serverUrl(Server::Chmu, Scheme::Http, AladinPagePath)); });
    connect(d->forecast->image(), &ImageView::clicked, this, [p] {
        p->openPage(p->settings.serverUrl(Server::ForecastService, Scheme::Https,
                                          ForecastPagePath(p->selectedStation())));
    });
    connect(d->help.get(), &HelpWindow::explanationsClicked, this,
            [p] { p->openPage(p->settings.serverUrl(Server::Data, Scheme::Https, ExplanationsPagePath)); });

    // Graph choices: a quantity keeps the period, a period keeps the quantity.
    connect(d->graphs.get(), &GraphsWindow::quantityClicked, this, [p](int quantity) {
        p->FetchGraph(p->selectedStation(), quantity, p->graphs->period());
        p->graphQuantity = quantity;
    });
    connect(d->graphs.get(), &GraphsWindow::periodChosen, this,
            [p](int period) { p->FetchGraph(p->selectedStation(), p->graphQuantity, period); });

    // Timer ticks.
    if (timer2)
        connect(timer2, &QTimer::timeout, this, &ViewsModule::toggleForecast);
    if (timer3)
        connect(timer3, &QTimer::timeout, this, [p] { p->FetchRadarImage(); });
    if (timer5)
        connect(timer5, &QTimer::timeout, this, [p] { p->FetchTemperatureMap(); });
}

ViewsModule::~ViewsModule() = default;

QWidget* ViewsModule::window(const char* objectName) const
{
    const QString name = QString::fromLatin1(objectName);
    QWidget* const all[] = {d->graphs.get(), d->help.get(),   d->forecast.get(),  d->radar.get(),
                            d->map.get(),    d->aladin.get(), d->cloudiness.get()};
    for (QWidget* w : all) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

void ViewsModule::toggleForecast()
{
    if (d->forecast->isVisible()) {
        d->forecastCloseStep();
        d->forecast->hide();
        return;
    }
    // Every attempt to open the window starts Timer2, also one that joins a running download.
    startIfStopped(d->timer2);
    d->FetchForecast(true);
}

void ViewsModule::toggleRadar()
{
    if (d->radar->isVisible()) {
        d->radarHideStep();
        d->radar->hide();
    } else {
        d->radar->show();
        d->radarShowStep();
        Private::applyStored(d->radar.get(), d->stored(d->radar.get(), ImageWindowPositions::Radar));
    }
    if (d->cloudiness->isVisible()) {
        d->cloudinessHideStep();
        d->cloudiness->hide();
    } else {
        d->cloudiness->show();
        Private::applyStored(d->cloudiness.get(),
                             d->stored(d->cloudiness.get(), ImageWindowPositions::Cloudiness));
    }
}

void ViewsModule::toggleMap()
{
    if (d->map->isVisible()) {
        d->mapHideStep();
        d->map->hide();
        return;
    }
    d->map->show();
    d->mapShowStep();
    const StoredGeometry g = d->stored(d->map.get(), ImageWindowPositions::Map);
    d->map->move(g.left, g.top);
}

void ViewsModule::toggleAladin()
{
    if (d->aladin->isVisible()) {
        d->aladinCloseStep();
        d->aladin->hide();
        return;
    }
    // Every attempt to open the window starts Timer2, also one that joins a running search.
    startIfStopped(d->timer2);
    d->FetchAladin(true); // a second click while the search runs joins it
}

void ViewsModule::toggleGraphs()
{
    if (d->graphs->isVisible()) {
        d->graphsHideStep();
        d->graphs->hide();
        return;
    }
    d->graphs->show();
    d->graphsShowStep();
}

void ViewsModule::toggleHelp()
{
    d->help->setVisible(!d->help->isVisible());
}

void ViewsModule::refetchOpenPictures()
{
    if (d->radar->isVisible())
        d->FetchRadarImage();
    if (d->cloudiness->isVisible())
        d->FetchSatelliteImage();
    if (d->map->isVisible())
        d->FetchTemperatureMap();
    if (d->graphs->isVisible())
        d->FetchGraph(d->selectedStation(), d->graphQuantity, d->graphs->period());
    // The meteograms go into their open windows, which stay where and as they are.
    if (d->forecast->isVisible())
        d->FetchForecast(false);
    if (d->aladin->isVisible())
        d->FetchAladin(false);
}

void ViewsModule::stationSwitched()
{
    d->graphsShowStep();
    if (d->forecastBusy)
        d->forecastSwitched = true; // the meteogram on its way is the previous station's
    if (d->forecast->isVisible())
        toggleForecast();
}

void ViewsModule::moveToResetPositions()
{
    d->aladin->move(130, 130);
    d->radar->move(160, 160);
    d->forecast->move(190, 190);
}

void ViewsModule::saveOnExit()
{
    savePositionsOnExit();
    runHideStepsOnExit();
}

void ViewsModule::savePositionsOnExit()
{
    d->graphsHideStep();
    const StoredGeometry f = WindowGeometry(d->forecast.get());
    d->settings.setPosition(ImageWindowPositions::Forecast, f.left, f.top);
}

void ViewsModule::runHideStepsOnExit()
{
    d->cloudinessHideStep();
    d->radarHideStep();
    d->mapHideStep();
}

int ViewsModule::graphQuantity() const
{
    return d->graphQuantity;
}

bool ViewsModule::isBusy() const
{
    return d->aladinBusy || d->forecastBusy || d->radarFetch->isRunning() || d->satelliteFetch->isRunning() ||
           d->mapFetch->isRunning() || d->graphFetch->isRunning();
}
