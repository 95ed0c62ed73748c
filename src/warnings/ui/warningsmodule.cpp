#include "warnings/ui/warningsmodule.h"

#include <QDesktopServices>
#include <QFile>
#include <QFutureWatcher>
#include <QPoint>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/clock.h"
#include "core/logging.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "warnings/bulletin.h"
#include "warnings/ui/warningswindow.h"
#include "warnings/warningnotice.h"

namespace {

const QString kBulletinPath = QStringLiteral("/files/portal/docs/meteo/om/bulletiny/XOCZ50_OKPR.xml");
const QString kWarningsPagePath = QStringLiteral("/files/portal/docs/meteo/om/vystrahy/index.html");
const QString kLocalFile = QStringLiteral("vystraha.xml");
// The quiet bulletin read and the periodic alert test.
constexpr int kReadIntervalMs = 30 * 60 * 1000;

// What the callers of one bulletin read asked for. Requests that arrive while a read is running are
// merged into it: the read then fills the window if any of them wanted that, shows it if any of
// them asked to show it, and runs every alert test asked for.
struct ReadRequest
{
    bool fill = false;         // not quiet: position the window and rewrite its contents
    bool show = false;         // make the window visible
    bool startupTest = false;  // red when the alert condition holds, else leave the label alone
    bool periodicTest = false; // re-read the acknowledgement, then red or gray
    // A click joined the read after its alert test was asked for: the click's gray comes last.
    bool grayLast = false;
};

} // namespace

struct WarningsModule::Private
{
    WarningsModule* q;
    WebAccess& web;
    Settings& settings;
    WarningsWindow* window = nullptr;
    QTimer* timer = nullptr;

    QString bulletinIssued;     // BulletinIssued: issue time of the last bulletin read successfully
    QString acknowledgedIssued; // AcknowledgedIssued
    // Line count of the list built from the last bulletin read successfully (whether shown or
    // not): the alert looks at the newest bulletin, not at the list the window shows.
    int latestListLines = 0;
    QString latestNotice;    // the notice for the last bulletin read successfully
    QString announcedIssued; // issue time of the last bulletin announced by newWarnings
    // Where the window was last put or left. A hidden top-level window's pos() can be off by its
    // frame once it has been shown, so the position saved for a hidden window is this one.
    QPoint windowPos;

    bool busy = false;
    ReadRequest running;
    QByteArray content; // the downloaded bulletin, between the download and the parse

    Private(WarningsModule* owner, WebAccess& w, Settings& s) : q(owner), web(w), settings(s) {}

    void refreshWarnings(bool quiet, bool show, bool startupTest, bool periodicTest);
    void startRead();
    void parse();
    void finish(bool ok, const BulletinReadResult& result);
    void formClose();
    void moveWindow(const QPoint& pos);
    QPoint windowPosition() const { return window->isVisible() ? window->pos() : windowPos; }
};

void WarningsModule::Private::moveWindow(const QPoint& pos)
{
    windowPos = pos;
    window->move(pos);
}

void WarningsModule::Private::refreshWarnings(bool quiet, bool show, bool startupTest, bool periodicTest)
{
    if (!quiet)
        emit q->alertChanged(false);
    const bool wasBusy = busy;
    if (!wasBusy)
        running = ReadRequest();
    running.fill |= !quiet;
    running.show |= !quiet && show;
    running.startupTest |= startupTest;
    running.periodicTest |= periodicTest;
    // Joined requests keep their order: the later of a click and an alert test decides the label.
    if (wasBusy && !quiet)
        running.grayLast = true;
    if (startupTest || periodicTest)
        running.grayLast = false;
    if (!wasBusy)
        startRead();
}

void WarningsModule::Private::startRead()
{
    busy = true;
    content.clear();
    const QUrl url = settings.serverUrl(Server::Chmu, Scheme::Http, kBulletinPath);
    FetchFresh(
        web, url, kLocalFile, q,
        [this](const QString& localPath) {
            QFile f(localPath);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            content = f.readAll();
            return f.error() == QFileDevice::NoError;
        },
        [this](bool ok) {
            if (ok)
                parse();
            else
                finish(false, BulletinReadResult());
        });
}

// Reading a full-size bulletin takes some 20 ms or more, so it runs on a pool thread; the window
// and the state change only when the result is back on this thread.
void WarningsModule::Private::parse()
{
    auto* watcher = new QFutureWatcher<BulletinReadResult>(q);
    QObject::connect(watcher, &QFutureWatcher<BulletinReadResult>::finished, q, [this, watcher] {
        watcher->deleteLater();
        const BulletinReadResult result = watcher->result();
        finish(result.ok, result);
    });
    watcher->setFuture(QtConcurrent::run(ReadBulletin, std::exchange(content, QByteArray())));
}

void WarningsModule::Private::finish(bool ok, const BulletinReadResult& result)
{
    const ReadRequest request = running;
    busy = false;
    running = ReadRequest();
    if (ok)
        qCDebug(lcWarnings).nospace() << "bulletin kept: " << result.records.size() << " warnings";
    else
        qCDebug(lcWarnings) << "bulletin refused";

    if (ok) {
        bulletinIssued = result.issued;
        const WarningsView view = BuildWarningsView(result, Clock::now());
        latestListLines = int(view.lines.size());
        latestNotice = WarningNoticeText(result, view, Clock::now());
        if (request.fill) {
            const QRect screen = window->screen() ? window->screen()->availableVirtualGeometry() : QRect();
            const StoredGeometry g = BoundedGeometry(settings.geometry(GeometrySections::Warnings),
                                                     GeometrySections::Warnings, screen, {}, {});
            moveWindow(QPoint(g.left, g.top));
            window->showView(view);
            if (request.show)
                window->show();
        }
    } else {
        // A failed download, or content that is not a whole bulletin: nothing changes but the
        // main window's communication-error image.
        emit q->communicationError();
    }

    if (request.periodicTest) {
        acknowledgedIssued = settings.acknowledgedIssued();
        emit q->alertChanged(AlertCondition(acknowledgedIssued, bulletinIssued, latestListLines));
    } else if (request.startupTest) {
        if (AlertCondition(acknowledgedIssued, bulletinIssued, latestListLines))
            emit q->alertChanged(true);
    }
    if (request.grayLast)
        emit q->alertChanged(false);

    // The condition that turns the label red, announced once per issue time, never to a user who
    // is looking at the window.
    if ((request.periodicTest || request.startupTest) && bulletinIssued != announcedIssued &&
        !latestNotice.isEmpty() && !window->isVisible() &&
        AlertCondition(acknowledgedIssued, bulletinIssued, latestListLines)) {
        announcedIssued = bulletinIssued;
        emit q->newWarnings(latestNotice);
    }
}

void WarningsModule::Private::formClose()
{
    windowPos = window->pos();
    settings.setPosition(GeometrySections::Warnings, windowPos.x(), windowPos.y());
    settings.setAcknowledgedIssued(bulletinIssued);
}

WarningsModule::WarningsModule(WebAccess& web, Settings& settings, QObject* parent)
    : QObject(parent), d(new Private(this, web, settings))
{
    d->window = new WarningsWindow();
    connect(d->window, &WarningsWindow::formClosed, this, [this] { d->formClose(); });
    connect(d->window, &WarningsWindow::emblemClicked, this, [this] {
        QDesktopServices::openUrl(d->settings.serverUrl(Server::Chmu, Scheme::Http, kWarningsPagePath));
    });
    d->timer = new QTimer(this);
    d->timer->setObjectName(QStringLiteral("Timer4"));
    d->timer->setInterval(kReadIntervalMs);
    connect(d->timer, &QTimer::timeout, this, &WarningsModule::timerTick);
    d->timer->start();
}

QTimer* WarningsModule::timer() const
{
    return d->timer;
}

WarningsModule::~WarningsModule()
{
    delete d->window;
    delete d;
}

WarningsWindow* WarningsModule::window() const
{
    return d->window;
}

void WarningsModule::start(const QString& acknowledgedIssued)
{
    d->acknowledgedIssued = acknowledgedIssued;
    d->refreshWarnings(false, false, true, false);
}

void WarningsModule::labelClicked()
{
    if (d->window->isVisible())
        d->window->close();
    else
        d->refreshWarnings(false, true, false, false);
}

void WarningsModule::openWindow()
{
    if (!d->window->isVisible())
        d->refreshWarnings(false, true, false, false);
}

void WarningsModule::timerTick()
{
    d->refreshWarnings(true, false, false, true);
}

void WarningsModule::saveOnExit()
{
    const QPoint pos = d->windowPosition();
    d->settings.setPosition(GeometrySections::Warnings, pos.x(), pos.y());
}

void WarningsModule::moveToResetPosition()
{
    d->moveWindow(QPoint(220, 220));
}

QString WarningsModule::bulletinIssued() const
{
    return d->bulletinIssued;
}

bool WarningsModule::isBusy() const
{
    return d->busy;
}
