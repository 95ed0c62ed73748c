#pragma once
// The settings file as text: an INI document that keeps every line it does not change. Reading
// tolerates what people and other programs put into such files (a UTF-8 byte-order mark, a UTF-16
// file with its byte-order mark as Windows editors save "Unicode" text or without one, "#" and ";"
// comments, lines without "=", Windows line ends, quoted values); writing replaces only the line of
// the key that changes, so comments, blank lines and the order of sections and keys stay as they
// were. Section and key names compare without regard to letter case, as in Windows profile files;
// the first of two equal sections or keys counts.
#include <QByteArray>
#include <atomic>
#include <QList>
#include <QString>
#include <optional>

class IniDocument
{
  public:
    // Bytes beyond this are never read: a settings file has a few dozen short lines.
    static constexpr qsizetype MaxBytes = 1024 * 1024;

    // Reads as much of content as makes sense; lines it does not understand are kept as they are,
    // so serialize() gives content back unchanged (a UTF-16 file: unchanged where it was valid). Content
    // longer than MaxBytes is cut at the last line end before it (see truncated()).
    static IniDocument parse(const QByteArray& content);
    QByteArray serialize() const;

    // The value of key in section: surrounding blanks dropped, one pair of enclosing double quotes
    // removed, decoded as UTF-8. None when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets key in section to value, keeping every other line. Line breaks and NUL characters in
    // value become spaces (one key, one line); a value that would not read back as written (blanks
    // at its ends, enclosing quotes) is written in quotes. A new key goes after the section's last
    // key, a new section at the end. False (nothing changed) for a section or key name that cannot
    // be written on one line as a name.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Removes every section of that name with its lines up to the next section header: its keys and
    // the comments and blank lines among them. True when there was one.
    bool removeSection(const QString& section);

    // True when parse() dropped content beyond MaxBytes.
    bool truncated() const { return m_truncated; }

    // What value() gives after setValue(value): value with its line breaks and NULs made spaces.
    static QString storableValue(const QString& value);
    static bool isWritableName(const QString& name);

    // How many documents parse() has read in this process (tests see that reads are cached).
    static int parses() { return s_parses.load(); }

  private:
    enum class Kind { Other, Section, Key };
    struct Line
    {
        QByteArray text; // without its line end
        QByteArray end;  // its own line end: "\n", "\r\n", or none for a last line without one
        Kind kind = Kind::Other;
        QByteArray name; // section or key name, trimmed
    };
    int findSection(const QByteArray& section) const;
    int findKey(int sectionLine, const QByteArray& key) const;

    QList<Line> m_lines;
    enum class Encoding { Utf8, Utf16LE, Utf16BE };
    Encoding m_encoding = Encoding::Utf8;
    bool m_bom = false;
    bool m_utf16Mark = true; // a UTF-16 document is written back with its byte-order mark
    bool m_truncated = false;
    QByteArray m_lineEnd = "\n"; // for new lines: the file's first line end
    static std::atomic<int> s_parses;
};
