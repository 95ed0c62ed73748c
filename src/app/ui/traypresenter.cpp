/*
 * Owns the tray icon, its menu and the painter of its picture, and turns clicks into signals for
 * others to act on. Hiding the main window is the one command carried out here directly. The icon
 * stays out of the notification area until showIcon(), and messages are dropped while it is not
 * there.
 */
#include "app/ui/traypresenter.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/rules.h"
#include "widgets/pictures.h"
#include "widgets/trayicon.h"

TrayPresenter::TrayPresenter(QWidget& mainWindow, QObject* parent) : QObject(parent), m_main(mainWindow)
{
    // As a child of this object the icon is deleted after the members, so m_temperature, which
    // refers to it, goes first.
    m_tray = new QSystemTrayIcon(Pictures::AppIcon(), this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit showMainWindowRequested();
    });
    buildMenu();
    m_temperature = std::make_unique<TrayTemperatureIcon>(*m_tray);
    m_showMessage = [this](const QString& title, const QString& text) {
        if (QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible())
            m_tray->showMessage(title, text, QSystemTrayIcon::Warning);
    };
}

// Defined here because the unique pointers need the complete types, which the header only
// declares.
TrayPresenter::~TrayPresenter() = default;

void TrayPresenter::buildMenu()
{
    // The right click opens the menu where desktop users look for these commands.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Showing is left to the signal's receiver, the same path a left click takes.
    QAction* showHide = add("trayShowHide", TrayMenuShow, [this] {
        if (m_main.isVisible())
            m_main.hide();
        else
            emit showMainWindowRequested();
    });
    add("trayRefresh", TrayMenuRefresh, [this] { emit refreshRequested(); });
    add("trayWarnings", TrayMenuWarnings, [this] { emit warningsRequested(); });
    add("traySettings", TrayMenuSettings, [this] { emit settingsRequested(); });
    m_menu->addSeparator();
    add("trayQuit", TrayMenuQuit, [this] { emit quitRequested(); });
    // The first entry names what it will do with the main window now.
    connect(m_menu.get(), &QMenu::aboutToShow, this,
            [this, showHide] { showHide->setText(m_main.isVisible() ? TrayMenuHide : TrayMenuShow); });
    // The icon does not take ownership of the menu; m_menu keeps it alive.
    m_tray->setContextMenu(m_menu.get());
}

void TrayPresenter::showTip(const QString& tip)
{
    if (m_tray->toolTip() != tip)
        m_tray->setToolTip(tip);
}

void TrayPresenter::showFace(const TrayFace& face)
{
    // The switch is read only here, so changing it alters the picture at the next showFace().
    if (m_temperatureInIcon)
        m_temperature->show(face);
    else
        m_temperature->showFixed(Pictures::AppIcon());
}

void TrayPresenter::showMessage(const QString& title, const QString& text)
{
    // An empty function set as the shower silences notifications.
    if (m_showMessage)
        m_showMessage(title, text);
}

void TrayPresenter::showIcon()
{
    m_tray->show();
}

void TrayPresenter::remove()
{
    m_tray->hide();
}
