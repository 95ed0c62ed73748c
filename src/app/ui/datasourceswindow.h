#pragma once
// The data-sources window (objectName "DataSourcesWindow"): the four servers the widget reads from,
// as the settings file names them ("servery": "data", "chmi", "mapa", "predpoved"). Each host can be
// changed and tried (one request, never blocking: "Server odpovídá" or a plain sentence why not);
// "Uložit" checks every host before anything is written, and what the user typed stays in the
// fields whatever a check or a try finds.
#include <QWidget>
#include <array>

#include "core/settings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class WebAccess;

class DataSourcesWindow : public QWidget
{
    Q_OBJECT
  public:
    // Most bytes a try reads: only whether the server answers counts.
    static constexpr qint64 MaxTrialBytes = 64 * 1024;
    static constexpr int ServerCount = 4;

    DataSourcesWindow(Settings& settings, WebAccess& web, QWidget* parent = nullptr);

    // The fields show what the settings file holds (when the window is shown).
    void reload();
    // Whether a try of row is under way.
    bool isTrying(int row) const { return m_rows[row].generation != m_rows[row].done; }

  signals:
    // The hosts were saved (after the settings file was written).
    void serversChanged();
    void trialFinished(int row, bool answered);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    struct Row
    {
        Server server = Server::Data;
        QLineEdit* host = nullptr;
        QPushButton* tryButton = nullptr;
        QLabel* status = nullptr;
        quint64 generation = 0;
        quint64 done = 0;
    };
    void tryRow(int row);
    void save();

    Settings& m_settings;
    WebAccess& m_web;
    std::array<Row, ServerCount> m_rows;
    QLabel* m_message = nullptr;
};
