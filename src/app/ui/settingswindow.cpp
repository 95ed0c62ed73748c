#include "app/ui/settingswindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QShowEvent>

#include "core/about.h"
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
        m_entries->addButton(entry, i);
    }
    m_entries->button(0)->setChecked(true);
    // Only the user marking another entry counts as a choice: marking an entry from code does not,
    // and neither does a click on the entry that is already marked (the group reports re-clicks).
    connect(m_entries, &QButtonGroup::idClicked, this, [this](int id) {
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
    m_startAtLogin->move(8, m_onTop->geometry().bottom() + 2);
    connect(m_startAtLogin, &QCheckBox::clicked, this, &SettingsWindow::startAtLoginToggled);

    MakeRule(this, "Bevel1", 4, 194, ClientWidth - 8);
    auto* product = new Label(this, "Label1", 55, 200, About::productLine(), 13, true);
    product->setTextColor(DesignColors::Black);
    product->setRightLimit(ClientWidth);
    auto* author = new Label(this, "Label2", 0, 220, About::authorLine(), 13);
    // Centred; a substitute font's wider text is set smaller until it fits the window.
    author->setRightLimit(ClientWidth);
    author->move((ClientWidth - author->width()) / 2, author->y());
    auto* email = new Label(this, "Label3", 25, 240, About::emailLine(), 13);
    email->setTextColor(DesignColors::Blue);
    email->setRightLimit(ClientWidth);
    auto* web = new Label(this, "Label4", 60, 260, About::webLine(), 13);
    web->setTextColor(DesignColors::Blue);
    web->setRightLimit(ClientWidth);
    MakeRule(this, "Bevel2", 4, 282, ClientWidth - 8);

    m_temperatureInIcon = addOptionRow("temperatureInIconBox", QStringLiteral("Teplota v ikoně"));
    connect(m_temperatureInIcon, &QCheckBox::clicked, this, &SettingsWindow::temperatureInIconToggled);
    m_warningNotification = addOptionRow("warningNotificationBox", QStringLiteral("Oznamovat výstrahy"));
    connect(m_warningNotification, &QCheckBox::clicked, this, &SettingsWindow::warningNotificationToggled);
}

QCheckBox* SettingsWindow::addOptionRow(const char* objectName, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setFont(DesignFont(13));
    box->setCursor(Qt::PointingHandCursor);
    box->move(8, OptionsTop + m_optionRows * OptionRowHeight);
    box->adjustSize();
    ++m_optionRows;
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
    if (selectedStation >= 0) {
        const int entry = qMin(selectedStation, OfferedStationCount - 1);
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
    if (!e->spontaneous())
        emit aboutToShow();
    QWidget::showEvent(e);
}
