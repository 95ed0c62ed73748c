#pragma once
// Opens or closes a picture window or the help window, named by its objectName, through the toggle
// its link on the main window uses. A window opened with another one (the cloudiness with the
// radar) goes with that one's toggle.
#include <QByteArrayView>

#include "views/ui/viewsmodule.h"

inline void ToggleWindow(ViewsModule& views, QByteArrayView name)
{
    views.toggle(name.toByteArray());
}
