#pragma once
// The stand-in's CAP warnings bulletin, generated for a moment in time.
#include <QByteArray>
#include <QDateTime>
#include <QString>

// variant: empty for the realistic bulletin; other names select the test cases (see bulletin.cpp).
QByteArray MakeStandinBulletin(const QDateTime& now, const QString& variant = QString());
