// The request log: silent by default, one line per request when "vetrnik.net" is switched on,
// with the address, the status or error, the bytes received and the time.
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

#include "core/logging.h"
#include "net/requestlog.h"
#include "net/webaccess.h"
#include "standinserver.h"
#include "testsupport.h"
#include "testmain.h"

Q_DECLARE_METATYPE(StandinFault)

namespace {
struct Captured
{
    QString category;
    QtMsgType type;
    QString text;
};
QList<Captured> g_messages;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_messages.append({QString::fromLatin1(context.category ? context.category : ""), type, text});
}

QStringList vetrnikLines()
{
    QStringList lines;
    for (const Captured& m : std::as_const(g_messages))
        if (m.category.startsWith(QLatin1String("vetrnik.")))
            lines << m.category + QLatin1Char(' ') + m.text;
    return lines;
}
} // namespace

class TestRequestLog : public QObject
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void categoriesSilentByDefault_data();
    void categoriesSilentByDefault();
    void nothingLoggedWithoutRule();
    void oneLinePerRequest_data();
    void oneLinePerRequest();
    void lineText_data();
    void lineText();

  private:
    StandinServer m_server;
    QtMessageHandler m_previous = nullptr;
};

void TestRequestLog::init()
{
    if (m_server.httpUrl().isEmpty())
        QVERIFY(m_server.start(0, -1));
    m_server.clearFaults();
    g_messages.clear();
    QLoggingCategory::setFilterRules(QString());
    m_previous = qInstallMessageHandler(capture);
}

void TestRequestLog::cleanup()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

void TestRequestLog::categoriesSilentByDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("net") << QStringLiteral("vetrnik.net");
    QTest::newRow("feed") << QStringLiteral("vetrnik.feed");
    QTest::newRow("warnings") << QStringLiteral("vetrnik.warnings");
    QTest::newRow("app") << QStringLiteral("vetrnik.app");
}

void TestRequestLog::categoriesSilentByDefault()
{
    QFETCH(QString, name);
    const QLoggingCategory* categories[] = {&lcNet(), &lcFeed(), &lcWarnings(), &lcApp()};
    const QLoggingCategory* category = nullptr;
    for (const QLoggingCategory* c : categories)
        if (QLatin1String(c->categoryName()) == name)
            category = c;
    QVERIFY(category);
    // Silent at every level until a rule says otherwise...
    QVERIFY(!category->isDebugEnabled());
    QVERIFY(!category->isInfoEnabled());
    QVERIFY(!category->isWarningEnabled());
    QVERIFY(!category->isCriticalEnabled());
    // ...and a rule of the QT_LOGGING_RULES kind switches exactly that category on.
    QLoggingCategory::setFilterRules(name + QStringLiteral(".debug=true"));
    QVERIFY(category->isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("vetrnik.*.debug=true"));
    for (const QLoggingCategory* c : categories)
        QVERIFY2(c->isDebugEnabled(), c->categoryName());
}

void TestRequestLog::nothingLoggedWithoutRule()
{
    ScratchFolder scratch;
    WebAccess web;
    bool done = false, ok = false;
    web.DownloadToFile(QUrl(m_server.httpUrl().toString() + QStringLiteral("/verze/Vetrnik.txt")),
                       scratch.file(QStringLiteral("v.txt")), this, [&](bool result) {
                           done = true;
                           ok = result;
                       });
    QTRY_VERIFY(done);
    QVERIFY(ok);
    QCOMPARE(vetrnikLines(), QStringList());
}

void TestRequestLog::oneLinePerRequest_data()
{
    QTest::addColumn<StandinFault>("fault");
    QTest::addColumn<QString>("expected"); // the line after the address, with <bytes> for the size
    StandinFault none;
    StandinFault notFound;
    notFound.kind = StandinFault::Kind::Status;
    notFound.status = 404;
    StandinFault drop;
    drop.kind = StandinFault::Kind::Drop;
    QTest::newRow("ok") << none << QStringLiteral(" -> 200, <bytes> bytes, \\d+ ms");
    QTest::newRow("404") << notFound
                         << QStringLiteral(" -> 404 \\(ContentNotFoundError\\), \\d+ bytes, \\d+ ms");
    QTest::newRow("dropped") << drop << QStringLiteral(" -> no status \\(\\w+\\), 0 bytes, \\d+ ms");
}

void TestRequestLog::oneLinePerRequest()
{
    QFETCH(StandinFault, fault);
    QFETCH(QString, expected);
    ScratchFolder scratch;
    const QString path = QStringLiteral("/verze/Vetrnik.txt");
    m_server.setFault(path, fault);
    QLoggingCategory::setFilterRules(QStringLiteral("vetrnik.net.debug=true"));
    WebAccess web;
    const QString local = scratch.file(QStringLiteral("v.txt"));
    bool done = false;
    const QString url = m_server.httpUrl().toString() + path;
    web.DownloadToFile(QUrl(url), local, this, [&](bool) { done = true; });
    QTRY_VERIFY(done);
    QFile file(local);
    const qint64 size = file.exists() ? file.size() : 0;
    expected.replace(QLatin1String("<bytes>"), QString::number(size));
    const QStringList lines = vetrnikLines();
    QCOMPARE(lines.size(), 1);
    const QRegularExpression pattern(QStringLiteral("^vetrnik\\.net GET ") + QRegularExpression::escape(url) +
                                     expected + QLatin1Char('$'));
    QVERIFY2(pattern.match(lines.first()).hasMatch(), qPrintable(lines.first()));
    QCOMPARE(g_messages.first().type, QtDebugMsg);
}

void TestRequestLog::lineText_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QUrl(QStringLiteral("https://h.example/realtime.txt")) << 200 << QString()
                           << QStringLiteral("GET https://h.example/realtime.txt -> 200, 12 bytes, 34 ms");
    QTest::newRow("no password") << QUrl(QStringLiteral("http://user:secret@h.example/a")) << 0
                                 << QStringLiteral("HostNotFoundError")
                                 << QStringLiteral("GET http://h.example/a -> no status (HostNotFoundError), "
                                                   "12 bytes, 34 ms");
}

void TestRequestLog::lineText()
{
    QFETCH(QUrl, url);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, expected);
    QCOMPARE(RequestLog::line(url, status, 12, 34, error), expected);
}

VETRNIK_TEST_GUILESS_MAIN(TestRequestLog)
#include "test_requestlog.moc"
