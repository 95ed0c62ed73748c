#include "views/ui/viewsmodule.h"
#include "views/ui/viewsmoduleprivate.h"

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

void ViewsModule::Private::startIfStopped(QTimer* timer)
{
    if (timer && !timer->isActive())
        timer->start();
}

void ViewsModule::Private::stop(QTimer* timer)
{
    if (timer)
        timer->stop();
}

int ViewsModule::Private::selectedIndex() const
{
    return hooks.selectedStation ? hooks.selectedStation() : settings.selectedStation();
}

int ViewsModule::Private::selectedStation() const
{
    const int index = selectedIndex();
    return IsValidStation(index) ? index : 0;
}

MeteogramPlaces ViewsModule::Private::meteogramPlaces() const
{
    return hooks.meteogramPlaces ? hooks.meteogramPlaces() : BuiltInMeteogramPlaces(selectedStation());
}

StoredGeometry ViewsModule::Private::stored(const QWidget* window, const GeometrySection& s) const
{
    const QRect screen = window->screen() ? window->screen()->availableVirtualGeometry() : QRect();
    return BoundedGeometry(settings.geometry(s), s, screen, window->minimumSize(), window->maximumSize());
}

ViewsModule::Private::Row* ViewsModule::Private::find(const QByteArray& objectName) const
{
    for (const auto& row : rows) {
        if (row->entry.objectName == objectName)
            return row.get();
    }
    return nullptr;
}

void ViewsModule::Private::applyStored(ViewWindow* window, const StoredGeometry& g)
{
    window->move(g.left, g.top);
    window->setOuterSize(g.width, g.height);
}

PictureRequest ViewsModule::Private::request(const Row& row) const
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

void ViewsModule::Private::fetch(Row& row, const PictureRequest& r, std::function<void(bool)> done)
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

std::vector<ViewsModule::Private::Row*> ViewsModule::Private::companions(const Row& row) const
{
    std::vector<Row*> found;
    for (const auto& other : rows) {
        if (other->entry.openedWith == row.entry.objectName)
            found.push_back(other.get());
    }
    return found;
}

void ViewsModule::Private::showStep(Row& row)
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

void ViewsModule::Private::hideStep(Row& row)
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

void ViewsModule::Private::writeAsRead(const GeometrySection& section)
{
    const StoredGeometry read = settings.geometry(section);
    if (section.hasSize)
        settings.setGeometry(section, read);
    else
        settings.setPosition(section, read.left, read.top);
}

void ViewsModule::Private::togglePlain(Row& row)
{
    if (row.window->isVisible()) {
        hideStep(row);
        row.window->hide();
    } else {
        row.window->show();
        showStep(row);
    }
}

void ViewsModule::Private::toggle(Row& row)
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
            connect(r->window.get(), &ViewWindow::closeRequested, this,
                    [p, r] { p->meteogramCloseStep(*r); });
            break;
        case PictureWindowRow::Fetch::ForecastMeteogram:
            d->forecast = r;
            connect(r->window.get(), &ViewWindow::closeRequested, this,
                    [p, r] { p->meteogramCloseStep(*r); });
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
            Private::startIfStopped(row->timer);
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
