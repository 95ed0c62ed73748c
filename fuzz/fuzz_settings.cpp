// libFuzzer target: the settings file as it is read from disk, and the writes the widget makes into
// it. The first byte picks a key, the next byte the length of the value written; the rest is the file.
#include "core/inifile.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
struct Key
{
    const char* section;
    const char* key;
};
constexpr std::array<Key, 8> kKeys = {{{"nastaveni", "mesto"},
                                       {"nastaveni", "ontop"},
                                       {"vystraha", "cislo"},
                                       {"pozice", "x"},
                                       {"poziceR", "Left"},
                                       {"poziceG", "h"},
                                       {"servery", "data"},
                                       {"servery", "certifikaty"}}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const Key& target = kKeys[data[0] % kKeys.size()];
    const size_t valueLength = qMin<size_t>(data[1], size - 2);
    const QByteArray valueBytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(valueLength));
    const QByteArray file(reinterpret_cast<const char*>(data + 2 + valueLength),
                          static_cast<qsizetype>(size - 2 - valueLength));

    IniDocument doc = IniDocument::parse(file);
    // Reading keeps everything: what is not changed comes back byte for byte (UTF-16 text comes back
    // re-encoded, so only where it was valid).
    const bool utf16 = file.startsWith("\xFF\xFE") || file.startsWith("\xFE\xFF");
    if (!doc.truncated() && !utf16 && doc.serialize() != file)
        std::abort();
    std::array<std::optional<QString>, kKeys.size()> before;
    for (size_t i = 0; i < kKeys.size(); ++i)
        before[i] = doc.value(QString::fromLatin1(kKeys[i].section), QString::fromLatin1(kKeys[i].key));

    const QString value = QString::fromUtf8(valueBytes);
    const QString section = QString::fromLatin1(target.section);
    const QString key = QString::fromLatin1(target.key);
    if (!doc.setValue(section, key, value))
        std::abort();
    // The value reads back as written (line breaks made blanks), also after a save and a new read,
    // and no other key changed.
    const QString expected = IniDocument::storableValue(value);
    const IniDocument reread = IniDocument::parse(doc.serialize());
    const IniDocument& changed = doc;
    for (const IniDocument* d : {&changed, &reread}) {
        if (d->value(section, key) != expected)
            std::abort();
        for (size_t i = 0; i < kKeys.size(); ++i) {
            if (&kKeys[i] == &target)
                continue;
            const auto now =
                d->value(QString::fromLatin1(kKeys[i].section), QString::fromLatin1(kKeys[i].key));
            if (now != before[i])
                std::abort();
        }
    }
    return 0;
}
