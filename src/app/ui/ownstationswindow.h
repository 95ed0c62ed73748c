#pragma once
// The own-stations window (objectName "OwnStationsWindow"): up to four stations of the user's own,
// each a feed address in the common realtime.txt layout with a name and a place. The user picks a
// slot in the list, fills in the fields and saves; "Vyzkoušet" fetches the feed once and says what
// was read or what is wrong. What the user typed stays in the fields whatever a save or a try
// finds. The window reads and writes the settings itself and reports every change it saved.
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Settings;
class WebAccess;

class OwnStationsWindow : public QWidget
{
    Q_OBJECT
  public:
    // Most bytes a try reads: a feed line is a few hundred.
    static constexpr qint64 MaxTrialBytes = 256 * 1024;

    OwnStationsWindow(Settings& settings, WebAccess& web, QWidget* parent = nullptr);

    // The slot (0 to 3) the fields belong to.
    int currentSlot() const { return m_slot; }
    void selectSlot(int slot);
    // Whether a try is under way.
    bool isTrying() const { return m_trialGeneration != m_trialDone; }

  signals:
    // A station was saved or removed (after the settings file was written).
    void stationsChanged();
    // A try has ended; its text is in the message line.
    void trialFinished(bool ok);

  private:
    void reloadList();
    void loadFields(int slot);
    void add();
    void save();
    void remove();
    void tryFeed();
    void showMessage(const QString& text, bool problem);

    Settings& m_settings;
    WebAccess& m_web;
    int m_slot = 0;
    quint64 m_trialGeneration = 0;
    quint64 m_trialDone = 0;

    QListWidget* m_list = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_altitude = nullptr;
    QLineEdit* m_aladin = nullptr;
    QLineEdit* m_forecastPlace = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_try = nullptr;
    QLabel* m_message = nullptr;
};
