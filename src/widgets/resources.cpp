#include "widgets/resources.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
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
        // Registered from the program's own data: a file name would have the font engine read the
        // whole file into a copy on the heap. Stored uncompressed (see the build); should one be
        // compressed after all, its unpacked data are registered instead.
        const QResource resource(QString::fromLatin1(file));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()))
                : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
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
