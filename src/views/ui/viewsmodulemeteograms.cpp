// The ALADIN and forecast meteogram windows: their fetches (the run search, the forecast
// download), what an opening, a refetch and a station switch do while one runs, and their close
// steps.
#include "core/clock.h"
#include "views/addresses.h"
#include "views/ui/meteogramfetch.h"
#include "views/ui/viewsmoduleprivate.h"
#include "views/ui/viewwindows.h"
#include "widgets/imageview.h"
#include "widgets/plaintext.h"

#include <utility>

namespace {
const QSize AladinOuterSize(829, 1018);
} // namespace

void ViewsModule::Private::showDecodeError(const QString& message)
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

void ViewsModule::Private::meteogramCloseStep(Row& row)
{
    stop(row.timer);
    const StoredGeometry g = WindowGeometry(row.window.get());
    settings.setPosition(row.entry.section, g.left, g.top);
}

void ViewsModule::Private::aladinFetched(const QImage& picture, const QString& decodeError)
{
    aladinBusy = false;
    const bool opens = std::exchange(aladinOpens, false);
    if (picture.isNull()) {
        if (!decodeError.isEmpty())
            showDecodeError(decodeError);
        return;
    }
    ViewWindow* window = aladin->window.get();
    if (opens) {
        window->show();
        if (!aladinSized) {
            // Each run starts the window with its designed outer size; the user's size
            // lasts until exit. The frame is known once the window has been shown.
            window->setOuterSize(AladinOuterSize.width(), AladinOuterSize.height());
            aladinSized = true;
        }
        const StoredGeometry g = stored(window, aladin->entry.section);
        window->move(g.left, g.top);
        window->fitIntoScreen();
    } else if (!window->isVisible()) {
        return; // a refetch for a window closed meanwhile
    }
    PictureOf(window)->setImage(picture);
}

void ViewsModule::Private::FetchAladin(bool opening)
{
    const int aladinId = meteogramPlaces().aladinId;
    if (aladinId <= 0)
        return; // a station without a place has no meteogram to search for
    if (aladinBusy) {
        aladinOpens = aladinOpens || opening;
        return;
    }
    aladinBusy = true;
    aladinOpens = opening;
    QList<QUrl> candidates;
    for (const QString& path : AladinSearchPaths(Clock::now(), summerTimeOffset(), aladinId))
        candidates.append(settings.serverUrl(aladin->entry.server, aladin->entry.scheme, path));
    meteograms->search(
        candidates, aladin->entry.localFile,
        [this](const QImage& picture, const QString& decodeError) { aladinFetched(picture, decodeError); });
}

void ViewsModule::Private::FetchForecast(bool opening)
{
    if (meteogramPlaces().forecastPlace.isEmpty())
        return; // a station without a place has no meteogram to download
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
    PictureRequest r;
    r.station = selectedStation();
    r.places = meteogramPlaces();
    r.now = Clock::now();
    meteograms->download(
        settings.serverUrl(forecast->entry.server, forecast->entry.scheme, forecast->entry.path(r)),
        forecast->entry.localFile,
        [this](const QImage& picture, const QString& decodeError) { forecastFetched(picture, decodeError); });
}

void ViewsModule::Private::forecastFetched(const QImage& picture, const QString& decodeError)
{
    forecastBusy = false;
    const bool opens = std::exchange(forecastOpens, false);
    if (picture.isNull()) {
        if (decodeError.isEmpty())
            emit q->communicationError();
        else
            showDecodeError(decodeError);
    } else if (forecastSwitched && opens) {
        // The station was switched while this download ran: the window it would have
        // opened is closed by the switch (its close step: the timer stops, the place it
        // would have taken is written). A refetch's window was closed by the switch.
        stop(forecast->timer);
        const StoredGeometry g = settings.geometry(forecast->entry.section);
        settings.setPosition(forecast->entry.section, g.left, g.top);
    }
    const bool switched = std::exchange(forecastSwitched, false);
    if (std::exchange(forecastReopen, false))
        toggleForecast(); // asked for after the switch: the new station's meteogram
    if (picture.isNull() || switched)
        return;
    ViewWindow* window = forecast->window.get();
    if (opens) {
        window->show();
        const StoredGeometry g = stored(window, forecast->entry.section);
        window->move(g.left, g.top);
    } else if (!window->isVisible()) {
        return; // a refetch for a window closed meanwhile
    }
    PictureOf(window)->setImage(picture);
}

void ViewsModule::Private::toggleForecast()
{
    if (!forecast)
        return;
    if (forecast->window->isVisible()) {
        meteogramCloseStep(*forecast);
        forecast->window->hide();
        return;
    }
    // Every attempt to open the window starts its timer, also one that joins a running download.
    startIfStopped(forecast->timer);
    FetchForecast(true);
}

void ViewsModule::Private::toggleAladin()
{
    if (aladin->window->isVisible()) {
        meteogramCloseStep(*aladin);
        aladin->window->hide();
        return;
    }
    // Every attempt to open the window starts its timer, also one that joins a running search.
    startIfStopped(aladin->timer);
    FetchAladin(true); // a second click while the search runs joins it
}
