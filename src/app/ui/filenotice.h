#pragma once
// The box that tells the user that a file the widget depends on cannot be used: the settings file
// that cannot be saved, the certificate file that cannot be read. Non-modal: it never holds up the
// event loop, and the widget goes on without the file.
#include <QString>

class QMessageBox;
class QWidget;

// "Nastavení se nepodařilo uložit do souboru:" and the settings file's path.
QString SettingsSaveFailedText(const QString& path);
// "Soubor s certifikáty se nepodařilo načíst:" and the file's path.
QString CertificatesUnreadableText(const QString& path);

// Shows text (as plain text: a path may hold "<") in a warning box named objectName, deleted when
// closed. Returns the box.
QMessageBox* ShowFileNotice(QWidget* parent, const QString& objectName, const QString& text);
