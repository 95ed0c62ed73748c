#pragma once
// The loading window (objectName "TForm8"): a small borderless window on top of the others, centred
// on the screen, shown while the first station downloads run.
#include <QWidget>

class LoadingWindow : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 443;
    static constexpr int ClientHeight = 92;
    explicit LoadingWindow(QWidget* parent = nullptr);
    // Shows the window centred on the primary screen.
    void showCentred();
};
