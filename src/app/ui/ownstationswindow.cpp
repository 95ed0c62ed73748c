/*
 * Edits the user's stations one slot at a time, with m_slot tying together the list row, the input
 * fields and the stored station. Picking a row runs loadFields(), which fills the fields from the
 * settings; save() goes the opposite way, from the fields through CheckOwnStation() to the
 * settings, and then reads the result back. tryFeed() works on the typed address alone, without
 * saving, and its answer arrives in a callback matched by a generation number. Since loadFields()
 * clears the message line, a message about an outcome has to be shown after it.
 */
#include "ownstationswindow.h"

#include "core/ownstation.h"
#include "core/settings.h"
#include "net/webaccess.h"
#include "observations/feedtrial.h"
#include "widgets/controls.h"
#include "widgets/plaintext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QLineEdit* field(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Gives the sentence to show for a failed download. An empty string stands for Ok, and tryFeed()
// goes on to judge the data only then.
QString fetchProblem(const FetchResult& result)
{
    switch (result.outcome) {
    case FetchResult::Outcome::Ok:
        return QString();
    case FetchResult::Outcome::NoAnswer:
        return QStringLiteral("Server na adrese neodpověděl.");
    case FetchResult::Outcome::HttpStatus:
        // 404 has its own sentence because it points at the address; another status, such as 500,
        // is shown by its number.
        if (result.httpStatus == 404)
            return QStringLiteral("Server odpověděl chybou HTTP 404: soubor na adrese není.");
        return QStringLiteral("Server odpověděl chybou HTTP %1.").arg(result.httpStatus);
    case FetchResult::Outcome::TooLarge:
        return QStringLiteral("Odpověď serveru je větší než %1 kB, nejsou to data stanice.")
            .arg(OwnStationsWindow::MaxTrialBytes / 1024);
    case FetchResult::Outcome::RedirectLoop:
        return QStringLiteral("Server přesměrovává dokola, data na adrese nejsou.");
    // Leaves the switch for the general sentence below it.
    case FetchResult::Outcome::Failed:
        break;
    }
    return QStringLiteral("Stažení dat se nezdařilo.");
}

} // namespace

// Both references are kept and used on later clicks, so settings and web must outlive the window.
// Qt::Window makes it a top-level window even when it has a parent.
OwnStationsWindow::OwnStationsWindow(Settings& settings, WebAccess& web, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_web(web)
{
    setObjectName(QStringLiteral("OwnStationsWindow"));
    setWindowTitle(QStringLiteral("Vlastní stanice"));
    FillBackground(this, DesignColors::Cream);
    setFont(DesignFont(11));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("seznam"));
    m_list->setFixedHeight(4 * 20 + 6);
    // One empty item for each slot up front, because reloadList() only sets the text of items that
    // already exist.
    for (int i = 0; i < OwnStationCount; ++i)
        m_list->addItem(QString());

    m_address = field(this, "adresa", OwnStationAddressMaxLength);
    m_address->setPlaceholderText(QStringLiteral("https://…/realtime.txt"));
    m_name = field(this, "nazev", OwnStationNameMaxLength);
    m_latitude = field(this, "sirka", 20);
    m_longitude = field(this, "delka", 20);
    m_altitude = field(this, "vyska", 6);
    m_aladin = field(this, "aladin", 7);
    m_forecastPlace = field(this, "predpoved", OwnStationPlaceMaxLength);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Adresa dat:"), m_address);
    form->addRow(QStringLiteral("Název:"), m_name);
    form->addRow(QStringLiteral("Zeměpisná šířka (°):"), m_latitude);
    form->addRow(QStringLiteral("Zeměpisná délka (°):"), m_longitude);
    form->addRow(QStringLiteral("Nadmořská výška (m):"), m_altitude);
    form->addRow(QStringLiteral("Místo ALADIN (číslo):"), m_aladin);
    form->addRow(QStringLiteral("Místo předpovědi:"), m_forecastPlace);

    m_add = button(this, "pridat", QStringLiteral("Přidat"));
    m_save = button(this, "ulozit", QStringLiteral("Uložit"));
    m_remove = button(this, "odebrat", QStringLiteral("Odebrat"));
    m_try = button(this, "vyzkouset", QStringLiteral("Vyzkoušet"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_save, m_remove, m_try})
        buttons->addWidget(b);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("zprava"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setMinimumHeight(48);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
    setMinimumWidth(420);

    // Row -1 means that no row is current. A row equal to m_slot is loaded already, and loading it
    // again would throw away unsaved typing.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_slot)
            loadFields(row);
    });
    connect(m_add, &QPushButton::clicked, this, &OwnStationsWindow::add);
    connect(m_save, &QPushButton::clicked, this, &OwnStationsWindow::save);
    connect(m_remove, &QPushButton::clicked, this, &OwnStationsWindow::remove);
    connect(m_try, &QPushButton::clicked, this, &OwnStationsWindow::tryFeed);

    // These calls come last: loadFields() writes to the fields, the remove button and the message
    // line, so all of them must exist.
    reloadList();
    loadFields(0);
}

// A slot out of range is ignored. A valid one reaches loadFields() through the list's
// currentRowChanged signal; asking for the row that is already current emits nothing, so the typed
// text stays.
void OwnStationsWindow::selectSlot(int slot)
{
    if (slot >= 0 && slot < OwnStationCount)
        m_list->setCurrentRow(slot);
}

// Rewrites the title of every slot from the settings and marks m_slot again. Slots count from 0
// but are shown from 1, so slot 2 reads "3: ".
void OwnStationsWindow::reloadList()
{
    for (int i = 0; i < OwnStationCount; ++i) {
        const std::optional<OwnStation> s = m_settings.ownStation(i);
        // Item text is plain text: a name with markup shows as typed.
        m_list->item(i)->setText(QStringLiteral("%1: ").arg(i + 1) +
                                 (s ? OwnStationTitle(*s) : QStringLiteral("(volné místo)")));
    }
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(m_slot);
}

void OwnStationsWindow::loadFields(int slot)
{
    m_slot = slot;
    // An empty slot goes through the same conversion as a default station, so no text of the slot
    // shown before is left in the fields.
    const OwnStationText text =
        OwnStationToText(m_settings.ownStation(slot).value_or(OwnStation{}));
    m_address->setText(text.address);
    m_name->setText(text.name);
    m_latitude->setText(text.latitude);
    m_longitude->setText(text.longitude);
    m_altitude->setText(text.altitude);
    m_aladin->setText(text.aladin);
    m_forecastPlace->setText(text.forecastPlace);
    m_remove->setEnabled(m_settings.ownStation(slot).has_value());
    showMessage(QString(), false);
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(slot);
}

// Picks the lowest empty slot: with slots 0 and 2 taken it is slot 1. Nothing is stored until
// save(), and unsaved typing is replaced even if the empty slot is the current one.
void OwnStationsWindow::add()
{
    for (int i = 0; i < OwnStationCount; ++i) {
        if (!m_settings.ownStation(i)) {
            loadFields(i);
            m_address->setFocus();
            showMessage(QStringLiteral("Vyplňte adresu a název stanice a uložte ji."), false);
            return;
        }
    }
    showMessage(QStringLiteral("Vlastní stanice mohou být nejvýše %1; nejprve některou odeberte.")
                    .arg(OwnStationCount),
                true);
}

void OwnStationsWindow::save()
{
    // The values are matched by position, with the name before the address, unlike the rows of the
    // form. All are strings, so a swapped pair would still compile.
    const OwnStationText typed{m_name->text(),   m_address->text(),  m_latitude->text(),
                               m_longitude->text(), m_altitude->text(), m_aladin->text(),
                               m_forecastPlace->text()};
    const OwnStationCheck check = CheckOwnStation(typed);
    if (!check.station) {
        showMessage(check.problem, true); // the fields stay as typed
        return;
    }
    // A failed write returns before loadFields(), so the typed text is still there for another
    // attempt.
    if (!m_settings.setOwnStation(m_slot, *check.station)) {
        showMessage(QStringLiteral("Nastavení nelze uložit do souboru %1.").arg(m_settings.path()), true);
        return;
    }
    // Reads the station back, so that the title and the fields show what the settings now hold,
    // and the remove button becomes enabled.
    reloadList();
    loadFields(m_slot);
    showMessage(QStringLiteral("Stanice %1 je uložena.").arg(m_slot + 1), false);
    emit stationsChanged();
}

void OwnStationsWindow::remove()
{
    // The button's state dates from the last loadFields(), so the settings are asked again before
    // anything is removed.
    if (!m_settings.ownStation(m_slot)) {
        showMessage(QStringLiteral("Na tomto místě žádná stanice uložena není."), true);
        return;
    }
    if (!m_settings.removeOwnStation(m_slot)) {
        showMessage(QStringLiteral("Nastavení nelze uložit do souboru %1.").arg(m_settings.path()), true);
        return;
    }
    reloadList();
    loadFields(m_slot);
    showMessage(QStringLiteral("Stanice %1 je odebrána.").arg(m_slot + 1), false);
    emit stationsChanged();
}

void OwnStationsWindow::tryFeed()
{
    const QString address = m_address->text().trimmed();
    // A bad address ends the try before a generation is used up, but trialFinished still goes out,
    // so a listener gets an end for this try too.
    if (const QString problem = OwnStationAddressProblem(address); !problem.isEmpty()) {
        showMessage(problem, true);
        emit trialFinished(false);
        return;
    }
    // isTrying() is true while this number differs from m_trialDone. The first try makes it 1
    // against 0; the answer sets m_trialDone to 1.
    const quint64 generation = ++m_trialGeneration;
    m_try->setEnabled(false);
    showMessage(QStringLiteral("Zkouším stáhnout data…"), false);
    m_web.FetchBytes(QUrl(address, QUrl::StrictMode), MaxTrialBytes, this,
                     [this, generation](const FetchResult& result) {
                         if (generation != m_trialGeneration)
                             return; // a newer try is under way
                         // The try is closed and the button enabled before trialFinished goes out
                         // on either path, so a receiver already sees isTrying() as false.
                         m_trialDone = generation;
                         m_try->setEnabled(true);
                         const QString problem = fetchProblem(result);
                         if (!problem.isEmpty()) {
                             showMessage(problem, true);
                             emit trialFinished(false);
                             return;
                         }
                         const FeedTrial trial = JudgeFeedTrial(result.body);
                         showMessage(trial.text, !trial.ok);
                         emit trialFinished(trial.ok);
                     });
}

// The colour is set on every call, so a maroon problem does not tint the navy message that follows
// it.
void OwnStationsWindow::showMessage(const QString& text, bool problem)
{
    ShowPlainText(m_message, text);
    QPalette p = m_message->palette();
    p.setColor(QPalette::WindowText, problem ? DesignColors::Maroon : DesignColors::Navy);
    m_message->setPalette(p);
}
