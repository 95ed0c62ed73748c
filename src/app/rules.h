#pragma once
// Small rules of the application shell: the version comparison and the new-version hint. Pure
// functions, no state. The staleness test and the tray tip text are display rules of the readings.
#include <QString>

#include "observations/displayrules.h"

// Version text as the version file carries it: "%d.%02d" with the point turned into a comma (3,0 ->
// "3,00").
QString OwnVersionText(int major, int minor);
// The same for this build (VETRNIK_VERSION_MAJOR / VETRNIK_VERSION_MINOR).
QString OwnVersionText();

// True when the announced version (the version file's first line) is a higher number than own.
// Both are decimal numbers with a decimal comma ("3,01"), whatever the machine's locale; a text
// that is not such a number (empty, "3.01", "abc") gives false.
bool IsNewerVersion(const QString& own, const QString& announcedFirstLine);

// Hint of the new-version picture: three lines, the first "Vetrnik v." and the announced version.
QString NewVersionHint(const QString& announcedFirstLine);

// The tray icon's context menu.
inline const QString TrayMenuShow = QStringLiteral("Zobrazit");
inline const QString TrayMenuHide = QStringLiteral("Skrýt");
inline const QString TrayMenuRefresh = QStringLiteral("Obnovit");
inline const QString TrayMenuWarnings = QStringLiteral("Výstrahy");
inline const QString TrayMenuSettings = QStringLiteral("Nastavení");
inline const QString TrayMenuQuit = QStringLiteral("Ukončit");

// The first start's line when no station's data could be read: which data server does not answer,
// and the two ways on.
inline QString FirstStartNoticeText(const QString& dataHost)
{
    return QStringLiteral("Data stanic se nepodařilo načíst: server %1 neodpovídá. Zadejte vlastní "
                          "stanici, nebo si prohlédněte ukázku.")
        .arg(dataHost.left(80));
}
