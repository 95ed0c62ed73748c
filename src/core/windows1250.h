#pragma once
// Windows-1250 (Central European) without a codec library. Qt reaches this code page through ICU,
// which a Qt for Windows often lacks (QStringDecoder("windows-1250") is then invalid); these two
// take over there, decoding every byte as ICU does. A character outside the code page encodes to '?'.
#include <QByteArray>
#include <QString>

QString DecodeWindows1250(const QByteArray& bytes);
QByteArray EncodeWindows1250(const QString& text);
