#pragma once
// The settings window (objectName "TForm2"): the station list, the always-on-top box and the about
// lines. It shows the shell's state when it is shown and reports the user's choices as signals.
#include <QString>
#include <QList>
#include <QWidget>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class Label;

// The start-at-login box's hint after the system refused a change.
inline const QString StartAtLoginRefusedHint =
    QStringLiteral("Automatické spouštění nelze změnit: složku automatického spouštění nelze zapsat.");

class SettingsWindow : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 215;
    static constexpr int ClientHeight = 313;

    explicit SettingsWindow(QWidget* parent = nullptr);

    // Marks the list entry of station (an index beyond the last entry marks the last one; a
    // negative one marks none) and sets the box, without reporting them as user choices.
    void showState(int selectedStation, bool alwaysOnTop);
    // The about block's contact lines for the data server's host setting (About).
    void showContact(const QString& dataHost);
    int markedEntry() const;

    // The own stations' list entries after the built-in ones (station index and name), in this
    // order; the list and the window grow by a row for each. An entry's id is its station index.
    static constexpr int EntryStep = 24;
    void setOwnStations(const QList<std::pair<int, QString>>& stations);
    QList<int> ownStationEntries() const;
    bool alwaysOnTopTicked() const;

    // Start at login: the box shows what the system does (the owner reads it when the window is
    // about to show, and after a change); ticking it only reports the wish.
    // on: what the system does; lastChangeDone false: the last change was refused, which the box's
    // hint then says.
    void showStartAtLogin(bool on, bool lastChangeDone = true);
    bool startAtLoginTicked() const;
    // The options block below the about lines: one check box per row; the window grows by the
    // rows. Set without reporting them as user choices.
    static constexpr int OptionsTop = 292;
    static constexpr int OptionRowHeight = 22;
    void showOptions(bool temperatureInIcon, bool warningNotification);
    // The "Vlastní stanice…" button's row under the options; the window grows by it.
    static constexpr int OwnStationsRowHeight = 30;
    bool temperatureInIconTicked() const;
    bool warningNotificationTicked() const;

  signals:
    // "Vlastní stanice…": the user wants the own-stations window.
    void ownStationsRequested();
    // "Zdroje dat…": the user wants to see or change the four server hosts.
    void dataSourcesRequested();
    // Emitted just before the window is shown, so that the owner can call showState().
    void aboutToShow();
    // The user marked a list entry.
    void stationChosen(int station);
    // The user clicked the check box.
    void alwaysOnTopToggled(bool on);
    // The user clicked the start-at-login box.
    void startAtLoginToggled(bool on);
    // The user clicked "Teplota v ikoně".
    void temperatureInIconToggled(bool on);
    // The user clicked "Oznamovat výstrahy".
    void warningNotificationToggled(bool on);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QCheckBox* addOptionRow(const char* objectName, const QString& text);
    void relayout();

    QGroupBox* m_list;
    QButtonGroup* m_entries;
    QCheckBox* m_onTop;
    Label* m_emailLine = nullptr;
    Label* m_webLine = nullptr;
    QCheckBox* m_startAtLogin;
    QCheckBox* m_temperatureInIcon;
    QCheckBox* m_warningNotification;
    QPushButton* m_ownStationsButton;
    QPushButton* m_dataSourcesButton;
    QList<QRadioButton*> m_ownEntries;
    QList<std::pair<QWidget*, int>> m_below; // what lies under the list, with its place without own entries
    int m_baseHeight = 0;
    int m_optionRows = 0;
    int m_marked = 0; // the entry marked last, by showState() or by the user
};
