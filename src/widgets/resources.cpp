#include "widgets/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initVetrnikQrc()
{
    Q_INIT_RESOURCE(vetrnik);
}

void InitVetrnikResources()
{
    static const bool done = [] {
        initVetrnikQrc();
        return true;
    }();
    Q_UNUSED(done);
}
