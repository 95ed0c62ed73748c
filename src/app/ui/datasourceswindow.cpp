#include "app/ui/datasourceswindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/serverhost.h"
#include "net/webaccess.h"

namespace {
struct ServerRow
{
    Server server;
    const char* key; // the settings key, also the controls' objectName suffix
    const char16_t* title;
};
constexpr ServerRow kServers[DataSourcesWindow::ServerCount] = {
    {Server::Data, "data", u"Data stanic"},
    {Server::Chmu, "chmi", u"ČHMÚ (výstrahy, radar)"},
    {Server::MapPortal, "mapa", u"Teplotní mapa"},
    {Server::ForecastService, "predpoved", u"Předpověď"},
};

// The address a try asks for: the server's root, over the typed scheme or plain HTTP.
QUrl trialUrl(const QString& host)
{
    QString t = host.trimmed();
    if (!t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        t.prepend(QStringLiteral("http://"));
    QUrl url(t);
    url.setPath(QStringLiteral("/"));
    return url;
}

void setStatus(QLabel* label, const QString& text, bool problem)
{
    label->setText(text);
    label->setStyleSheet(problem ? QStringLiteral("color: #b00000;") : QStringLiteral("color: #006000;"));
}
} // namespace

DataSourcesWindow::DataSourcesWindow(Settings& settings, WebAccess& web, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_web(web)
{
    setObjectName(QStringLiteral("DataSourcesWindow"));
    setWindowTitle(QStringLiteral("Zdroje dat"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < ServerCount; ++i) {
        Row& row = m_rows[i];
        row.server = kServers[i].server;
        const QString key = QLatin1String(kServers[i].key);
        auto* title = new QLabel(QString::fromUtf16(kServers[i].title), this);
        title->setTextFormat(Qt::PlainText);
        row.host = new QLineEdit(this);
        row.host->setObjectName(QStringLiteral("host_") + key);
        row.host->setMaxLength(ServerHostMaxLength + 10);
        row.host->setMinimumWidth(260);
        title->setBuddy(row.host);
        row.tryButton = new QPushButton(QStringLiteral("Vyzkoušet"), this);
        row.tryButton->setObjectName(QStringLiteral("try_") + key);
        row.status = new QLabel(this);
        row.status->setObjectName(QStringLiteral("status_") + key);
        row.status->setTextFormat(Qt::PlainText);
        row.status->setWordWrap(true);
        grid->addWidget(title, 2 * i, 0);
        grid->addWidget(row.host, 2 * i, 1);
        grid->addWidget(row.tryButton, 2 * i, 2);
        grid->addWidget(row.status, 2 * i + 1, 1, 1, 2);
        connect(row.tryButton, &QPushButton::clicked, this, [this, i] { tryRow(i); });
    }
    layout->addLayout(grid);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("Uložit"), this);
    saveButton->setObjectName(QStringLiteral("save"));
    auto* closeButton = new QPushButton(QStringLiteral("Zavřít"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &DataSourcesWindow::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    reload();
}

void DataSourcesWindow::reload()
{
    for (Row& row : m_rows) {
        row.host->setText(m_settings.serverHost(row.server));
        row.status->clear();
    }
    m_message->clear();
}

void DataSourcesWindow::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        reload();
    QWidget::showEvent(e);
}

void DataSourcesWindow::tryRow(int index)
{
    Row& row = m_rows[index];
    if (const QString problem = ServerHostProblem(row.host->text()); !problem.isEmpty()) {
        setStatus(row.status, problem, true);
        emit trialFinished(index, false);
        return;
    }
    const quint64 generation = ++row.generation;
    row.tryButton->setEnabled(false);
    setStatus(row.status, QStringLiteral("Zkouším…"), false);
    m_web.FetchBytes(trialUrl(row.host->text()), MaxTrialBytes, this, [this, index, generation](const FetchResult& r) {
        Row& row = m_rows[index];
        if (generation != row.generation)
            return; // an older try
        row.done = generation;
        row.tryButton->setEnabled(true);
        bool answered = true;
        switch (r.outcome) {
        case FetchResult::Outcome::Ok:
        case FetchResult::Outcome::TooLarge:
            setStatus(row.status, QStringLiteral("Server odpovídá."), false);
            break;
        case FetchResult::Outcome::HttpStatus:
            setStatus(row.status, QStringLiteral("Server odpovídá (HTTP %1).").arg(r.httpStatus), false);
            break;
        case FetchResult::Outcome::NoAnswer:
            answered = false;
            setStatus(row.status, QStringLiteral("Server neodpovídá."), true);
            break;
        case FetchResult::Outcome::RedirectLoop:
            setStatus(row.status, QStringLiteral("Server odpovídá, ale přesměrovává dokola."), true);
            break;
        case FetchResult::Outcome::Failed:
            answered = false;
            setStatus(row.status, QStringLiteral("Spojení se serverem selhalo."), true);
            break;
        }
        emit trialFinished(index, answered);
    });
}

void DataSourcesWindow::save()
{
    // Every host checked before anything is written: all or nothing.
    bool allGood = true;
    for (Row& row : m_rows) {
        const QString problem = ServerHostProblem(row.host->text());
        if (!problem.isEmpty()) {
            setStatus(row.status, problem, true);
            allGood = false;
        }
    }
    if (!allGood) {
        setStatus(m_message, QStringLiteral("Nic neuloženo: opravte označené adresy."), true);
        return;
    }
    bool written = true;
    {
        Settings::Batch batch(m_settings);
        for (Row& row : m_rows) {
            const QString host = row.host->text().trimmed();
            if (host != m_settings.serverHost(row.server))
                written = m_settings.setServerHost(row.server, host) && written;
        }
    }
    if (!written) {
        setStatus(m_message, QStringLiteral("Nastavení se nepodařilo zapsat."), true);
        return;
    }
    setStatus(m_message, QStringLiteral("Uloženo."), false);
    emit serversChanged();
}
