#pragma once
// Opens or closes a picture window or the help window, named by its objectName, through the toggle
// its link on the main window uses. The radar toggle opens the radar and cloudiness windows together.
#include <QByteArrayView>

#include "views/ui/viewsmodule.h"

inline void ToggleWindow(ViewsModule& views, QByteArrayView name)
{
    if (name == "TForm9" || name == "TForm11")
        views.toggleRadar();
    else if (name == "TForm10")
        views.toggleMap();
    else if (name == "TfrmAladin")
        views.toggleAladin();
    else if (name == "TForm6")
        views.toggleForecast();
    else if (name == "TForm3")
        views.toggleGraphs();
    else if (name == "TForm4")
        views.toggleHelp();
}
