// IniDocument on its own: files in and the values read from them; values set and the exact bytes
// written; files that come back unchanged when nothing is set.
#include <QTest>

#include "core/inifile.h"
#include "testmain.h"

namespace {
// UTF-16 bytes of text, code unit by code unit, with or without the byte-order mark.
QByteArray Utf16(const QString& text, bool little, bool mark)
{
    QByteArray out;
    if (mark)
        out += little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out += little ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return out;
}

// A file of exactly `size` bytes: "[A]\n", a comment line that fills it up, then `tail`.
QByteArray FilledTo(qsizetype size, const QByteArray& tail)
{
    const QByteArray head("[A]\n;");
    return head + QByteArray(size - head.size() - 1 - tail.size(), 'x') + '\n' + tail;
}

const QByteArray Bom("\xEF\xBB\xBF");
} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
  private slots:
    void read_data();
    void read();
    void oversizedFile_data();
    void oversizedFile();
    void unchangedWhenNothingIsSet_data();
    void unchangedWhenNothingIsSet();
    void write_data();
    void write();
    void newDocument();
    void unwritableNames_data();
    void unwritableNames();
    void removeSection_data();
    void removeSection();
};

void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[A]\nk=v\n") << "A" << "k" << true << "v";
    QTest::newRow("last line without a line end") << QByteArray("[A]\nk=v") << "A" << "k" << true << "v";
    QTest::newRow("UTF-8 byte-order mark") << Bom + "[A]\nk=v\n" << "A" << "k" << true << "v";
    QTest::newRow("Windows line ends") << QByteArray("[A]\r\nk=v\r\nn=w\r\n") << "A" << "k" << true << "v";
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ A ]  \n\t k \t=  v w \t\n") << "A" << "k" << true << "v w";
    QTest::newRow("trailing spaces after the value") << QByteArray("[A]\nk=v   \n") << "A" << "k" << true << "v";
    QTest::newRow("names in other letter case") << QByteArray("[sekce]\nKLIC=v\n") << "SEKCE" << "klic" << true
                                                << "v";
    QTest::newRow("value with an equals sign") << QByteArray("[A]\nk=a=b\n") << "A" << "k" << true << "a=b";
    QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << "A" << "k" << true << "";
    QTest::newRow("quoted value keeps its blanks")
        << QByteArray("[A]\nk=\" v \"\n") << "A" << "k" << true << " v ";
    QTest::newRow("quoted empty value") << QByteArray("[A]\nk=\"\"\n") << "A" << "k" << true << "";
    QTest::newRow("one pair of quotes only")
        << QByteArray("[A]\nk=\"\"v\"\"\n") << "A" << "k" << true << "\"v\"";
    QTest::newRow("a lone quote") << QByteArray("[A]\nk=\"\n") << "A" << "k" << true << "\"";
    QTest::newRow("quotes inside") << QByteArray("[A]\nk=a\"b\"\n") << "A" << "k" << true << "a\"b\"";
    QTest::newRow("UTF-8 value") << QByteArray("[A]\nk=\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\n") << "A" << "k"
                                 << true << QStringLiteral("Žluťoučký");
    QTest::newRow("comments are no keys")
        << QByteArray("[A]\n;k=1\n#k=2\n  ; k=3\nk=4\n") << "A" << "k" << true << "4";
    QTest::newRow("lines without an equals sign are skipped")
        << QByteArray("[A]\nrubbish\n=v\nk=v\n") << "A" << "k" << true << "v";
    QTest::newRow("no key of an empty name") << QByteArray("[A]\n=v\n") << "A" << "" << false << "";
    QTest::newRow("header without its bracket") << QByteArray("[A\nk=v\n") << "A" << "k" << true << "v";
    QTest::newRow("header with a comment after it")
        << QByteArray("[A] ; the first\nk=v\n") << "A" << "k" << true << "v";
    QTest::newRow("first of two equal keys") << QByteArray("[A]\nk=1\nK=2\n") << "A" << "k" << true << "1";
    QTest::newRow("first of two equal sections")
        << QByteArray("[A]\nk=1\n[a]\nk=2\n") << "A" << "k" << true << "1";
    // The second section of a name is not read at all.
    QTest::newRow("a key only in the second of two equal sections")
        << QByteArray("[A]\nx=1\n[A]\nk=2\n") << "A" << "k" << false << "";
    QTest::newRow("an empty section holds nothing")
        << QByteArray("[A]\n[B]\nk=v\n") << "A" << "k" << false << "";
    QTest::newRow("the key of the section after an empty one")
        << QByteArray("[A]\n[B]\nk=v\n") << "B" << "k" << true << "v";
    QTest::newRow("a key outside any section, asked in a section")
        << QByteArray("k=v\n[A]\nx=1\n") << "A" << "k" << false << "";
    QTest::newRow("a key outside any section, asked without one")
        << QByteArray("k=v\n[A]\nx=1\n") << "" << "k" << false << "";
    QTest::newRow("a section's keys end at the next header")
        << QByteArray("[A]\nx=1\n[B]\nk=v\n") << "A" << "k" << false << "";
    QTest::newRow("missing section") << QByteArray("[A]\nk=v\n") << "B" << "k" << false << "";
    QTest::newRow("missing key") << QByteArray("[A]\nk=v\n") << "A" << "j" << false << "";
    QTest::newRow("empty file") << QByteArray() << "A" << "k" << false << "";
    QTest::newRow("a very long line") << "[A]\nk=" + QByteArray(200000, 'x') + '\n' << "A" << "k" << true
                                      << QString(200000, QLatin1Char('x'));
    QTest::newRow("UTF-16 little-endian with its mark")
        << Utf16(QStringLiteral("[A]\r\nk=Ž\r\n"), true, true) << "A" << "k" << true << QStringLiteral("Ž");
    QTest::newRow("UTF-16 big-endian with its mark")
        << Utf16(QStringLiteral("[A]\r\nk=Ž\r\n"), false, true) << "A" << "k" << true << QStringLiteral("Ž");
    QTest::newRow("UTF-16 little-endian without a mark")
        << Utf16(QStringLiteral("[A]\r\nk=value\r\n"), true, false) << "A" << "k" << true << "value";
    QTest::newRow("UTF-16 big-endian without a mark")
        << Utf16(QStringLiteral("[A]\r\nk=value\r\n"), false, false) << "A" << "k" << true << "value";
}

void TestIniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, expected);
    const IniDocument doc = IniDocument::parse(content);
    const std::optional<QString> value = doc.value(section, key);
    QCOMPARE(value.has_value(), found);
    if (found)
        QCOMPARE(*value, expected);
    QVERIFY(!doc.truncated());
}

// Content beyond MaxBytes (1 MiB) is not read, cut at the last line end before the bound.
void TestIniFile::oversizedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("lateFound"); // the key "late" at the file's end
    QTest::addColumn<bool>("truncated");
    const qsizetype MiB = 1024 * 1024;
    QTest::newRow("exactly 1 MiB") << FilledTo(MiB, "late=2\n") << true << false;
    QTest::newRow("1 MiB without the last line end") << FilledTo(MiB, "late=2") << true << false;
    // The byte past the bound is the last line end: everything before it is read.
    QTest::newRow("one byte more, a line end") << FilledTo(MiB, "late=2\n") + '\n' << true << true;
    // The last line crosses the bound after "late=23": it is dropped whole, not read cut short.
    QTest::newRow("the last line crosses the bound") << FilledTo(MiB - 7, "") + "late=23456\n" << false << true;
    QTest::newRow("far beyond") << FilledTo(4 * MiB, "late=2\n") << false << true;
}

void TestIniFile::oversizedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, lateFound);
    QFETCH(bool, truncated);
    const IniDocument doc = IniDocument::parse(content);
    QCOMPARE(doc.truncated(), truncated);
    QCOMPARE(doc.value(QStringLiteral("A"), QStringLiteral("late")).has_value(), lateFound);
    if (lateFound)
        QCOMPARE(*doc.value(QStringLiteral("A"), QStringLiteral("late")), QStringLiteral("2"));
}

// What the document does not change it gives back byte for byte, whatever it is.
void TestIniFile::unchangedWhenNothingIsSet_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ordinary") << QByteArray("; comment\n[A]\nk=v\n\n[B]\nx = 1 \n");
    QTest::newRow("no last line end") << QByteArray("[A]\nk=v");
    QTest::newRow("mixed line ends") << QByteArray("[A]\r\nk=v\nx=1\r\n\r\n");
    QTest::newRow("a lone carriage return") << QByteArray("[A]\rk=v\n");
    QTest::newRow("UTF-8 byte-order mark") << Bom + "[A]\nk=v\n";
    QTest::newRow("bytes that are not UTF-8") << QByteArray("[A]\nk=\xFF\xFE\x80\n\xC0\n");
    QTest::newRow("blank lines only") << QByteArray("\n\n  \n");
    QTest::newRow("tabs and trailing blanks") << QByteArray("[A]  \t\n\tk\t=\tv  \n");
    QTest::newRow("UTF-16 with its mark") << Utf16(QStringLiteral("[A]\r\nk=Ž\r\n"), true, true);
    QTest::newRow("UTF-16 big-endian without a mark") << Utf16(QStringLiteral("[A]\r\nk=v\r\n"), false, false);
}

void TestIniFile::unchangedWhenNothingIsSet()
{
    QFETCH(QByteArray, content);
    QCOMPARE(IniDocument::parse(content).serialize(), content);
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("replaced in place") << QByteArray("; c\n[A]\nk=1\nx=2\n") << "A" << "k" << "3"
                                       << QByteArray("; c\n[A]\nk=3\nx=2\n") << "3";
    QTest::newRow("replaced, blanks around the old line gone")
        << QByteArray("[A]\n  k = 1  \n") << "A" << "k" << "3" << QByteArray("[A]\nk=3\n") << "3";
    QTest::newRow("replaced in Windows line ends")
        << QByteArray("[A]\r\nk=1\r\nx=2\r\n") << "A" << "k" << "3" << QByteArray("[A]\r\nk=3\r\nx=2\r\n") << "3";
    QTest::newRow("replaced, the name as now given")
        << QByteArray("[a]\nKey=1\n") << "A" << "key" << "3" << QByteArray("[a]\nkey=3\n") << "3";
    QTest::newRow("the first of two equal keys")
        << QByteArray("[A]\nk=1\nk=2\n") << "A" << "k" << "3" << QByteArray("[A]\nk=3\nk=2\n") << "3";
    QTest::newRow("the first of two equal sections")
        << QByteArray("[A]\nk=1\n[A]\nk=2\n") << "A" << "k" << "3" << QByteArray("[A]\nk=3\n[A]\nk=2\n") << "3";
    QTest::newRow("the last line, which had no line end")
        << QByteArray("[A]\nk=1") << "A" << "k" << "3" << QByteArray("[A]\nk=3\n") << "3";
    QTest::newRow("added after the section's last key")
        << QByteArray("[A]\nk=1\n\n; about B\n[B]\nx=1\n") << "A" << "n" << "2"
        << QByteArray("[A]\nk=1\nn=2\n\n; about B\n[B]\nx=1\n") << "2";
    QTest::newRow("added to an empty section") << QByteArray("[A]\n[B]\nx=1\n") << "A" << "n" << "2"
                                               << QByteArray("[A]\nn=2\n[B]\nx=1\n") << "2";
    QTest::newRow("added in Windows line ends")
        << QByteArray("[A]\r\nk=1\r\n") << "A" << "n" << "2" << QByteArray("[A]\r\nk=1\r\nn=2\r\n") << "2";
    QTest::newRow("added after a last line without a line end")
        << QByteArray("[A]\nk=1") << "A" << "n" << "2" << QByteArray("[A]\nk=1\nn=2\n") << "2";
    QTest::newRow("a new section at the end, after a blank line")
        << QByteArray("[A]\nk=1\n") << "B" << "n" << "2" << QByteArray("[A]\nk=1\n\n[B]\nn=2\n") << "2";
    QTest::newRow("a new section after a file that ends blank")
        << QByteArray("[A]\nk=1\n\n") << "B" << "n" << "2" << QByteArray("[A]\nk=1\n\n[B]\nn=2\n") << "2";
    QTest::newRow("a new section in Windows line ends")
        << QByteArray("[A]\r\nk=1") << "B" << "n" << "2" << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nn=2\r\n") << "2";
    QTest::newRow("a key outside any section stays")
        << QByteArray("k=1\n") << "A" << "k" << "2" << QByteArray("k=1\n\n[A]\nk=2\n") << "2";
    QTest::newRow("UTF-8 mark kept") << Bom + "[A]\nk=1\n" << "A" << "k" << "2" << Bom + "[A]\nk=2\n" << "2";
    QTest::newRow("UTF-8 value") << QByteArray("[A]\n") << "A" << "k" << QStringLiteral("Žár")
                                 << QByteArray("[A]\nk=\xC5\xBD\xC3\xA1r\n") << QStringLiteral("Žár");
    QTest::newRow("empty value") << QByteArray("[A]\nk=1\n") << "A" << "k" << "" << QByteArray("[A]\nk=\n")
                                 << "";
    // Values that would not read back as written are quoted.
    QTest::newRow("blanks at the ends quoted")
        << QByteArray("[A]\n") << "A" << "k" << " v " << QByteArray("[A]\nk=\" v \"\n") << " v ";
    QTest::newRow("a trailing blank quoted")
        << QByteArray("[A]\n") << "A" << "k" << "v " << QByteArray("[A]\nk=\"v \"\n") << "v ";
    QTest::newRow("enclosing quotes quoted")
        << QByteArray("[A]\n") << "A" << "k" << "\"v\"" << QByteArray("[A]\nk=\"\"v\"\"\n") << "\"v\"";
    QTest::newRow("inner quotes as they are")
        << QByteArray("[A]\n") << "A" << "k" << "a\"b" << QByteArray("[A]\nk=a\"b\n") << "a\"b";
    QTest::newRow("a lone quote as it is")
        << QByteArray("[A]\n") << "A" << "k" << "\"" << QByteArray("[A]\nk=\"\n") << "\"";
    // One key, one line.
    QTest::newRow("line breaks become blanks")
        << QByteArray("[A]\nx=1\n") << "A" << "k" << "a\nb\r\nc" << QByteArray("[A]\nx=1\nk=a b  c\n")
        << "a b  c";
    QTest::newRow("a line break at the end becomes a quoted blank")
        << QByteArray("[A]\n") << "A" << "k" << "a\n" << QByteArray("[A]\nk=\"a \"\n") << "a ";
    QTest::newRow("NUL becomes a blank") << QByteArray("[A]\n") << "A" << "k" << QString::fromUtf16(u"a\0b", 3)
                                         << QByteArray("[A]\nk=a b\n") << "a b";
    QTest::newRow("UTF-16 with its mark stays UTF-16")
        << Utf16(QStringLiteral("[A]\r\nk=1\r\n"), true, true) << "A" << "k" << QStringLiteral("Ž")
        << Utf16(QStringLiteral("[A]\r\nk=Ž\r\n"), true, true) << QStringLiteral("Ž");
    QTest::newRow("UTF-16 without a mark gets none")
        << Utf16(QStringLiteral("[A]\r\nk=1\r\n"), false, false) << "A" << "n" << "2"
        << Utf16(QStringLiteral("[A]\r\nk=1\r\nn=2\r\n"), false, false) << "2";
}

void TestIniFile::write()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    QFETCH(QString, readBack);
    IniDocument doc = IniDocument::parse(content);
    QVERIFY(doc.setValue(section, key, value));
    QCOMPARE(doc.serialize(), expected);
    QCOMPARE(doc.value(section, key), std::optional<QString>(readBack));
    // The file written reads the same.
    QCOMPARE(IniDocument::parse(doc.serialize()).value(section, key), std::optional<QString>(readBack));
}

// A new file takes the system's line end.
void TestIniFile::newDocument()
{
    IniDocument doc = IniDocument::parse(QByteArray());
    QVERIFY(doc.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    QVERIFY(doc.setValue(QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("2")));
#ifdef Q_OS_WIN
    QCOMPARE(doc.serialize(), QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nn=2\r\n"));
#else
    QCOMPARE(doc.serialize(), QByteArray("[A]\nk=1\n\n[B]\nn=2\n"));
#endif
}

void TestIniFile::unwritableNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("written");
    QTest::newRow("ordinary") << "Okno" << "Left" << true;
    QTest::newRow("inner blank") << "Moje okno" << "levý okraj" << true;
    QTest::newRow("empty section") << "" << "k" << false;
    QTest::newRow("empty key") << "A" << "" << false;
    QTest::newRow("blank at the end") << "A " << "k" << false;
    QTest::newRow("blank at the start") << "A" << " k" << false;
    QTest::newRow("equals sign") << "A" << "k=1" << false;
    QTest::newRow("opening bracket") << "[A" << "k" << false;
    QTest::newRow("closing bracket") << "A]" << "k" << false;
    QTest::newRow("semicolon") << "A" << ";k" << false;
    QTest::newRow("hash") << "A" << "k#" << false;
    QTest::newRow("quote") << "A" << "\"k\"" << false;
    QTest::newRow("line break") << "A\nB" << "k" << false;
    QTest::newRow("tab") << "A" << "k\tl" << false;
}

void TestIniFile::unwritableNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, written);
    const QByteArray content("[A]\nk=1\n");
    IniDocument doc = IniDocument::parse(content);
    QCOMPARE(doc.setValue(section, key, QStringLiteral("2")), written);
    QCOMPARE(doc.serialize() == content, !written);
}

void TestIniFile::removeSection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("with its keys, comments and blank lines")
        << QByteArray("; top\n[A]\nk=1\n; about k\n\n[B]\nx=1\n") << "A" << true << QByteArray("; top\n[B]\nx=1\n");
    QTest::newRow("the last section") << QByteArray("[A]\nk=1\n\n[B]\nx=1") << "B" << true
                                      << QByteArray("[A]\nk=1\n\n");
    QTest::newRow("every section of the name")
        << QByteArray("[A]\nk=1\n[B]\nx=1\n[a]\nk=2\n") << "A" << true << QByteArray("[B]\nx=1\n");
    QTest::newRow("an empty section") << QByteArray("[A]\n[B]\nx=1\n") << "A" << true << QByteArray("[B]\nx=1\n");
    QTest::newRow("keys outside any section stay")
        << QByteArray("k=0\n[A]\nk=1\n") << "A" << true << QByteArray("k=0\n");
    QTest::newRow("Windows line ends") << QByteArray("[A]\r\nk=1\r\n[B]\r\nx=1\r\n") << "B" << true
                                       << QByteArray("[A]\r\nk=1\r\n");
    QTest::newRow("missing") << QByteArray("[A]\nk=1\n") << "B" << false << QByteArray("[A]\nk=1\n");
}

void TestIniFile::removeSection()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(bool, removed);
    QFETCH(QByteArray, expected);
    IniDocument doc = IniDocument::parse(content);
    QCOMPARE(doc.removeSection(section), removed);
    QCOMPARE(doc.serialize(), expected);
    QVERIFY(!doc.value(section, QStringLiteral("k")).has_value());
}

VETRNIK_TEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
