// vetrnik-standin: the stand-in for the widget's four outside servers, on 127.0.0.1.
#include "standinserver.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Parses "KIND[:ARG]" of --fault. False for an unknown kind or a bad argument.
bool ParseFault(const QString& faultText, StandinFault* fault)
{
    // The kind is matched trimmed and in lower case, while the argument is kept as typed and runs
    // from the first colon to the end: "Status:503" gives kind "status" and argument "503".
    const QString kind = faultText.section(u':', 0, 0).trimmed().toLower();
    const QString arg = faultText.section(u':', 1);
    bool ok = true;
    // An argument is required here, because toInt() fails on an empty string: "status",
    // "status:abc" and "status:600" are all refused.
    if (kind == QLatin1String("status")) {
        fault->kind = StandinFault::Kind::Status;
        fault->status = arg.toInt(&ok);
        return ok && fault->status >= 100 && fault->status <= 599;
    }
    // Only delayMs is written, so the kind keeps the value the caller's StandinFault started with.
    // A delay of 0 is accepted, a missing one is not.
    if (kind == QLatin1String("delay")) {
        fault->delayMs = arg.toInt(&ok);
        return ok && fault->delayMs >= 0;
    }
    if (kind == QLatin1String("drop"))
        fault->kind = StandinFault::Kind::Drop;
    else if (kind == QLatin1String("empty"))
        fault->kind = StandinFault::Kind::Empty;
    else if (kind == QLatin1String("truncated"))
        fault->kind = StandinFault::Kind::Truncated;
    else if (kind == QLatin1String("garbage"))
        fault->kind = StandinFault::Kind::Garbage;
    else if (kind == QLatin1String("oversized")) {
        // The argument is optional for this kind, as for trickle and gif-bomb below. Without one
        // the value already in the struct stays; with one, the number must parse and lie in range.
        fault->kind = StandinFault::Kind::Oversized;
        if (!arg.isEmpty()) {
            fault->oversizedBytes = arg.toLongLong(&ok);
            return ok && fault->oversizedBytes >= 0;
        }
    } else if (kind == QLatin1String("endless-headers"))
        fault->kind = StandinFault::Kind::EndlessHeaders;
    else if (kind == QLatin1String("endless-chunked"))
        fault->kind = StandinFault::Kind::EndlessChunked;
    else if (kind == QLatin1String("html"))
        fault->kind = StandinFault::Kind::Html;
    else if (kind == QLatin1String("redirect-loop"))
        fault->kind = StandinFault::Kind::RedirectLoop;
    else if (kind == QLatin1String("trickle")) {
        fault->kind = StandinFault::Kind::Trickle;
        if (!arg.isEmpty()) {
            fault->trickleBytes = arg.toInt(&ok);
            return ok && fault->trickleBytes >= 1;
        }
    } else if (kind == QLatin1String("gif-bomb")) {
        fault->kind = StandinFault::Kind::GifBomb;
        if (!arg.isEmpty()) {
            fault->gifFrames = arg.toInt(&ok);
            return ok && fault->gifFrames >= 1 && fault->gifFrames <= 1000000;
        }
    } else
        return false;
    // Reached by the kinds that take no argument and by the optional ones given none, so "drop"
    // passes and "drop:5" is refused rather than having its argument ignored.
    return arg.isEmpty();
}

#ifdef Q_OS_UNIX
// Carries a signal into the event loop: OnSignal writes to end 1, and the notifier made in main()
// watches end 0. Both stay -1 until pipe() succeeds.
int g_signalPipe[2] = {-1, -1};
void OnSignal(int)
{
    // A signal handler may call only async-signal-safe functions. write() is one and
    // QCoreApplication::quit() is not, so the handler just makes the pipe readable. The result is
    // ignored because nothing useful could be done about a failure here.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    // Must run before the application object is constructed, since Qt picks its platform plugin
    // there. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // text drawing needs a GUI application, not a display
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vetrnik-standin"));

#ifdef Q_OS_UNIX
    // Quit through the event loop on SIGTERM/SIGINT so the temporary CA folder is removed;
    // installed before anything is printed, so a caller that waited for the lines can stop us.
    if (::pipe(g_signalPipe) == 0) {
        // The byte stays in the pipe until the loop watches it, so a signal that arrives before
        // exec() still ends the program once the loop runs. The application owns the notifier as
        // its parent.
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        // The handlers go in only after the pipe and notifier exist. If pipe() fails, the signals
        // keep their default action.
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
    }
#endif

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for Vetrnik's outside servers on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption httpPort(QStringLiteral("http-port"),
                                      QStringLiteral("Plain HTTP port (default 18080)."),
                                      QStringLiteral("port"), QStringLiteral("18080"));
    const QCommandLineOption httpsPort(QStringLiteral("https-port"),
                                       QStringLiteral("TLS port (default 18443; -1 turns TLS off)."),
                                       QStringLiteral("port"), QStringLiteral("18443"));
    const QCommandLineOption stale(QStringLiteral("stale"),
                                   QStringLiteral("Stamp station N's feed two hours back (repeatable)."),
                                   QStringLiteral("N"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Delay every response by MS."),
                                   QStringLiteral("MS"));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral(
            "Fault or hostile mode for a path: status:CODE, delay:MS, drop, empty, truncated, garbage, "
            "oversized[:BYTES], endless-headers, endless-chunked, trickle[:BYTES_PER_SECOND], "
            "gif-bomb[:FRAMES], html."),
        QStringLiteral("PATH=KIND[:ARG]"));
    const QCommandLineOption bulletin(
        QStringLiteral("bulletin"), QStringLiteral("Warnings bulletin variant."), QStringLiteral("VARIANT"));
    const QCommandLineOption version(QStringLiteral("version-text"),
                                     QStringLiteral("First line of the version file (default 3,00)."),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption caOut(QStringLiteral("ca-out"),
                                   QStringLiteral("Copy the CA certificate (PEM) to FILE."),
                                   QStringLiteral("FILE"));
    parser.addOptions({httpPort, httpsPort, stale, delay, fault, bulletin, version, caOut});
    // process() itself ends the program for --help and for options it does not know, so the code
    // below sees only options declared above.
    parser.process(app);

    auto fail = [](const QString& message) {
        std::fprintf(stderr, "vetrnik-standin: %s\n", qPrintable(message));
        return 2;
    };

    // Declared after the application, so it is destroyed first, also on the early returns through
    // fail(), which leave main() with code 2.
    StandinServer server;
    bool ok = false;
    const int http = parser.value(httpPort).toInt(&ok);
    if (!ok || http < 0 || http > 65535)
        return fail(QStringLiteral("bad --http-port"));
    // Unlike the HTTP port, this may be -1, so it is handed to start() as an int. The HTTP port
    // was checked to fit 16 bits, which makes its cast below lossless.
    const int https = parser.value(httpsPort).toInt(&ok);
    if (!ok || https < -1 || https > 65535)
        return fail(QStringLiteral("bad --https-port"));
    for (const QString& s : parser.values(stale)) {
        const int n = s.toInt(&ok);
        if (!ok || n < 0 || n > 4)
            return fail(QStringLiteral("bad --stale %1 (0 to 4)").arg(s));
        server.setStationStale(n, true);
    }
    if (parser.isSet(delay)) {
        const int ms = parser.value(delay).toInt(&ok);
        if (!ok || ms < 0)
            return fail(QStringLiteral("bad --delay"));
        server.setGlobalDelay(ms);
    }
    for (const QString& f : parser.values(fault)) {
        // Splitting at the last equals sign lets the path contain others: "/a=b=drop" gives path
        // "/a=b" and fault "drop". The test for eq <= 0 covers both a missing sign and an empty
        // path. A fresh StandinFault per option keeps one option's values out of the next.
        const qsizetype eq = f.lastIndexOf(u'=');
        StandinFault parsed;
        if (eq <= 0 || !f.startsWith(u'/') || !ParseFault(f.mid(eq + 1), &parsed))
            return fail(QStringLiteral("bad --fault %1").arg(f));
        server.setFault(f.left(eq), parsed);
    }
    if (parser.isSet(bulletin))
        server.setBulletinVariant(parser.value(bulletin));
    if (parser.isSet(version))
        server.setVersionText(parser.value(version));

    // Everything the options change is set before the server starts, so the first request already
    // sees it.
    if (!server.start(static_cast<quint16>(http), https))
        return fail(QStringLiteral("cannot start"));

    if (parser.isSet(caOut) && !server.caCertificateFile().isEmpty()) {
        const QString target = parser.value(caOut);
        // QFile::copy() refuses to overwrite, so an old file has to go first. A failed removal
        // needs no check: if the file is still there, the copy fails and is reported.
        QFile::remove(target);
        if (!QFile::copy(server.caCertificateFile(), target))
            return fail(QStringLiteral("cannot write %1").arg(target));
    }

    std::printf("vetrnik-standin: %s\n", qPrintable(server.httpUrl().toString()));
    if (!server.httpsUrl().isEmpty())
        std::printf("vetrnik-standin: %s (CA: %s)\n", qPrintable(server.httpsUrl().toString()),
                    qPrintable(parser.isSet(caOut) ? parser.value(caOut) : server.caCertificateFile()));
    // Output to a pipe is usually block-buffered, so without the flush a waiting caller would not
    // get the lines while the program runs. They come after the certificate copy, so that file is
    // complete by the time they are read.
    std::fflush(stdout);

    return app.exec();
}
