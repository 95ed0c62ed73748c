#include "core/about.h"

namespace About {

QString productLine()
{
    return QStringLiteral("VETRNIK 3.0");
}

QString authorLine()
{
    return QStringLiteral("meteostanice Zdarná Hora a okolí");
}

QString emailLine()
{
    return QStringLiteral("e-mail : vetrnik@example.org");
}

QString webLine()
{
    return QStringLiteral("www.example.org");
}

} // namespace About
