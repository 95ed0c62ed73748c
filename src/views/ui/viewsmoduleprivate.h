#pragma once
// The views module's state and steps, shared by its two halves: the table's plain rows and the
// public operations (viewsmodule.cpp), and the ALADIN and forecast meteograms
// (viewsmodulemeteograms.cpp). Internal to the module.
#include <QDesktopServices>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "views/picturewindows.h"
#include "views/ui/viewsmodule.h"

class HelpWindow;
class MeteogramFetch;
class PictureFetcher;
class ViewWindow;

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

    // Starting a running timer would restart its interval: a running one keeps its phase.
    static void startIfStopped(QTimer* timer);
    static void stop(QTimer* timer);

    Private(ViewsModule* owner, WebAccess& w, Settings& s, Hooks h)
        : q(owner), web(w), settings(s), hooks(std::move(h))
    {
    }

    int selectedIndex() const;
    // The selected built-in station; station 0 when an own station is selected.
    int selectedStation() const;
    MeteogramPlaces meteogramPlaces() const;
    int summerTimeOffset() const { return hooks.summerTimeOffset ? hooks.summerTimeOffset() : 0; }
    // Stored geometry as window may take it (sizes within what it and the screen hold).
    StoredGeometry stored(const QWidget* window, const GeometrySection& s) const;

    Row* find(const QByteArray& objectName) const;

    void openPage(const QUrl& url) { QDesktopServices::openUrl(url); }

    static void applyStored(ViewWindow* window, const StoredGeometry& g);

    // --- plain rows -----------------------------------------------------------------------
    PictureRequest request(const Row& row) const;

    void fetch(Row& row, const PictureRequest& r, std::function<void(bool)> done = {});
    void fetch(Row& row) { fetch(row, request(row)); }

    // The rows opened with row, in table order.
    std::vector<Row*> companions(const Row& row) const;
    void showStep(Row& row);
    void hideStep(Row& row);
    void writeAsRead(const GeometrySection& section);
    void togglePlain(Row& row);

    // --- ALADIN and forecast meteograms ---------------------------------------------------
    // The error box of a picture that does not decode: one box, owned here and reused, so that a
    // server that keeps sending non-pictures (the forecast timer refetches every 15 minutes) never
    // piles boxes up. Shown without blocking anything; closing it only hides it.
    std::unique_ptr<QMessageBox> decodeErrorBox;
    void showDecodeError(const QString& message);
    // A meteogram window's close step: its timer stops, its place is written.
    void meteogramCloseStep(Row& row);
    void aladinFetched(const QImage& picture, const QString& decodeError);
    // The run search and download for the selected station, unless one is running. opening: the
    // end shows the window at its stored place; otherwise only the picture of the open window is
    // replaced. An opening asked for while a refetch runs makes that one open the window.
    void FetchAladin(bool opening);

    // The selected station's meteogram. opening: the end shows the window at its stored place;
    // otherwise (a refetch) only the picture of the open window is replaced. Never two downloads:
    // one asked for while another runs joins it, or, when the station was switched meanwhile (the
    // picture on its way is the previous station's), an opening follows once it has ended.
    void FetchForecast(bool opening);
    void forecastFetched(const QImage& picture, const QString& decodeError);
    void toggleForecast();
    void toggleAladin();
    void toggle(Row& row);
};
