/*
 * Splits the text into lines, each tagged as section, key or other and kept with its own line end,
 * so that joining them gives the text back. Lookups walk this list: first to the section header,
 * then through the keys up to the next header. Edits replace, insert or remove entries of the same
 * list, so there is no index to keep in step. UTF-16 input is converted on the way in and back on
 * the way out; everything between works on UTF-8 bytes.
 */
#include "core/inifile.h"

#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const QByteArray kBom("\xEF\xBB\xBF");

// On a QByteArray this folds ASCII letters only: "Main" equals "MAIN", but an accented letter must
// match in its exact case.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Removes one pair of double quotes around the whole value, as Windows profile files do.
QByteArray unquoted(const QByteArray& value)
{
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}
} // namespace

std::atomic<int> IniDocument::s_parses{0};

namespace {
// UTF-16 without a byte-order mark: mostly ASCII text, so every other byte is zero. True for
// little-endian (zeros at odd offsets), false for big-endian; nullopt when it is not such text.
std::optional<bool> unmarkedUtf16(const QByteArray& text)
{
    // Looks at no more than the first 4096 bytes, rounded down to whole pairs.
    const qsizetype n = qMin<qsizetype>(text.size(), 4096) & ~qsizetype(1);
    if (n < 4)
        return std::nullopt;
    qsizetype zerosEven = 0, zerosOdd = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        zerosEven += text.at(i) == '\0';
        zerosOdd += text.at(i + 1) == '\0';
    }
    const qsizetype pairs = n / 2;
    // Out of 100 pairs, at least 51 must have a zero at the odd offset and at most 4 at the even
    // one. Below 20 pairs, a single zero on the wrong side rules the guess out.
    if (zerosOdd * 2 > pairs && zerosEven * 20 < pairs)
        return true;
    if (zerosEven * 2 > pairs && zerosOdd * 20 < pairs)
        return false;
    return std::nullopt;
}
} // namespace

IniDocument IniDocument::parse(const QByteArray& content)
{
    IniDocument doc;
    QByteArray text = content;
    if (text.size() > MaxBytes) {
        doc.m_truncated = true;
        text.truncate(MaxBytes);
        // The partial last line is dropped so that a cut value is not taken for a whole one.
        // Without a line end in the kept bytes nothing remains.
        const qsizetype lastEnd = text.lastIndexOf('\n');
        text.truncate(lastEnd < 0 ? 0 : lastEnd + 1);
    }
    if (text.startsWith(kBom)) {
        doc.m_bom = true;
        text.remove(0, kBom.size());
    } else if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        // UTF-16 text: read and edited as UTF-8, written back as UTF-16 with its mark.
        const bool little = text.startsWith("\xFF\xFE");
        doc.m_encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        QStringDecoder decode(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = QString(decode(QByteArrayView(text).sliced(2))).toUtf8();
    } else if (const std::optional<bool> little = unmarkedUtf16(text)) {
        // UTF-16 without a mark (some programs write it so): recognised by its zero bytes, which
        // UTF-8 text never has, and written back the same way, without a mark.
        doc.m_encoding = *little ? Encoding::Utf16LE : Encoding::Utf16BE;
        doc.m_utf16Mark = false;
        QStringDecoder decode(*little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = QString(decode(QByteArrayView(text))).toUtf8();
    }
    ++s_parses;
#ifdef Q_OS_WIN
    doc.m_lineEnd = "\r\n";
#endif
    // New lines follow the first line end found; a text without one keeps the default set before.
    // The test for firstEnd > 0 avoids looking before the start when the text begins with a line
    // end.
    const qsizetype firstEnd = text.indexOf('\n');
    if (firstEnd >= 0)
        doc.m_lineEnd = firstEnd > 0 && text.at(firstEnd - 1) == '\r' ? QByteArray("\r\n") : QByteArray("\n");

    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        Line line;
        line.text = text.mid(start, end - start);
        if (end < text.size()) {
            line.end = "\n";
            // A carriage return belongs to the line end only when a line feed follows; one at the
            // very end of the text stays in the line.
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.end = "\r\n";
            }
        }
        const QByteArray trimmed = line.text.trimmed();
        if (trimmed.startsWith('[')) {
            // "[ Main ] x" gives the name "Main"; a header without "]" takes the rest of the line
            // as its name.
            const qsizetype close = trimmed.indexOf(']');
            line.kind = Kind::Section;
            line.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
        } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#')) {
            const qsizetype eq = trimmed.indexOf('=');
            // A line that starts with "=" has no name, so it stays Other and is merely kept.
            if (eq > 0) {
                line.kind = Kind::Key;
                line.name = trimmed.left(eq).trimmed();
            }
        }
        doc.m_lines.append(line);
        // For a last line without a line end this steps past the size and ends the loop.
        start = end + 1;
    }
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    if (m_bom)
        out += kBom;
    for (const Line& line : m_lines)
        out += line.text + line.end;
    if (m_encoding == Encoding::Utf8)
        return out;
    const bool little = m_encoding == Encoding::Utf16LE;
    // The encoder writes no byte-order mark by default, so the mark is put in front by hand.
    QStringEncoder encode(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    const QByteArray mark = !m_utf16Mark ? QByteArray() : little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    return mark + QByteArray(encode(QString::fromUtf8(out)));
}

int IniDocument::findSection(const QByteArray& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).kind == Kind::Section && sameName(m_lines.at(i).name, section))
            return int(i);
    }
    return -1;
}

int IniDocument::findKey(int sectionLine, const QByteArray& key) const
{
    // Stopping at the next header keeps a key of the same name in a later section from being
    // returned.
    for (qsizetype i = sectionLine + 1; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Section)
            break;
        if (line.kind == Kind::Key && sameName(line.name, key))
            return int(i);
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const int s = findSection(section.toUtf8().trimmed());
    if (s < 0)
        return std::nullopt;
    const int k = findKey(s, key.toUtf8().trimmed());
    if (k < 0)
        return std::nullopt;
    const QByteArray& text = m_lines.at(k).text;
    // Only the first "=" separates, so "a=b=c" reads as "b=c". Blanks are trimmed before the
    // quotes go, which is why blanks inside quotes survive.
    const QByteArray raw = text.mid(text.indexOf('=') + 1).trimmed();
    return QString::fromUtf8(unquoted(raw));
}

QString IniDocument::storableValue(const QString& value)
{
    QString v = value;
    for (QChar& c : v) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
            c = QLatin1Char(' ');
    }
    return v;
}

// Refuses names that would not read back the same: "=" would end a key name early, "]" a section
// name, and a leading ";" or "#" would turn the key line into a comment. These characters are
// refused anywhere in the name.
bool IniDocument::isWritableName(const QString& name)
{
    if (name.isEmpty() || name.trimmed() != name)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char(';') || c == QLatin1Char('#') || c == QLatin1Char('"') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!isWritableName(section) || !isWritableName(key))
        return false;
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    QByteArray stored = storableValue(value).toUtf8();
    // Reading trims blanks and drops one pair of enclosing quotes: quote what would lose either.
    const QByteArray trimmed = stored.trimmed();
    // A value that is itself quoted gets a second pair, of which reading removes just the outer
    // one. An empty value is written as "key=" without quotes.
    if (trimmed != stored || (stored.size() >= 2 && stored.startsWith('"') && stored.endsWith('"')))
        stored = '"' + stored + '"';
    Line line;
    line.kind = Kind::Key;
    line.name = keyName;
    line.text = keyName + '=' + stored;
    line.end = m_lineEnd;
    // A last line without a line end gets one before anything is added after it.
    if (!m_lines.isEmpty() && m_lines.constLast().end.isEmpty())
        m_lines.last().end = m_lineEnd;

    int s = findSection(sectionName);
    if (s < 0) {
        // No blank line is added to an empty document or after a line that is already blank.
        if (!m_lines.isEmpty() && !m_lines.constLast().text.trimmed().isEmpty()) {
            Line blank; // a blank line between sections
            blank.end = m_lineEnd;
            m_lines.append(blank);
        }
        Line header;
        header.kind = Kind::Section;
        header.name = sectionName;
        header.text = '[' + sectionName + ']';
        header.end = m_lineEnd;
        m_lines.append(header);
        m_lines.append(line);
        return true;
    }
    const int k = findKey(s, keyName);
    if (k >= 0) {
        line.end = m_lines.at(k).end; // the line keeps its place and its line end
        if (line.end.isEmpty() && k + 1 < m_lines.size())
            line.end = m_lineEnd;
        m_lines[k] = line;
        return true;
    }
    // After the section's last key (or its header), before any blank lines and comments that
    // separate it from the next section.
    int insertAfter = s;
    // With the header at 3, keys at 4 and 6 and a blank line at 7, the new line goes in at 7 and
    // the blank one moves to 8.
    for (qsizetype i = s + 1; i < m_lines.size() && m_lines.at(i).kind != Kind::Section; ++i) {
        if (m_lines.at(i).kind == Kind::Key)
            insertAfter = int(i);
    }
    m_lines.insert(insertAfter + 1, line);
    return true;
}

bool IniDocument::removeSection(const QString& section)
{
    const QByteArray name = section.toUtf8().trimmed();
    bool removed = false;
    // The search starts again after each removal because the line indexes have shifted. Removing
    // only the first match would let value() find the next section of that name.
    for (int s = findSection(name); s >= 0; s = findSection(name)) {
        qsizetype end = s + 1;
        while (end < m_lines.size() && m_lines.at(end).kind != Kind::Section)
            ++end;
        m_lines.remove(s, end - s);
        removed = true;
    }
    return removed;
}
