// Writes the widget's icon files from the picture drawn in code:
//   vetrnik-make-icons <folder>
//       <folder>/vetrnik.png (256 px) and <folder>/vetrnik.ico (16, 24, 32, 48, 64 and 256 px)
//   vetrnik-make-icons --hicolor <folder>
//       <folder>/<N>x<N>/apps/vetrnik.png for the same sizes, laid out as the hicolor icon theme
// The first files are committed in src/resources (the .qrc and the Windows .rc use them); run this
// again after changing Pictures::AppIconPixmap. The build runs the second form for the install.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>
#include <QtEndian>

#include "widgets/pictures.h"

namespace {
const int IconSizes[] = {16, 24, 32, 48, 64, 256};

void appendLe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A classic icon image: BITMAPINFOHEADER, 32-bit BGRA rows bottom-up, then the 1-bit AND mask (all
// zero: the alpha channel decides). Every Windows version and Qt's own reader read it.
QByteArray dibEntry(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    QByteArray out;
    appendLe32(out, 40);
    appendLe32(out, quint32(w));
    appendLe32(out, quint32(h * 2)); // colour rows and mask rows
    appendLe16(out, 1);
    appendLe16(out, 32);
    appendLe32(out, 0); // no compression
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            appendLe32(out, line[x]); // ARGB32 in memory order is B, G, R, A on little endian
    }
    const int maskStride = ((w + 31) / 32) * 4;
    out.append(QByteArray(maskStride * h, '\0'));
    return out;
}

QByteArray pngEntry(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// An .ico file with one image per size: DIB images up to 64 px, a PNG image at 256 px (as Windows'
// own large icons are stored).
QByteArray icoFile()
{
    const int count = int(std::size(IconSizes));
    QList<QByteArray> images;
    for (int size : IconSizes) {
        const QImage image = Pictures::AppIconPixmap(size).toImage();
        images << (size >= 256 ? pngEntry(image) : dibEntry(image));
    }
    QByteArray out;
    appendLe16(out, 0);
    appendLe16(out, 1); // icon
    appendLe16(out, quint16(count));
    quint32 offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const int size = IconSizes[i];
        out.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0)); // no palette
        out.append(char(0));
        appendLe16(out, 1);  // planes
        appendLe16(out, 32); // bits per pixel
        appendLe32(out, quint32(images[i].size()));
        appendLe32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : std::as_const(images))
        out += image;
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes, QTextStream& out)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    out << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--hicolor")) {
        const QDir theme(args[2]);
        bool ok = true;
        for (int size : IconSizes) {
            const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
            QDir().mkpath(folder);
            const QString png = QDir(folder).filePath(QStringLiteral("vetrnik.png"));
            const bool saved = Pictures::AppIconPixmap(size).save(png, "PNG");
            if (!saved)
                out << "FAILED " << png << "\n";
            ok = ok && saved;
        }
        return ok ? 0 : 2;
    }
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        out << "usage: vetrnik-make-icons <folder> | --hicolor <folder>\n"
               "Writes the widget's icon files (vetrnik.png, vetrnik.ico) drawn from code.\n";
        return 0;
    }
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        out << "usage: vetrnik-make-icons <folder> | --hicolor <folder>\n";
        return 1;
    }
    const QDir folder(args[1]);
    bool ok = Pictures::AppIconPixmap(256).save(folder.filePath(QStringLiteral("vetrnik.png")), "PNG");
    out << (ok ? "wrote " : "FAILED ") << folder.filePath(QStringLiteral("vetrnik.png")) << "\n";
    ok = writeFile(folder.filePath(QStringLiteral("vetrnik.ico")), icoFile(), out) && ok;
    return ok ? 0 : 2;
}
