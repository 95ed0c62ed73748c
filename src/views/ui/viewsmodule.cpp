#include "views/ui/viewsmodule.h"

#include "core/clock.h"
#include "core/settings.h"
#include "core/stations.h"
#include "net/webaccess.h"
#include "views/addresses.h"
#include "views/ui/meteogramfetch.h"
#include "views/ui/picturefetch.h"
#include "views/ui/viewresources.h"
#include "views/ui/viewwindows.h"
#include "widgets/controls.h"
#include "widgets/imageview.h"
#include "widgets/plaintext.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMovie>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <utility>

// Choices made here:
// - Every row of the table is built, opened, fetched into, refreshed and stored the same way. A
//   plain row's opening: the window shows, its timer starts, it takes its stored place and size,
//   and its picture is fetched; its closing (toggle or close box): the timer stops and the place
//   and size are written. A row opened with another goes with that one's toggle and is fetched
//   once that one's opening fetch has ended.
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
    struct Row
    {
        PictureWindowRow entry;
        std::unique_ptr<ViewWindow> window;
        PictureFetcher* fetcher = nullptr; // plain rows
        QPointer<QTimer> timer;
    };

    ViewsModule* q;
    WebAccess& web;
    Settings& settings;
    Hooks hooks;
    QList<PictureWindowRow> entries;
    std::vector<std::unique_ptr<Row>> rows;
    std::unique_ptr<HelpWindow> help;
    MeteogramFetch* meteograms = nullptr;
    Row* aladin = nullptr;   // the ALADIN meteogram's row, if the table has one
    Row* forecast = nullptr; // the forecast meteogram's row, if the table has one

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

    int selectedIndex() const
    {
        return hooks.selectedStation ? hooks.selectedStation() : settings.selectedStation();
    }
    // The selected built-in station; station 0 when an own station is selected.
    int selectedStation() const
    {
        const int index = selectedIndex();
        return IsValidStation(index) ? index : 0;
    }
    MeteogramPlaces meteogramPlaces() const
    {
        return hooks.meteogramPlaces ? hooks.meteogramPlaces() : BuiltInMeteogramPlaces(selectedStation());
    }
    int summerTimeOffset() const { return hooks.summerTimeOffset ? hooks.summerTimeOffset() : 0; }
    // Stored geometry as window may take it (sizes within what it and the screen hold).
    StoredGeometry stored(const QWidget* window, const GeometrySection& s) const
    {
        const QRect screen = window->screen() ? window->screen()->availableVirtualGeometry() : QRect();
        return BoundedGeometry(settings.geometry(s), s, screen, window->minimumSize(), window->maximumSize());
    }

    Row* find(const QByteArray& objectName) const
    {
        for (const auto& row : rows) {
            if (row->entry.objectName == objectName)
                return row.get();
        }
        return nullptr;
    }

    void openPage(const QUrl& url) { QDesktopServices::openUrl(url); }

    static void applyStored(ViewWindow* window, const StoredGeometry& g)
    {
        window->move(g.left, g.top);
        window->setOuterSize(g.width, g.height);
    }

    // --- plain rows -----------------------------------------------------------------------
    PictureRequest request(const Row& row) const
    {
        PictureRequest r;
        r.station = selectedStation();
        r.places = meteogramPlaces();
        r.quantity = graphQuantity;
        if (const auto* graphs = qobject_cast<const GraphsWindow*>(row.window.get()))
            r.period = graphs->period();
        r.now = Clock::now();
        return r;
    }

    void fetch(Row& row, const PictureRequest& r, std::function<void(bool)> done = {})
    {
        if (row.entry.title) {
            if (const auto title = row.entry.title(r))
                row.window->setWindowTitle(*title);
        }
        QPointer<QLabel> stampLabel;
        QString stamp;
        if (auto* picture = qobject_cast<PictureWindow*>(row.window.get()); picture && row.entry.stamp) {
            stampLabel = picture->stampLabel();
            stamp = row.entry.stamp(r);
        }
        row.fetcher->FetchIntoImage(settings.serverUrl(row.entry.server, row.entry.scheme, row.entry.path(r)),
                                    [stampLabel, stamp, done = std::move(done)](bool loaded) {
                                        if (loaded && stampLabel) {
                                            stampLabel->setText(stamp);
                                            FitToText(stampLabel);
                                        }
                                        if (done)
                                            done(loaded);
                                    });
    }
    void fetch(Row& row) { fetch(row, request(row)); }

    // The rows opened with row, in table order.
    std::vector<Row*> companions(const Row& row) const
    {
        std::vector<Row*> found;
        for (const auto& other : rows) {
            if (other->entry.openedWith == row.entry.objectName)
                found.push_back(other.get());
        }
        return found;
    }

    void showStep(Row& row)
    {
        startIfStopped(row.timer);
        applyStored(row.window.get(), stored(row.window.get(), row.entry.section));
        if (!row.entry.openedWith.isEmpty())
            return; // fetched after the row it opens with
        // The companions' pictures after this one's, whatever this fetch gave.
        fetch(row, request(row), [this, companions = companions(row)](bool) {
            for (Row* companion : companions)
                fetch(*companion);
        });
    }

    void hideStep(Row& row)
    {
        stop(row.timer);
        if (!row.window->wasShown()) {
            // Not opened in this run: its stored place and size go back as they were read (the
            // defaults when there were none), never the place of a window that was not there.
            writeAsRead(row.entry.section);
            return;
        }
        if (row.entry.section.hasSize) {
            settings.setGeometry(row.entry.section, WindowGeometry(row.window.get()));
        } else {
            const StoredGeometry g = WindowGeometry(row.window.get());
            settings.setPosition(row.entry.section, g.left, g.top);
        }
    }

    void writeAsRead(const GeometrySection& section)
    {
        const StoredGeometry read = settings.geometry(section);
        if (section.hasSize)
            settings.setGeometry(section, read);
        else
            settings.setPosition(section, read.left, read.top);
    }

    void togglePlain(Row& row)
    {
        if (row.window->isVisible()) {
            hideStep(row);
            row.window->hide();
        } else {
            row.window->show();
            showStep(row);
        }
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

    // A meteogram window's close step: its timer stops, its place is written.
    void meteogramCloseStep(Row& row)
    {
        stop(row.timer);
        const StoredGeometry g = WindowGeometry(row.window.get());
        settings.setPosition(row.entry.section, g.left, g.top);
    }

    void aladinFetched(const QImage& picture, const QString& decodeError)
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

    // The run search and download for the selected station, unless one is running. opening: the
    // end shows the window at its stored place; otherwise only the picture of the open window is
    // replaced. An opening asked for while a refetch runs makes that one open the window.
    void FetchAladin(bool opening)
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
        for (const QString& path :
             AladinSearchPaths(Clock::now(), summerTimeOffset(), aladinId))
            candidates.append(settings.serverUrl(aladin->entry.server, aladin->entry.scheme, path));
        meteograms->search(candidates, aladin->entry.localFile,
                           [this](const QImage& picture, const QString& decodeError) {
                               aladinFetched(picture, decodeError);
                           });
    }

    // The selected station's meteogram. opening: the end shows the window at its stored place;
    // otherwise (a refetch) only the picture of the open window is replaced. Never two downloads:
    // one asked for while another runs joins it, or, when the station was switched meanwhile (the
    // picture on its way is the previous station's), an opening follows once it has ended.
    void FetchForecast(bool opening)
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
            forecast->entry.localFile, [this](const QImage& picture, const QString& decodeError) {
                forecastFetched(picture, decodeError);
            });
    }

    void forecastFetched(const QImage& picture, const QString& decodeError)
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

    void toggleForecast()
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

    void toggleAladin()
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

    void toggle(Row& row)
    {
        switch (row.entry.fetch) {
        case PictureWindowRow::Fetch::AladinMeteogram:
            toggleAladin();
            return;
        case PictureWindowRow::Fetch::ForecastMeteogram:
            toggleForecast();
            return;
        case PictureWindowRow::Fetch::Plain:
            break;
        }
        togglePlain(row);
        // The rows opened with this one: shown at their place (their pictures follow this one's
        // fetch) or closed.
        for (Row* companion : companions(row)) {
            if (companion->window->isVisible()) {
                hideStep(*companion);
                companion->window->hide();
            } else {
                companion->window->show();
                startIfStopped(companion->timer);
                applyStored(companion->window.get(), stored(companion->window.get(), companion->entry.section));
            }
        }
    }
};

ViewsModule::ViewsModule(WebAccess& web, Settings& settings, Hooks hooks, QObject* parent)
    : ViewsModule(web, settings, std::move(hooks), PictureWindowRows(), parent)
{
}

ViewsModule::ViewsModule(WebAccess& web, Settings& settings, Hooks hooks, QList<PictureWindowRow> entries,
                         QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, web, settings, std::move(hooks)))
{
    InitViewsResources();
    d->entries = std::move(entries);
    d->meteograms = new MeteogramFetch(web, this);
    Private* p = d.get();

    // One timer per name, shared by the rows that name it.
    auto timerNamed = [this](const PictureWindowRow& entry) -> QTimer* {
        if (entry.timer.isEmpty())
            return nullptr;
        if (QTimer* own = timer(entry.timer))
            return own;
        auto* own = new QTimer(this);
        own->setObjectName(QString::fromLatin1(entry.timer));
        own->setInterval(entry.refreshMs);
        return own;
    };

    for (const PictureWindowRow& entry : d->entries) {
        auto row = std::make_unique<Private::Row>();
        row->entry = entry;
        row->window = MakePictureWindow(entry);
        row->timer = timerNamed(entry);
        Private::Row* r = row.get();
        ImageView* picture = PictureOf(r->window.get());
        // Until first shown, a window whose size is stored has the section's default outer size: a
        // run that never opens it writes that size at exit, not its client size.
        if (entry.section.hasSize)
            r->window->setUnshownOuterSize(QSize(entry.section.defaultWidth, entry.section.defaultHeight));
        if (const char* placeholder = PictureWindowLookOf(entry).placeholder) {
            // Its built-in animation until the first download replaces it.
            auto movie = std::make_unique<QMovie>(QString::fromLatin1(placeholder));
            movie->setCacheMode(QMovie::CacheAll);
            picture->setMovie(std::move(movie));
        }
        if (entry.page) {
            connect(picture, &ImageView::clicked, this, [p, r] {
                p->openPage(p->settings.serverUrl(r->entry.pageServer, r->entry.pageScheme,
                                                  r->entry.page(p->request(*r))));
            });
        }
        switch (entry.fetch) {
        case PictureWindowRow::Fetch::Plain:
            r->fetcher = new PictureFetcher(web, entry.localFile, picture, this);
            // Close boxes run the same hide steps as the toggles.
            connect(r->window.get(), &ViewWindow::closeRequested, this, [p, r] { p->hideStep(*r); });
            if (r->timer)
                connect(r->timer, &QTimer::timeout, this, [p, r] { p->fetch(*r); });
            break;
        case PictureWindowRow::Fetch::AladinMeteogram:
            d->aladin = r;
            connect(r->window.get(), &ViewWindow::closeRequested, this, [p, r] { p->meteogramCloseStep(*r); });
            break;
        case PictureWindowRow::Fetch::ForecastMeteogram:
            d->forecast = r;
            connect(r->window.get(), &ViewWindow::closeRequested, this, [p, r] { p->meteogramCloseStep(*r); });
            // Each tick of the forecast's timer is the forecast toggle.
            if (r->timer)
                connect(r->timer, &QTimer::timeout, this, [p] { p->toggleForecast(); });
            break;
        }
        // Graph choices: a quantity keeps the period, a period keeps the quantity.
        if (auto* graphs = qobject_cast<GraphsWindow*>(r->window.get())) {
            connect(graphs, &GraphsWindow::quantityClicked, this, [p, r, graphs](int quantity) {
                PictureRequest q = p->request(*r);
                q.quantity = quantity;
                p->fetch(*r, q);
                p->graphQuantity = quantity;
            });
            connect(graphs, &GraphsWindow::periodChosen, this, [p, r](int period) {
                PictureRequest q = p->request(*r);
                q.period = period;
                p->fetch(*r, q);
            });
        }
        d->rows.push_back(std::move(row));
    }

    d->help = std::make_unique<HelpWindow>();
    d->help->showContact(settings.serverHost(Server::Data));
    connect(d->help.get(), &HelpWindow::explanationsClicked, this,
            [p] { p->openPage(p->settings.serverUrl(Server::Data, Scheme::Https, ExplanationsPagePath)); });

    for (const auto& row : d->rows) {
        if (row->entry.refreshesFromStart)
            startIfStopped(row->timer);
    }
}

ViewsModule::~ViewsModule() = default;

const QList<PictureWindowRow>& ViewsModule::rows() const
{
    return d->entries;
}

QTimer* ViewsModule::timer(const QByteArray& objectName) const
{
    if (objectName.isEmpty())
        return nullptr;
    return findChild<QTimer*>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly);
}

QWidget* ViewsModule::window(const char* objectName) const
{
    if (d->help->objectName() == QLatin1String(objectName))
        return d->help.get();
    const Private::Row* row = d->find(QByteArray(objectName));
    return row ? row->window.get() : nullptr;
}

void ViewsModule::toggle(const QByteArray& objectName)
{
    if (objectName == "TForm4") {
        toggleHelp();
        return;
    }
    Private::Row* row = d->find(objectName);
    // A window opened with another one goes with that one's toggle.
    while (row && !row->entry.openedWith.isEmpty())
        row = d->find(row->entry.openedWith);
    if (row)
        d->toggle(*row);
}

bool ViewsModule::toggleLink(const QByteArray& signal)
{
    for (const auto& row : d->rows) {
        if (!row->entry.link.isEmpty() && row->entry.link == signal) {
            d->toggle(*row);
            return true;
        }
    }
    return false;
}

void ViewsModule::linkActivated()
{
    const QObject* from = sender();
    const int index = senderSignalIndex();
    if (from && index >= 0)
        toggleLink(from->metaObject()->method(index).methodSignature());
}

void ViewsModule::toggleHelp()
{
    if (!d->help->isVisible())
        d->help->showContact(d->settings.serverHost(Server::Data));
    d->help->setVisible(!d->help->isVisible());
}

void ViewsModule::refetchOpenPictures()
{
    for (const auto& row : d->rows) {
        if (!row->window->isVisible())
            continue;
        // The meteograms go into their open windows, which stay where and as they are.
        switch (row->entry.fetch) {
        case PictureWindowRow::Fetch::Plain:
            d->fetch(*row);
            break;
        case PictureWindowRow::Fetch::AladinMeteogram:
            d->FetchAladin(false);
            break;
        case PictureWindowRow::Fetch::ForecastMeteogram:
            d->FetchForecast(false);
            break;
        }
    }
}

void ViewsModule::stationSwitched()
{
    const bool builtIn = IsValidStation(d->selectedIndex());
    for (const auto& row : d->rows) {
        if (row->entry.followsStation && row->entry.fetch == PictureWindowRow::Fetch::Plain) {
            if (!builtIn) {
                if (row->window->isVisible()) {
                    d->hideStep(*row);
                    row->window->hide();
                }
                continue;
            }
            Private::applyStored(row->window.get(), d->stored(row->window.get(), row->entry.section));
            d->fetch(*row);
        }
    }
    if (d->aladin && d->aladin->window->isVisible() && d->meteogramPlaces().aladinId <= 0)
        d->toggleAladin(); // the station switched to has no ALADIN place
    if (d->forecastBusy)
        d->forecastSwitched = true; // the meteogram on its way is the previous station's
    if (d->forecast && d->forecast->window->isVisible())
        d->toggleForecast();
}

void ViewsModule::moveToResetPositions()
{
    for (const auto& row : d->rows) {
        if (row->entry.resetPosition)
            row->window->move(*row->entry.resetPosition);
    }
}

void ViewsModule::savePositionsOnExit()
{
    for (const auto& row : d->rows) {
        if (row->entry.exit != PictureWindowRow::ExitWrite::WithPositions)
            continue;
        if (row->entry.fetch == PictureWindowRow::Fetch::Plain) {
            d->hideStep(*row);
        } else {
            // Only the place: a meteogram's timer runs on while the main window goes.
            if (!row->window->wasShown()) {
                d->writeAsRead(row->entry.section);
                continue;
            }
            const StoredGeometry g = WindowGeometry(row->window.get());
            d->settings.setPosition(row->entry.section, g.left, g.top);
        }
    }
}

void ViewsModule::runHideStepsOnExit()
{
    for (const auto& row : d->rows) {
        if (row->entry.exit == PictureWindowRow::ExitWrite::Last)
            d->hideStep(*row);
    }
}

int ViewsModule::graphQuantity() const
{
    return d->graphQuantity;
}

bool ViewsModule::isBusy() const
{
    if (d->aladinBusy || d->forecastBusy || d->meteograms->isRunning())
        return true;
    for (const auto& row : d->rows) {
        if (row->fetcher && row->fetcher->isRunning())
            return true;
    }
    return false;
}
