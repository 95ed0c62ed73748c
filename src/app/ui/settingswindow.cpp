/*
 * Lays out the settings window at fixed pixel positions and turns the user's clicks into signals.
 * The constructor stacks the blocks downwards, enlarging the window as rows are added, and finally
 * records where everything below the station list lies. setOwnStations() later rebuilds the extra
 * list entries, and relayout() shifts the recorded widgets to make room. The signals hang on
 * clicked and idClicked, which setChecked() does not emit, so the show functions can set the boxes
 * and the mark without reporting a choice. m_marked remembers the last marked entry to tell a new
 * choice from a repeated click.
 */
#include "app/ui/settingswindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "core/about.h"
#include "core/ownstation.h"
#include "core/stations.h"
#include "widgets/controls.h"
#include "widgets/pictures.h"

SettingsWindow::SettingsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("NASTAVENÍ"));
    setWindowIcon(Pictures::AppIcon());
    setFixedSize(ClientWidth, ClientHeight);
    FillBackground(this, DesignColors::Cream);
    setFont(DesignFont(11));

    m_list = new QGroupBox(QStringLiteral("VYBER MĚSTO"), this);
    m_list->setObjectName(QStringLiteral("RadioGroup1"));
    m_list->setGeometry(8, 8, 201, 125);
    m_list->setFont(DesignFont(13));
    m_list->setCursor(Qt::PointingHandCursor);
    m_entries = new QButtonGroup(this);
    m_entries->setExclusive(true);
    for (int i = 0; i < OfferedStationCount; ++i) {
        auto* entry = new QRadioButton(Station(i).listEntry, m_list);
        entry->setObjectName(QStringLiteral("RadioGroup1Entry%1").arg(i));
        entry->setFont(DesignFont(13));
        entry->setCursor(Qt::PointingHandCursor);
        entry->setGeometry(10, 24 + i * 24, 185, 22);
        // The button's id in the group is the station index, which stationChosen, showState() and
        // markedEntry() rely on.
        m_entries->addButton(entry, i);
    }
    m_entries->button(0)->setChecked(true);
    // Only the user marking another entry counts as a choice: marking an entry from code does not,
    // and neither does a click on the entry that is already marked (the group reports re-clicks).
    connect(m_entries, &QButtonGroup::idClicked, this, [this](int id) {
        // By the time idClicked arrives the group has already moved its own mark, so the previous
        // entry can only be known from m_marked.
        if (id == m_marked)
            return;
        m_marked = id;
        emit stationChosen(id);
    });

    m_onTop = new QCheckBox(QStringLiteral("Vždy navrchu"), this);
    m_onTop->setObjectName(QStringLiteral("CheckBox1"));
    m_onTop->setFont(DesignFont(13));
    m_onTop->setCursor(Qt::PointingHandCursor);
    m_onTop->move(8, 155);
    m_onTop->adjustSize();
    connect(m_onTop, &QCheckBox::clicked, this, &SettingsWindow::alwaysOnTopToggled);

    // Start at login: a row of its own right under "Vždy navrchu", above the about block's rule.
    m_startAtLogin = new QCheckBox(QStringLiteral("Spouštět po přihlášení"), this);
    m_startAtLogin->setObjectName(QStringLiteral("StartAtLogin"));
    m_startAtLogin->setFont(DesignFont(13));
    m_startAtLogin->setCursor(Qt::PointingHandCursor);
    m_startAtLogin->adjustSize();
    // Placed by the real height of the box above, so that box must have had its adjustSize()
    // first. If it is 17 pixels high, it ends at 171 and this one starts at 173.
    m_startAtLogin->move(8, m_onTop->geometry().bottom() + 2);
    connect(m_startAtLogin, &QCheckBox::clicked, this, &SettingsWindow::startAtLoginToggled);

    MakeRule(this, "Bevel1", 4, 194, ClientWidth - 8);
    auto* product = new Label(this, "Label1", 55, 200, About::productLine(), 13, true);
    product->setTextColor(DesignColors::Black);
    product->setRightLimit(ClientWidth);
    auto* author = new Label(this, "Label2", 0, 220, About::authorLine(), 13);
    // Centred; a substitute font's wider text is set smaller until it fits the window.
    author->setRightLimit(ClientWidth);
    // The width is read only after the limit is set, since fitting the text can change it. A width
    // of 181 gives x = 17.
    author->move((ClientWidth - author->width()) / 2, author->y());
    // The contact lines start with an empty host; showContact() puts in the real one.
    m_emailLine = new Label(this, "Label3", 25, 240, About::emailLine(QString()), 13);
    m_emailLine->setTextColor(DesignColors::Blue);
    m_emailLine->setRightLimit(ClientWidth);
    m_webLine = new Label(this, "Label4", 60, 260, About::webLine(QString()), 13);
    m_webLine->setTextColor(DesignColors::Blue);
    m_webLine->setRightLimit(ClientWidth);
    MakeRule(this, "Bevel2", 4, 282, ClientWidth - 8);

    m_temperatureInIcon = addOptionRow("temperatureInIconBox", QStringLiteral("Teplota v ikoně"));
    connect(m_temperatureInIcon, &QCheckBox::clicked, this, &SettingsWindow::temperatureInIconToggled);
    m_warningNotification = addOptionRow("warningNotificationBox", QStringLiteral("Oznamovat výstrahy"));
    connect(m_warningNotification, &QCheckBox::clicked, this, &SettingsWindow::warningNotificationToggled);

    // Own stations: a button row of its own at the bottom.
    m_ownStationsButton = new QPushButton(QStringLiteral("Vlastní stanice…"), this);
    m_ownStationsButton->setObjectName(QStringLiteral("ownStationsButton"));
    m_ownStationsButton->setFont(DesignFont(13));
    m_ownStationsButton->setCursor(Qt::PointingHandCursor);
    m_ownStationsButton->adjustSize();
    // Two option rows have made the window 365 high, so the button starts at 361. The window grows
    // by this row further down, after the button is placed.
    m_ownStationsButton->setGeometry(8, height() - 4, qMin(m_ownStationsButton->width(), ClientWidth - 16),
                                     OwnStationsRowHeight - 6);
    // The data sources beside it, right-aligned; a wider substitute font shares the row evenly.
    m_dataSourcesButton = new QPushButton(QStringLiteral("Zdroje dat…"), this);
    m_dataSourcesButton->setObjectName(QStringLiteral("dataSourcesButton"));
    m_dataSourcesButton->setFont(DesignFont(13));
    m_dataSourcesButton->setCursor(Qt::PointingHandCursor);
    m_dataSourcesButton->adjustSize();
    {
        // A substitute font wider than Tahoma sets both texts a pixel smaller until the two
        // buttons fit their row side by side (as the labels do).
        const int gap = 6;
        // With margins of 8 and a gap of 6, the two widths together may take 215 - 22 = 193
        // pixels.
        auto fits = [this, gap] {
            return 8 + m_ownStationsButton->width() + gap + m_dataSourcesButton->width() + 8 <= ClientWidth;
        };
        // Tries 12, 11, 10 and 9 pixels, on both buttons alike so that they match; adjustSize()
        // gives the new widths for the next test.
        for (int pixels = 12; !fits() && pixels >= 9; --pixels) {
            for (QPushButton* b : {m_ownStationsButton, m_dataSourcesButton}) {
                b->setFont(DesignFont(pixels));
                b->adjustSize();
            }
        }
        int own = m_ownStationsButton->width(), sources = m_dataSourcesButton->width();
        // Still too wide at the smallest size: each button gets 193 / 2 = 96 pixels, whatever its
        // text needs.
        if (!fits())
            own = sources = (ClientWidth - 16 - gap) / 2;
        // adjustSize() has changed the heights, so both are set to 24 here. The second button
        // copies its y and height from the first, which therefore goes first.
        m_ownStationsButton->resize(own, OwnStationsRowHeight - 6);
        m_dataSourcesButton->setGeometry(ClientWidth - 8 - sources, m_ownStationsButton->y(), sources,
                                         m_ownStationsButton->height());
    }
    setFixedSize(ClientWidth, height() + OwnStationsRowHeight);
    connect(m_ownStationsButton, &QPushButton::clicked, this, &SettingsWindow::ownStationsRequested);
    connect(m_dataSourcesButton, &QPushButton::clicked, this, &SettingsWindow::dataSourcesRequested);

    // Must stay after the last widget is created and placed: relayout() moves only what is
    // recorded here, from the positions taken here. The list ends at 132 and the nearest widget
    // below starts at 155.
    const int listBottom = m_list->geometry().bottom();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != m_list && w->y() > listBottom)
            m_below.append({w, w->y()});
    m_baseHeight = height();
}

// Replaces all own entries with the given ones. No stationChosen goes out, even if the marked
// entry disappears.
void SettingsWindow::setOwnStations(const QList<std::pair<int, QString>>& stations)
{
    for (QRadioButton* entry : std::as_const(m_ownEntries)) {
        // Leaving the group frees the station index, so the same station can be added again below.
        m_entries->removeButton(entry);
        delete entry;
    }
    m_ownEntries.clear();
    for (const auto& [station, name] : stations) {
        // Skips an index outside the own stations and one that already has an entry, so of two
        // pairs with the same index the first wins. Ids in the group must be unique.
        if (!IsOwnStationIndex(station) || m_entries->button(station))
            continue;
        // The name is the user's text: shown as it is, with no mnemonic.
        auto* entry = new QRadioButton(m_list);
        // Qt reads a single & as a shortcut mark and hides it; "A & B" has to be passed as "A &&
        // B" to show unchanged.
        entry->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setObjectName(QStringLiteral("RadioGroup1Entry%1").arg(station));
        entry->setFont(DesignFont(13));
        entry->setCursor(Qt::PointingHandCursor);
        // The row comes from the number of entries added so far, not from the station index, so a
        // skipped station leaves no gap.
        entry->setGeometry(10, 24 + int(OfferedStationCount + m_ownEntries.size()) * EntryStep, 185, 22);
        // A child created after its parent has been shown stays hidden until it is shown itself.
        entry->show();
        m_entries->addButton(entry, station);
        m_ownEntries.append(entry);
    }
    // The marked entry may have gone: the shell marks the selected station again when it shows.
    if (!m_entries->checkedButton())
        m_entries->button(0)->setChecked(true);
    // Follows the fallback to entry 0; with the old value kept, a click on the already marked
    // entry would be reported as a choice.
    m_marked = m_entries->checkedId();
    relayout();
}

QList<int> SettingsWindow::ownStationEntries() const
{
    QList<int> ids;
    for (QRadioButton* entry : m_ownEntries)
        ids.append(m_entries->id(entry));
    return ids;
}

// Works from the recorded positions, not the current ones, so repeated calls don't add up. Two own
// entries shift everything by 48 and make the window 395 + 48 = 443 high; with none, all returns
// to its first place.
void SettingsWindow::relayout()
{
    const int shift = int(m_ownEntries.size()) * EntryStep;
    m_list->resize(m_list->width(), 125 + shift);
    for (const auto& [w, y] : std::as_const(m_below))
        w->move(w->x(), y + shift);
    setFixedSize(ClientWidth, m_baseHeight + shift);
}

// Rows stack in the order of the calls: the first box lies at 292, the second at 314.
QCheckBox* SettingsWindow::addOptionRow(const char* objectName, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setFont(DesignFont(13));
    box->setCursor(Qt::PointingHandCursor);
    box->move(8, OptionsTop + m_optionRows * OptionRowHeight);
    box->adjustSize();
    ++m_optionRows;
    // The height is counted afresh from ClientHeight: 343 after one row, 365 after two. Rows must
    // therefore be added before the button row, whose height would otherwise be lost.
    setFixedSize(ClientWidth, ClientHeight + m_optionRows * OptionRowHeight + 8);
    return box;
}

void SettingsWindow::showOptions(bool temperatureInIcon, bool warningNotification)
{
    m_temperatureInIcon->setChecked(temperatureInIcon);
    m_warningNotification->setChecked(warningNotification);
}

bool SettingsWindow::warningNotificationTicked() const
{
    return m_warningNotification->isChecked();
}

bool SettingsWindow::temperatureInIconTicked() const
{
    return m_temperatureInIcon->isChecked();
}

void SettingsWindow::showState(int selectedStation, bool alwaysOnTop)
{
    // A negative index leaves the present mark alone, and only the always-on-top box is set.
    if (selectedStation >= 0) {
        // An own station without an entry falls back to the first entry, not to the last built-in
        // one; other indexes past the built-in stations take the last built-in entry.
        const int entry = m_entries->button(selectedStation) ? selectedStation
                          : IsOwnStationIndex(selectedStation) ? 0
                                                               : qMin(selectedStation, OfferedStationCount - 1);
        m_entries->button(entry)->setChecked(true);
        m_marked = entry;
    }
    m_onTop->setChecked(alwaysOnTop);
}

int SettingsWindow::markedEntry() const
{
    return m_entries->checkedId();
}

bool SettingsWindow::alwaysOnTopTicked() const
{
    return m_onTop->isChecked();
}

void SettingsWindow::showStartAtLogin(bool on, bool lastChangeDone)
{
    // The click has already changed the tick, so setting the real state here takes it back when
    // the change was refused.
    m_startAtLogin->setChecked(on);
    // A refused change (the autostart folder is a file or read-only) says so on the box itself.
    m_startAtLogin->setToolTip(lastChangeDone ? QString() : StartAtLoginRefusedHint);
}

bool SettingsWindow::startAtLoginTicked() const
{
    return m_startAtLogin->isChecked();
}

void SettingsWindow::showEvent(QShowEvent* e)
{
    // A spontaneous show event comes from the window system, for example on restoring a minimized
    // window, and needs no new state. For the program's own show, the owner sets the state before
    // the base class handles the event.
    if (!e->spontaneous())
        emit aboutToShow();
    QWidget::showEvent(e);
}

void SettingsWindow::showContact(const QString& dataHost)
{
    m_emailLine->setCaption(About::emailLine(dataHost));
    m_webLine->setCaption(About::webLine(dataHost));
}
