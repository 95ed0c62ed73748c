#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vetrnik"));
    QLabel placeholder(QStringLiteral("Vetrnik"));
    placeholder.show();
    return app.exec();
}
