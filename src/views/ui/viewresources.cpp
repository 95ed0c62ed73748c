#include "views/ui/viewresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerViewsResources()
{
    Q_INIT_RESOURCE(views);
}

void InitViewsResources()
{
    static const bool registered = (registerViewsResources(), true);
    Q_UNUSED(registered);
}
