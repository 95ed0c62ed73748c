// The Windows-1250 table that stands in for Qt's ICU codec where a Qt has none (Qt for Windows).
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "core/windows1250.h"
#include "testmain.h"

class TestWindows1250 : public QObject
{
    Q_OBJECT
  private slots:
    void czechText();
    void asciiStaysAscii();
    void undefinedBytes();
    void outsideTheCodePage();
    void sameAsIcu();
};

// "Příliš žluťoučký kůň úpěl ďábelské ódy" with every Czech letter, written out byte by byte.
void TestWindows1250::czechText()
{
    const QByteArray bytes("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2 \xfap\xecl \xef\xe1\x62\x65lsk\xe9 \xf3\x64y"
                           " \xc8\x8a\xd8\x8e\xcc\xcf\x8d\xd2\xd9\xda\xdd\xc1\xcd\xc9\xd3");
    const QString text = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ČŠŘŽĚĎŤŇŮÚÝÁÍÉÓ");
    QCOMPARE(DecodeWindows1250(bytes), text);
    QCOMPARE(EncodeWindows1250(text), bytes);
    QCOMPARE(DecodeWindows1250(QByteArray("\x80 \xb0 \x96", 5)), QStringLiteral("€ ° –"));
}

void TestWindows1250::asciiStaysAscii()
{
    QByteArray all;
    for (int b = 1; b < 0x80; ++b)
        all.append(char(b));
    all.append('\0');
    QCOMPARE(DecodeWindows1250(all), QString::fromLatin1(all));
    QCOMPARE(EncodeWindows1250(QString::fromLatin1(all)), all);
    QCOMPARE(DecodeWindows1250({}), QString());
}

void TestWindows1250::undefinedBytes()
{
    // As in Windows' table and ICU's: the C1 control of the same number, and back.
    for (const char b : {'\x81', '\x83', '\x88', '\x90', '\x98'}) {
        const QString one(QChar(char16_t(static_cast<unsigned char>(b))));
        QCOMPARE(DecodeWindows1250(QByteArray(1, b)), one);
        QCOMPARE(EncodeWindows1250(one), QByteArray(1, b));
    }
}

void TestWindows1250::outsideTheCodePage()
{
    QCOMPARE(EncodeWindows1250(QStringLiteral("a\u0416b")), QByteArray("a?b")); // Cyrillic Zhe
    QCOMPARE(EncodeWindows1250(QString(QChar(0xFFFD))), QByteArray("?"));
}

// Where Qt has ICU (Debian's), the table decodes every byte as ICU does.
void TestWindows1250::sameAsIcu()
{
    QStringDecoder icu("windows-1250");
    if (!icu.isValid())
        QSKIP("this Qt has no ICU codec for Windows-1250 to compare with (Qt for Windows)");
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        QStringDecoder decoder("windows-1250");
        QCOMPARE(DecodeWindows1250(one), QString(decoder.decode(one)));
    }
}

VETRNIK_TEST_GUILESS_MAIN(TestWindows1250)
#include "test_windows1250.moc"
