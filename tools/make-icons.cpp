// Writes the widget's icon files from the picture drawn in code:
//   vetrnik-make-icons <folder>   ->  <folder>/vetrnik.png (256 px) and <folder>/vetrnik.ico
// The results are committed in src/resources (the .qrc and the Windows .rc use them); run this
// again after changing Pictures::AppIconPixmap.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

#include "widgets/pictures.h"

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: vetrnik-make-icons <folder>\n";
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString png = folder.filePath(QStringLiteral("vetrnik.png"));
    const QString ico = folder.filePath(QStringLiteral("vetrnik.ico"));
    bool ok = Pictures::AppIconPixmap(256).save(png, "PNG");
    out << (ok ? "wrote " : "FAILED ") << png << "\n";
    if (QImageWriter::supportedImageFormats().contains("ico")) {
        const bool icoOk = Pictures::AppIconPixmap(48).save(ico, "ICO");
        out << (icoOk ? "wrote " : "FAILED ") << ico << "\n";
        ok = ok && icoOk;
    } else {
        out << "no ICO writer in this Qt; " << ico << " not written\n";
    }
    return ok ? 0 : 2;
}
