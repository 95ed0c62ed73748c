/*
 * Registers the compiled-in resources and, where built in, the bundled font, once per process.
 * SkipBundledTahoma() counts only before the first InitVetrnikResources(), and
 * UsingBundledTahoma() is false until that call has registered the font.
 */
#include "widgets/resources.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initVetrnikQrc()
{
    Q_INIT_RESOURCE(vetrnik);
#ifdef VETRNIK_BUNDLED_TAHOMA
    Q_INIT_RESOURCE(vetrnik_fonts);
#endif
}

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

bool registerBundledTahoma()
{
#ifdef VETRNIK_BUNDLED_TAHOMA
    if (QFontDatabase::hasFamily(kTahoma))
        return false; // the system's own Tahoma is the designed look
    bool added = false;
    for (const char* file : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        // A file counts only if it loads under the family name asked for; one of the two is
        // enough.
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTahoma))
            added = true;
    }
    return added;
#else
    return false;
#endif
}

bool s_bundledTahoma = false;
bool s_skipBundledTahoma = false;

} // namespace

void InitVetrnikResources()
{
    // The static's initialiser runs on the first call alone, so that call must come after the
    // application object exists for the font to be registered.
    static const bool done = [] {
        initVetrnikQrc();
        // Fonts can only be registered once the application object exists.
        if (!s_skipBundledTahoma && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            s_bundledTahoma = registerBundledTahoma();
        return true;
    }();
    Q_UNUSED(done);
}

bool UsingBundledTahoma()
{
    return s_bundledTahoma;
}

void SkipBundledTahoma()
{
    s_skipBundledTahoma = true;
}
