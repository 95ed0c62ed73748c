#include "app/ui/filenotice.h"

#include <QDir>
#include <QMessageBox>

QString SettingsSaveFailedText(const QString& path)
{
    return QStringLiteral("Nastavení se nepodařilo uložit do souboru:\n") + QDir::toNativeSeparators(path);
}

QString CertificatesUnreadableText(const QString& path)
{
    return QStringLiteral("Soubor s certifikáty se nepodařilo načíst:\n") + QDir::toNativeSeparators(path);
}

QMessageBox* ShowFileNotice(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Vetrnik"), text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}
