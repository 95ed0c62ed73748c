/*
 * Builds a complete CAP warning bulletin in memory, whose content depends only on the time and the
 * variant name passed in. MakeStandinBulletin cuts the time to the hour and picks a list of
 * BlockSpec values, made by HazardBlock, NoWarningBlock or OutlookBlock and then adjusted for the
 * case wanted. Render turns that list into XML through a Writer, giving one <info> element for
 * each language a block asks for. Regions, districts and hazards are referred to by their index in
 * the constant tables, so the order of those tables is part of the data.
 */
#include "bulletin.h"

#include <QList>
#include <QStringList>

// The generated bulletin is laid out as ČHMÚ lays out its own: UTF-8, LF line ends, the CAP 1.2
// namespace, two-space indentation, one element per line, <info> blocks in Czech/English pairs with
// the Czech area names and texts in the English blocks too.
//
// <sent> is `now` cut to the full hour, so repeated requests within an hour give the same issue time
// (a new bulletin appears at most once an hour). Onsets and expiries are whole hours around it.
//
// Variants (each a small bulletin, for tests; the region is "Jihočeský"):
//   ""              realistic, about 1 MB, 60+ blocks: every hazard, "Žádná výstraha" (Minor, mostly
//                   without <expires>) for every region, an outlook, and for the region: high
//                   temperatures (Moderate), severe thunderstorms (Severe), fire danger (Moderate, no
//                   expiry), persistent rain (Extreme), strong wind that is already over, the outlook
//   "none"          warnings for other regions only; the region appears only in "Žádná výstraha"
//   "english-only"  the region's warning stands only in an English block
//   "minor"         a warning for the region with severity Minor
//   "unknown"       a warning for the region with severity Unknown and no class word
//   "no-expires"    a warning for the region without <expires>
//   "expired"       a warning for the region that expired an hour before the issue time
//   "future"        a warning for the region that starts a day after the issue time
//   "two-areas"     one warning block with two area lines naming the region
//   "two-classes"   one warning whose event names high temperatures and fire danger
//   "outlook"       an outlook block ("Výhled …", Unknown) for the region
// An unknown variant name gives the realistic bulletin.

namespace {

// One row of the region table. Unused district slots are null and end the list early; a region
// with all 12 districts, such as Středočeský kraj, has no null at the end, so a loop over them
// must also stop at 12.
struct Region
{
    const char16_t* name;
    const char16_t* districts[12];
    int firstCode; // first ORP-like code of the region
};

const Region kRegions[] = {
    {u"Hlavní město Praha", {u"Praha"}, 1000},
    {u"Středočeský kraj",
     {u"Benešov", u"Beroun", u"Kladno", u"Kolín", u"Kutná Hora", u"Mělník", u"Mladá Boleslav", u"Nymburk",
      u"Praha-východ", u"Praha-západ", u"Příbram", u"Rakovník"},
     2101},
    {u"Jihočeský kraj",
     {u"České Budějovice", u"Český Krumlov", u"Jindřichův Hradec", u"Písek", u"Prachatice", u"Strakonice",
      u"Tábor"},
     3101},
    {u"Plzeňský kraj",
     {u"Domažlice", u"Klatovy", u"Plzeň-jih", u"Plzeň-město", u"Plzeň-sever", u"Rokycany", u"Tachov"},
     3201},
    {u"Karlovarský kraj", {u"Cheb", u"Karlovy Vary", u"Sokolov"}, 4101},
    {u"Ústecký kraj",
     {u"Děčín", u"Chomutov", u"Litoměřice", u"Louny", u"Most", u"Teplice", u"Ústí nad Labem"},
     4201},
    {u"Liberecký kraj", {u"Česká Lípa", u"Jablonec nad Nisou", u"Liberec", u"Semily"}, 5101},
    {u"Královéhradecký kraj",
     {u"Hradec Králové", u"Jičín", u"Náchod", u"Rychnov nad Kněžnou", u"Trutnov"},
     5201},
    {u"Pardubický kraj", {u"Chrudim", u"Pardubice", u"Svitavy", u"Ústí nad Orlicí"}, 5301},
    {u"Kraj Vysočina", {u"Havlíčkův Brod", u"Jihlava", u"Pelhřimov", u"Třebíč", u"Žďár nad Sázavou"}, 6101},
    {u"Jihomoravský kraj",
     {u"Blansko", u"Brno-město", u"Brno-venkov", u"Břeclav", u"Hodonín", u"Vyškov", u"Znojmo"},
     6201},
    {u"Olomoucký kraj", {u"Jeseník", u"Olomouc", u"Prostějov", u"Přerov", u"Šumperk"}, 7101},
    {u"Zlínský kraj", {u"Kroměříž", u"Uherské Hradiště", u"Vsetín", u"Zlín"}, 7201},
    {u"Moravskoslezský kraj",
     {u"Bruntál", u"Frýdek-Místek", u"Karviná", u"Nový Jičín", u"Opava", u"Ostrava-město"},
     8101},
};
constexpr int kRegionCount = int(sizeof(kRegions) / sizeof(kRegions[0]));
// Index of Jihočeský kraj in kRegions. The block lists further down give other regions as bare
// numbers (3 is Plzeňský kraj, 10 is Jihomoravský kraj), so inserting or reordering rows changes
// which areas they name.
constexpr int kSouthBohemia = 2;

// The texts of one kind of warning. There is a name in both languages but a description and
// instruction in Czech alone, since the English blocks carry the Czech texts.
struct Hazard
{
    const char16_t* cs;
    const char16_t* en;
    const char* code;
    const char16_t* descriptionCs;
    const char16_t* instructionCs;
};

const Hazard kHazards[] = {
    {u"Vysoké teploty", u"High temperatures", "HT",
     u"Očekávají se maximální teploty vzduchu nad 31 °C, v nižších polohách i kolem 34 °C. Noční "
     u"teploty neklesnou pod 20 °C.",
     u"Omezte pobyt na přímém slunci a fyzickou námahu, dodržujte pitný režim. Dbejte na osoby "
     u"starší a nemocné a nenechávejte děti a zvířata v zaparkovaných vozidlech."},
    {u"Silné bouřky", u"Severe thunderstorms", "TS",
     u"Očekávají se silné bouřky doprovázené nárazy větru kolem 25 m/s (90 km/h), úhrny srážek kolem "
     u"30 mm a kroupami.",
     u"Upozornění na možné riziko poškození stromů, střech a vozidel. Vyhněte se pobytu v blízkosti "
     u"stromů a vodních toků, zajistěte volně uložené předměty."},
    {u"Velmi silné bouřky s přívalovými srážkami", u"Very severe thunderstorms with torrential rain", "TS3",
     u"Očekávají se velmi silné bouřky s přívalovými srážkami s úhrny nad 50 mm za krátkou dobu, "
     u"nárazy větru nad 30 m/s a krupobitím.",
     u"Nevstupujte do zaplavených míst, nevjíždějte do zatopených podjezdů. Sledujte vývoj situace a "
     u"pokyny správních úřadů."},
    {u"Velmi silný déšť", u"Very heavy rain", "RA",
     u"Očekává se trvalý déšť s úhrny 60 až 90 mm za 24 hodin, na návětrných svazích hor až 120 mm.",
     u"Sledujte vývoj hladin vodních toků, připravte se na možné rozlití menších toků."},
    {u"Trvalý déšť", u"Persistent rain", "RA2",
     u"Očekávají se vydatné srážky s úhrny 40 až 60 mm za 24 hodin.",
     u"Dbejte zvýšené opatrnosti v blízkosti vodních toků."},
    {u"Vysoké nebezpečí požáru", u"High fire danger", "FW",
     u"Vlivem dlouhotrvajícího sucha a vysokých teplot je zvýšené nebezpečí vzniku a šíření požárů "
     u"v přírodě.",
     u"Nerozdělávejte oheň v přírodě, neodhazujte nedopalky a dodržujte zákazy vydané obcemi a "
     u"kraji."},
    {u"Silný vítr", u"Strong wind", "WI",
     u"Očekávají se nárazy západního větru 20 až 25 m/s (70 až 90 km/h), na horách kolem 30 m/s.",
     u"Zajistěte volně uložené předměty, buďte opatrní v lesích a v blízkosti stromů."},
    {u"Sněžení", u"Snowfall", "SN",
     u"Očekává se sněžení s přírůstkem nového sněhu 10 až 15 cm, na horách až 25 cm.",
     u"Přizpůsobte jízdu stavu vozovek, počítejte se zdržením v dopravě."},
    {u"Náledí", u"Glaze ice", "GL",
     u"Očekává se mrznoucí déšť a tvorba ledovky na vozovkách, chodnících a vedení.",
     u"Omezte cesty, chůzi i jízdu přizpůsobte kluzkému povrchu."},
    {u"Silný mráz", u"Severe frost", "FR",
     u"Očekávají se minimální teploty vzduchu pod −18 °C, v údolích a kotlinách až −22 °C.",
     u"Chraňte se před prochladnutím, dbejte na osoby bez přístřeší."},
    {u"Povodňová bdělost", u"Flood watch", "FL",
     u"Vlivem srážek lze očekávat vzestupy hladin vodních toků k prvnímu stupni povodňové aktivity.",
     u"Sledujte informace povodňových orgánů a zprávy o vývoji hladin."},
};
// These values index kHazards, so both lists must keep the same order: Fire is 5, and kHazards[5]
// is the fire danger row. A hazard inserted into one has to go to the same place in the other, or
// blocks silently get another hazard's texts.
enum HazardIndex {
    HighTemp,
    Storms,
    SevereStorms,
    HeavyRain,
    PersistentRain,
    Fire,
    Wind,
    Snow,
    Glaze,
    Frost,
    Flood
};

// Writes the local time with a numeric UTC offset, the form CAP asks for. The sign is taken
// separately and the offset made positive first, so the divisions give plain hours and minutes:
// 7200 s is 120 minutes and gives "+02:00", -12600 s is 210 minutes and gives "-03:30". UTC comes
// out as "+00:00".
QString CapTime(const QDateTime& t)
{
    const int offset = t.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return t.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + QLatin1Char(offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// One area: a region, optionally only some of its districts.
struct AreaSpec
{
    int region;
    QList<int> districts; // empty = the whole region
};

// Everything needed to write one warning in both languages. The pair shares its times, severity
// and areas; a case where the two languages differ needs two specs, each with one language
// switched off. The defaults for urgency and certainty suit an ordinary hazard warning.
struct BlockSpec
{
    QString eventCs, eventEn, code;
    QString severity; // CAP severity
    QString urgency = QStringLiteral("Expected");
    QString certainty = QStringLiteral("Likely");
    QDateTime onset;
    QDateTime expires; // invalid = no <expires>
    QString descriptionCs, instructionCs;
    QList<AreaSpec> areas;
    bool czech = true;   // write the Czech block of the pair
    bool english = true; // write the English block of the pair
    int geocodesPerDistrict = 1;
};

// Collects the document as text. line() writes its argument as it is and is meant for markup,
// while element() escapes the value, so text content should go through element().
class Writer
{
  public:
    void line(int depth, const QString& text) { out += QString(depth * 2, QLatin1Char(' ')) + text + u'\n'; }
    void element(int depth, const char* name, const QString& value)
    {
        const QString n = QString::fromLatin1(name);
        line(depth, u'<' + n + u'>' + Escape(value) + QStringLiteral("</") + n + u'>');
    }
    static QString Escape(const QString& s)
    {
        QString e = s;
        // The ampersand must be replaced first. Done last, it would also change the entities just
        // inserted, turning "<" into "&amp;lt;".
        e.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        e.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        e.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        return e;
    }
    QString out;
};

// Resolves the "empty means the whole region" rule in one place, so that the area description and
// the geocodes list the same districts.
QList<int> DistrictsOf(const AreaSpec& a)
{
    if (!a.districts.isEmpty())
        return a.districts;
    QList<int> all;
    for (int i = 0; i < 12 && kRegions[a.region].districts[i]; ++i)
        all << i;
    return all;
}

// Gives the region's name followed by its districts in brackets, for example "Plzeňský kraj
// (Domažlice, Klatovy)" for region 3 with districts 0 and 1. A whole region is written with all
// its districts spelled out.
QString AreaDesc(const AreaSpec& a)
{
    const Region& r = kRegions[a.region];
    QStringList names;
    for (int i : DistrictsOf(a))
        names << QString::fromUtf16(r.districts[i]);
    return QString::fromUtf16(r.name) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
}

// Writes an area's description, then the CISORP codes of its districts, then a single EMMA_ID for
// the region.
void WriteArea(Writer& w, const AreaSpec& a, int geocodesPerDistrict)
{
    const Region& r = kRegions[a.region];
    w.line(2, QStringLiteral("<area>"));
    w.element(3, "areaDesc", AreaDesc(a));
    for (int d : DistrictsOf(a)) {
        for (int k = 0; k < geocodesPerDistrict; ++k) {
            w.line(3, QStringLiteral("<geocode>"));
            w.element(4, "valueName", QStringLiteral("CISORP"));
            // Codes of neighbouring districts start 3 apart: in Jihočeský kraj, with first code
            // 3101, district 4 starts at 3101 + 4 * 3 = 3113, and k counts on from there.
            w.element(4, "value", QString::number(r.firstCode + d * 3 + k));
            w.line(3, QStringLiteral("</geocode>"));
        }
    }
    w.line(3, QStringLiteral("<geocode>"));
    w.element(4, "valueName", QStringLiteral("EMMA_ID"));
    // Integer division keeps the leading digits of the first code: 3101 / 100 = 31 gives "CZ031",
    // and 1000 / 100 = 10 gives "CZ010".
    w.element(4, "value", QStringLiteral("CZ0%1").arg(r.firstCode / 100));
    w.line(3, QStringLiteral("</geocode>"));
    w.line(2, QStringLiteral("</area>"));
}

// Derives the awareness_level text from the CAP severity. Whatever is not Moderate, Severe or
// Extreme falls to the green level, which covers Unknown (used by the outlook) as well as Minor.
QString AwarenessLevel(const QString& severity)
{
    if (severity == u"Moderate")
        return QStringLiteral("2; yellow; Moderate");
    if (severity == u"Severe")
        return QStringLiteral("3; orange; Severe");
    if (severity == u"Extreme")
        return QStringLiteral("4; red; Extreme");
    return QStringLiteral("1; green; Minor");
}

// Writes one language version of a block. CAP 1.2 defines the children of <info> as a sequence, so
// the order of the calls is part of the format and a new element has to go in at its proper place.
void WriteInfo(Writer& w, const BlockSpec& b, bool czech)
{
    w.line(1, QStringLiteral("<info>"));
    w.element(2, "language", czech ? QStringLiteral("cs") : QStringLiteral("en"));
    w.element(2, "category", QStringLiteral("Met"));
    w.element(2, "event", czech ? b.eventCs : b.eventEn);
    w.element(2, "responseType", b.severity == u"Minor" ? QStringLiteral("None") : QStringLiteral("Monitor"));
    w.element(2, "urgency", b.urgency);
    w.element(2, "severity", b.severity);
    w.element(2, "certainty", b.certainty);
    w.line(2, QStringLiteral("<eventCode>"));
    w.element(3, "valueName", QStringLiteral("SIVS"));
    w.element(3, "value", b.code);
    w.line(2, QStringLiteral("</eventCode>"));
    // An invalid time leaves its element out altogether instead of writing an empty one; a block
    // without an expiry is made this way.
    if (b.onset.isValid())
        w.element(2, "onset", CapTime(b.onset));
    if (b.expires.isValid())
        w.element(2, "expires", CapTime(b.expires));
    w.element(2, "senderName",
              czech ? QStringLiteral("Český hydrometeorologický ústav")
                    : QStringLiteral("Czech Hydrometeorological Institute"));
    w.element(2, "headline", czech ? b.eventCs : b.eventEn);
    // The description decides for both texts: with an empty one the instruction is left out too,
    // as happens in the "no warning" blocks.
    if (!b.descriptionCs.isEmpty()) {
        // The English blocks carry the Czech texts too, as the service's own bulletin does.
        w.element(2, "description", b.descriptionCs);
        w.element(2, "instruction", b.instructionCs);
    }
    w.element(2, "web", QStringLiteral("https://www.chmi.cz/files/portal/docs/meteo/om/vystrahy/index.html"));
    w.line(2, QStringLiteral("<parameter>"));
    w.element(3, "valueName", QStringLiteral("awareness_level"));
    w.element(3, "value", AwarenessLevel(b.severity));
    w.line(2, QStringLiteral("</parameter>"));
    for (const AreaSpec& a : b.areas)
        WriteArea(w, a, b.geocodesPerDistrict);
    w.line(1, QStringLiteral("</info>"));
}

// Fills a block from the hazard table. It is returned by value, so a caller can change its times,
// areas or names without touching the table. An invalid expires, QDateTime(), gives a warning with
// no expiry.
BlockSpec HazardBlock(int hazard, const QString& severity, const QDateTime& onset, const QDateTime& expires,
                      const QList<AreaSpec>& areas)
{
    const Hazard& h = kHazards[hazard];
    BlockSpec b;
    b.eventCs = QString::fromUtf16(h.cs);
    b.eventEn = QString::fromUtf16(h.en);
    b.code = QString::fromLatin1(h.code);
    b.severity = severity;
    b.onset = onset;
    b.expires = expires;
    b.descriptionCs = QString::fromUtf16(h.descriptionCs);
    b.instructionCs = QString::fromUtf16(h.instructionCs);
    b.areas = areas;
    return b;
}

// The expiry and the texts stay unset, so WriteInfo writes neither <expires> nor a description or
// instruction. RealisticBlocks adds an expiry to some of these afterwards.
BlockSpec NoWarningBlock(const QDateTime& issued, const QList<AreaSpec>& areas)
{
    BlockSpec b;
    b.eventCs = QStringLiteral("Žádná výstraha");
    b.eventEn = QStringLiteral("No warning");
    b.code = QStringLiteral("NO");
    b.severity = QStringLiteral("Minor");
    b.urgency = QStringLiteral("Unknown");
    b.certainty = QStringLiteral("Unknown");
    b.onset = issued;
    b.areas = areas;
    return b;
}

// The outlook starts a day after the issue time and lasts two days: issued on the 10th at 14:00,
// it runs from the 11th to the 13th at 14:00. Its Unknown severity and Future urgency set it apart
// from a warning in force.
BlockSpec OutlookBlock(const QDateTime& issued, const QList<AreaSpec>& areas)
{
    BlockSpec b;
    b.eventCs = QStringLiteral("Výhled nebezpečných jevů");
    b.eventEn = QStringLiteral("Outlook of dangerous phenomena");
    b.code = QStringLiteral("OUTLOOK");
    b.severity = QStringLiteral("Unknown");
    b.urgency = QStringLiteral("Future");
    b.certainty = QStringLiteral("Possible");
    b.onset = issued.addDays(1);
    b.expires = issued.addDays(3);
    b.descriptionCs = QStringLiteral("V příštích dnech se mohou vyskytnout silné bouřky a vysoké teploty.");
    b.instructionCs = QStringLiteral("Sledujte další výstrahy.");
    b.areas = areas;
    return b;
}

// Writes the alert header and then the blocks in list order, the Czech version before the English
// one. The identifier is built from the issue time alone, so bulletins of the same hour share it,
// whatever their variant.
QByteArray Render(const QDateTime& issued, const QList<BlockSpec>& blocks)
{
    Writer w;
    w.out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    w.line(0, QStringLiteral("<alert xmlns=\"urn:oasis:names:tc:emergency:cap:1.2\">"));
    w.element(1, "identifier",
              QStringLiteral("2.49.0.1.203.0.") + issued.toString(QStringLiteral("yyyyMMddhhmmss")) +
                  QStringLiteral(".XOCZ50_OKPR"));
    w.element(1, "sender", QStringLiteral("vystrahy@chmi.cz"));
    w.element(1, "sent", CapTime(issued));
    w.element(1, "status", QStringLiteral("Actual"));
    w.element(1, "msgType", QStringLiteral("Alert"));
    w.element(1, "scope", QStringLiteral("Public"));
    for (const BlockSpec& b : blocks) {
        if (b.czech)
            WriteInfo(w, b, true);
        if (b.english)
            WriteInfo(w, b, false);
    }
    w.line(0, QStringLiteral("</alert>"));
    // The text is encoded once at the end, which has to agree with the UTF-8 named in the XML
    // declaration.
    return w.out.toUtf8();
}

// Shorthand for a list of entire regions: each gets an empty district list, which DistrictsOf
// expands.
QList<AreaSpec> Whole(std::initializer_list<int> regions)
{
    QList<AreaSpec> areas;
    for (int r : regions)
        areas << AreaSpec{r, {}};
    return areas;
}

QList<BlockSpec> RealisticBlocks(const QDateTime& t)
{
    const QString moderate = QStringLiteral("Moderate");
    const QString severe = QStringLiteral("Severe");
    const QString extreme = QStringLiteral("Extreme");
    // Offsets in hours from the issue time, negative for the past. For a bulletin of 14:00, h(-3)
    // is 11:00 and h(9) is 23:00.
    const auto h = [&t](int hours) { return t.addSecs(hours * 3600); };
    QList<BlockSpec> blocks;

    // Warnings for the region around the issue time.
    blocks << HazardBlock(HighTemp, moderate, h(-3), h(9),
                          {{kSouthBohemia, {0, 1, 3, 4, 5}}, {3, {}}, {10, {}}});
    // Areas of one block may differ in extent: here all of Jihočeský kraj, two districts of
    // Plzeňský kraj (Domažlice and Klatovy) and all of Kraj Vysočina.
    blocks << HazardBlock(Storms, severe, h(2), h(14), {{kSouthBohemia, {}}, {3, {0, 1}}, {9, {}}});
    blocks << HazardBlock(Fire, moderate, h(-24), QDateTime(), {{kSouthBohemia, {1, 4, 5}}, {10, {4, 6}}});
    // The highest severity for the region, and not yet begun at the issue time: it starts six
    // hours later and covers just Český Krumlov and Prachatice.
    blocks << HazardBlock(PersistentRain, extreme, h(6), h(30), {{kSouthBohemia, {1, 4}}});
    blocks << HazardBlock(Wind, moderate, h(-12), h(-1), {{kSouthBohemia, {}}, {1, {}}}); // already over
    blocks << OutlookBlock(t, Whole({0, 1, kSouthBohemia, 3, 9, 10}));

    // Warnings elsewhere.
    blocks << HazardBlock(SevereStorms, extreme, h(3), h(12), Whole({10, 12}));
    blocks << HazardBlock(HeavyRain, severe, h(1), h(25), Whole({6, 7, 13}));
    blocks << HazardBlock(Snow, moderate, h(-2), h(10), {{7, {4}}, {11, {0, 4}}});
    blocks << HazardBlock(Glaze, severe, h(4), h(11), Whole({4, 5}));
    blocks << HazardBlock(Frost, moderate, h(-6), h(6), {{9, {0, 2}}});
    blocks << HazardBlock(Flood, moderate, h(-30), QDateTime(), {{13, {0, 4}}});
    // High temperatures a second time, now Severe and for other regions. The same event name thus
    // stands in the bulletin at two severities, and only the areas tell which one applies to a
    // region.
    blocks << HazardBlock(HighTemp, severe, h(-3), h(9), Whole({0, 1}));
    blocks << HazardBlock(Storms, moderate, h(5), h(15), Whole({8, 11, 12}));
    blocks << HazardBlock(Fire, severe, h(-48), QDateTime(), Whole({1, 10}));
    blocks << HazardBlock(Wind, severe, h(8), h(20), Whole({6, 7, 11}));
    blocks << HazardBlock(HeavyRain, moderate, h(2), h(18), {{3, {1, 6}}});

    // "No warning" for every region, as the service lists them; a few with an expiry.
    for (int r = 0; r < kRegionCount; ++r)
        blocks << NoWarningBlock(t, Whole({r}));
    // Takes regions 0, 3, 6, 9 and 12, each with its first district alone. These come in addition
    // to the blocks above, so those regions have two "no warning" entries, one without an expiry
    // and one ending a day later.
    for (int r = 0; r < kRegionCount; r += 3) {
        BlockSpec b = NoWarningBlock(t, {{r, {0}}});
        b.expires = t.addDays(1);
        blocks << b;
    }
    // This brings the bulletin to its realistic size. Jihočeský kraj as a whole has 7 districts
    // and so gets 7 * 16 = 112 CISORP codes in each language instead of 7. The loop runs last so
    // that it reaches the blocks added above.
    for (BlockSpec& b : blocks)
        b.geocodesPerDistrict = 16;
    return blocks;
}

// A warning for the whole region that is in force at the issue time, from one hour before it to
// twelve hours after. The small variants start from this and change just what they are about.
BlockSpec RegionWarning(int hazard, const QString& severity, const QDateTime& t)
{
    return HazardBlock(hazard, severity, t.addSecs(-3600), t.addSecs(12 * 3600), {{kSouthBohemia, {}}});
}

} // namespace

QByteArray MakeStandinBulletin(const QDateTime& now, const QString& variant)
{
    // Cutting a copy keeps the time zone of now, and so the offset CapTime prints: 14:37:20
    // becomes 14:00:00. All times in the bulletin are counted from this value and not from now.
    QDateTime issued = now;
    issued.setTime(QTime(now.time().hour(), 0, 0));

    const QString moderate = QStringLiteral("Moderate");
    const QString severe = QStringLiteral("Severe");
    QList<BlockSpec> blocks;
    // Every small variant carries a warning for another region, so that the filter has something
    // to drop.
    const BlockSpec elsewhere = HazardBlock(Storms, severe, issued, issued.addSecs(6 * 3600), Whole({10}));

    // Names are compared exactly, including case, so "None" would end in the last branch and give
    // the realistic bulletin.
    if (variant == u"none") {
        // The region's name is still in the text, but in a Minor block; finding the name alone
        // does not mean there is a warning.
        blocks << elsewhere << NoWarningBlock(issued, Whole({kSouthBohemia, 3}));
    } else if (variant == u"english-only") {
        // Two specs with one language each stand in for a normal pair: the Czech block names only
        // Plzeňský kraj, the English one after it names Jihočeský kraj. A reader that looks at
        // Czech blocks alone finds nothing for the region.
        BlockSpec cs = RegionWarning(HighTemp, moderate, issued);
        cs.areas = Whole({3});
        cs.english = false;
        BlockSpec en = RegionWarning(HighTemp, moderate, issued);
        en.czech = false;
        blocks << cs << en << elsewhere;
    } else if (variant == u"minor") {
        // Minor also changes what WriteInfo derives from it: the response type becomes None and
        // the awareness level green, although the event is a real hazard.
        blocks << RegionWarning(Frost, QStringLiteral("Minor"), issued) << elsewhere;
    } else if (variant == u"unknown") {
        // The severity gives no usable level here, and the awareness level falls back to green.
        blocks << RegionWarning(Flood, QStringLiteral("Unknown"), issued) << elsewhere;
    } else if (variant == u"no-expires") {
        BlockSpec b = RegionWarning(Fire, moderate, issued);
        b.expires = QDateTime();
        blocks << b << elsewhere;
    } else if (variant == u"expired") {
        BlockSpec b = RegionWarning(HighTemp, moderate, issued);
        // The onset has to move as well: RegionWarning starts an hour before the issue time, which
        // is exactly the new expiry. For a bulletin of 14:00 the warning runs from 04:00 to 13:00.
        b.onset = issued.addSecs(-10 * 3600);
        b.expires = issued.addSecs(-3600);
        blocks << b << elsewhere;
    } else if (variant == u"future") {
        BlockSpec b = RegionWarning(Storms, severe, issued);
        b.onset = issued.addDays(1);
        // Moved together with the onset, as the expiry from RegionWarning, twelve hours after the
        // issue, would lie before the new start. The warning ends 36 hours after the issue time.
        b.expires = issued.addDays(1).addSecs(12 * 3600);
        blocks << b << elsewhere;
    } else if (variant == u"two-areas") {
        BlockSpec b = RegionWarning(HeavyRain, QStringLiteral("Extreme"), issued);
        // Three areas, with another region between the two parts of Jihočeský kraj: districts 0
        // and 1 come first, 4 and 5 last. A reader that stops at the first match misses Prachatice
        // and Strakonice.
        b.areas = {{kSouthBohemia, {0, 1}}, {3, {}}, {kSouthBohemia, {4, 5}}};
        blocks << b << elsewhere;
    } else if (variant == u"two-classes") {
        BlockSpec b = RegionWarning(HighTemp, severe, issued);
        // Only the names change. The event code, description and instruction remain those of high
        // temperatures, so the fire danger can be recognised from the event and headline alone.
        b.eventCs = QStringLiteral("Vysoké teploty a nebezpečí požárů");
        b.eventEn = QStringLiteral("High temperatures and fire danger");
        blocks << b << elsewhere;
    } else if (variant == u"outlook") {
        blocks << OutlookBlock(issued, Whole({kSouthBohemia})) << elsewhere;
    } else {
        // Reached by the empty name as well as by an unknown one. The extra warning prepared above
        // is not added here, as this list has its own warnings for other regions.
        blocks = RealisticBlocks(issued);
    }
    return Render(issued, blocks);
}
