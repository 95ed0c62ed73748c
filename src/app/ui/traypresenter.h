#pragma once
// The widget's icon in the notification area: its picture (the fixed icon or the selected station's
// temperature), its tip, its menu and the desktop notifications shown through it. It draws what it
// is given; the readings behind the tip and the face are computed below the windows.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "observations/trayface.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class TrayTemperatureIcon;

class TrayPresenter : public QObject
{
    Q_OBJECT
  public:
    // mainWindow: the window the menu's first entry shows or hides.
    explicit TrayPresenter(QWidget& mainWindow, QObject* parent = nullptr);
    ~TrayPresenter() override;

    QSystemTrayIcon* icon() const { return m_tray; }
    QMenu* menu() const { return m_menu.get(); }
    const TrayTemperatureIcon& temperature() const { return *m_temperature; }

    // The tip; an unchanged text is not set again.
    void showTip(const QString& tip);
    // "Teplota v ikoně" on: face is drawn (only when it differs from the face shown); off: the
    // fixed picture.
    void showFace(const TrayFace& face);
    void setTemperatureInIcon(bool on) { m_temperatureInIcon = on; }
    bool temperatureInIcon() const { return m_temperatureInIcon; }

    // A desktop notification: shown only where there is a notification area and the icon is in
    // it. Tests replace how it is shown.
    void showMessage(const QString& title, const QString& text);
    void setMessageShower(std::function<void(const QString&, const QString&)> shower)
    {
        m_showMessage = std::move(shower);
    }

    // Puts the icon into the notification area.
    void showIcon();
    // Takes the icon out of the notification area (the exit steps).
    void remove();

  signals:
    // A left click on the icon, or the menu's "Zobrazit".
    void showMainWindowRequested();
    // The menu's "Obnovit", "Výstrahy", "Nastavení" and "Ukončit".
    void refreshRequested();
    void warningsRequested();
    void settingsRequested();
    void quitRequested();

  private:
    void buildMenu();

    QWidget& m_main;
    QSystemTrayIcon* m_tray = nullptr;
    std::unique_ptr<QMenu> m_menu; // owned here: a QMenu has no QObject parent but a widget
    std::unique_ptr<TrayTemperatureIcon> m_temperature;
    bool m_temperatureInIcon = false;
    std::function<void(const QString&, const QString&)> m_showMessage;
};
