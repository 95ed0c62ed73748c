#include <QTest>

#include "warnings/bulletin.h"
#include "testmain.h"

// Small bulletins laid out one element per line, two-space indented, as the service writes them.
namespace {

// One info block before it becomes XML. The defaults describe a Czech warning for the expected
// region that is in force at kNow, so a row changes just the field it is about. Values go into the
// XML unescaped: a row that wants an ampersand has to write the entity itself.
struct Info
{
    QString language = QStringLiteral("cs");
    QString event;
    QString severity = QStringLiteral("Moderate");
    QString onset = QStringLiteral("2026-07-10T06:00:00+02:00");
    QString expires = QStringLiteral("2026-07-10T20:00:00+02:00"); // empty = no <expires>
    // Each string becomes an area element of its own, and the reader is expected to make one
    // record for each that names Jihočeský kraj, so two matching strings give two records.
    QStringList areas = {QStringLiteral("Jihočeský kraj (České Budějovice, Český Krumlov, Tábor)")};
};

// The indentation matters to other tests: malformed_data() searches for the info tag with its two
// leading spaces, and layoutIndependent() joins lines by matching a line break, four spaces and an
// opening bracket.
QString InfoXml(const Info& i)
{
    QString s = QStringLiteral("  <info>\n");
    // Language, event and severity are left out only when null; an empty but non-null string still
    // writes an empty element. Assign QString() to drop one of them. Onset and expires are dropped
    // as soon as they are empty.
    if (!i.language.isNull())
        s += QStringLiteral("    <language>%1</language>\n").arg(i.language);
    s += QStringLiteral("    <category>Met</category>\n");
    if (!i.event.isNull())
        s += QStringLiteral("    <event>%1</event>\n").arg(i.event);
    s += QStringLiteral("    <urgency>Expected</urgency>\n");
    if (!i.severity.isNull())
        s += QStringLiteral("    <severity>%1</severity>\n").arg(i.severity);
    s += QStringLiteral("    <certainty>Likely</certainty>\n");
    if (!i.onset.isEmpty())
        s += QStringLiteral("    <onset>%1</onset>\n").arg(i.onset);
    if (!i.expires.isEmpty())
        s += QStringLiteral("    <expires>%1</expires>\n").arg(i.expires);
    s += QStringLiteral("    <description>Popis jevu.</description>\n");
    for (const QString& a : i.areas) {
        s += QStringLiteral("    <area>\n      <areaDesc>%1</areaDesc>\n      <geocode>\n"
                            "        <valueName>CISORP</valueName>\n        <value>3101</value>\n"
                            "      </geocode>\n    </area>\n")
                 .arg(a);
    }
    s += QStringLiteral("  </info>\n");
    return s;
}

const QString kSent = QStringLiteral("2026-07-10T08:00:00+02:00");

// Leaving out the second argument gives the standard issue time, while passing QString() gives a
// bulletin with no sent element at all.
QByteArray Bulletin(const QList<Info>& infos, const QString& sent = kSent)
{
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<alert xmlns=\"urn:oasis:names:tc:emergency:cap:1.2\">\n"
                               "  <identifier>2.49.0.1.203.0.test</identifier>\n");
    if (!sent.isNull())
        s += QStringLiteral("  <sent>%1</sent>\n").arg(sent);
    s += QStringLiteral("  <status>Actual</status>\n  <msgType>Alert</msgType>\n  <scope>Public</scope>\n");
    for (const Info& i : infos)
        s += InfoXml(i);
    s += QStringLiteral("</alert>\n");
    // The encoding has to agree with the XML declaration above. Accented Czech letters take two
    // bytes each, so offsets into the result count bytes, not characters.
    return s.toUtf8();
}

// Relies on the Info defaults for language, times and area; changing those defaults changes the
// expected values of most tables below.
Info Czech(const QString& event, const QString& severity = QStringLiteral("Moderate"))
{
    Info i;
    i.event = event;
    i.severity = severity;
    return i;
}

// Changes the language alone, so the block still names the region and only its language can keep
// it out of the records.
Info English(const QString& event, const QString& severity = QStringLiteral("Moderate"))
{
    Info i = Czech(event, severity);
    i.language = QStringLiteral("en");
    return i;
}

// Works on a copy and replaces the whole area list, so the region is no longer named anywhere in
// the block and the caller's Info stays as it was.
Info Elsewhere(Info i)
{
    i.areas = {QStringLiteral("Plzeňský kraj (Domažlice, Klatovy)")};
    return i;
}

// Lies between the default onset at 06:00 and the default expiry at 20:00, so a default Info
// counts as in force. It carries no offset, and the times of the bulletin are compared with it as
// plain wall-clock times.
const QDateTime kNow(QDate(2026, 7, 10), QTime(9, 30, 0));
// The default onset and expires of Info in display form: two blanks between date and time, a tab
// between the two moments. It must be changed together with those defaults.
const QString kValidity = QStringLiteral("Platnost OD: 10.07.2026  06:00:00\tDO: 10.07.2026  20:00:00");
// An empty view still has two lines, not zero. alertCondition_data() uses that count for a
// bulletin without warnings.
const QStringList kNoWarnings = {QString(), QStringLiteral(" Není v platnosti žádná výstraha.")};

// A listed warning takes four lines: event and danger text parted by two tabs, the validity, and
// two empty lines. Line counts in other tests follow from this, for example 8 lines for two
// warnings.
QStringList Entry(const QString& event, const QString& danger, const QString& validity = kValidity)
{
    return {event + QStringLiteral("\t\t") + danger, validity, QString(), QString()};
}

// Copies the array into a list so that one QCOMPARE covers all four classes. By the rows below,
// the order is high temperature, storms, rain, fire.
QList<int> Levels(const WarningsView& v)
{
    return {v.classLevel[0], v.classLevel[1], v.classLevel[2], v.classLevel[3]};
}

// -1 means that the class has no icon. Moderate, Severe and Extreme give 0, 1 and 2.
const QList<int> kNoIcons = {-1, -1, -1, -1};

} // namespace

// Qt Test keeps column values in QVariant, so both types must be known to the meta-type system
// before a table uses them. The macro has to stand at global scope, outside the unnamed namespace;
// declaring Info also covers the QList of Info columns.
Q_DECLARE_METATYPE(WarningRecord)
Q_DECLARE_METATYPE(Info)

class TestBulletin : public QObject
{
    Q_OBJECT
  private slots:
    // Qt Test pairs slots by name: the one ending in _data fills a table, and its partner then
    // runs once for each row. Renaming one of a pair without the other breaks the link.
    void capTimeDisplay_data();
    void capTimeDisplay();
    void severityText_data();
    void severityText();
    void displayTime_data();
    void displayTime();
    void view_data();
    void view();
    void blocksDoNotCarryOver_data();
    void blocksDoNotCarryOver();
    void classLevels_data();
    void classLevels();
    void classEvents_data();
    void classEvents();
    void classIconName_data();
    void classIconName();
    void reading_data();
    void reading();
    void malformed_data();
    void malformed();
    // This slot and the next have no table and run once.
    void recordLimit();
    void layoutIndependent();
    void alertCondition_data();
    void alertCondition();
};

// Expects the date and time to be rearranged as written, with the offset thrown away instead of
// converted: 23:00:00-05:00 stays 23:00:00. Text that is not a full date and time comes back with
// only its outer blanks removed.
void TestBulletin::capTimeDisplay_data()
{
    QTest::addColumn<QString>("cap");
    QTest::addColumn<QString>("display");
    QTest::newRow("summer offset") << "2011-06-25T14:00:00+02:00"
                                   << "25.06.2011  14:00:00";
    QTest::newRow("leading zeros stay") << "2026-01-05T07:08:09+01:00"
                                        << "05.01.2026  07:08:09";
    QTest::newRow("negative offset dropped") << "2026-01-05T23:00:00-05:00"
                                             << "05.01.2026  23:00:00";
    QTest::newRow("utc marker dropped") << "2026-01-05T23:00:00Z"
                                        << "05.01.2026  23:00:00";
    QTest::newRow("no offset") << "2026-01-05T23:00:00"
                               << "05.01.2026  23:00:00";
    QTest::newRow("blanks around") << "  2026-01-05T23:00:00+01:00 \n"
                                   << "05.01.2026  23:00:00";
    QTest::newRow("not a time stays") << " zítra ráno "
                                      << "zítra ráno";
    QTest::newRow("date only stays") << "2026-01-05"
                                     << "2026-01-05";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBulletin::capTimeDisplay()
{
    QFETCH(QString, cap);
    QFETCH(QString, display);
    QCOMPARE(CapTimeDisplay(cap), display);
}

// The lookup ignores case but needs the whole text to match, with no trimming: "SEVERE" is found,
// while "Very Severe" and "Minor " give an empty string. "Unknown" is a key with a text of its
// own, unlike a word outside the table.
void TestBulletin::severityText_data()
{
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("text");
    QTest::newRow("Extreme") << "Extreme"
                             << "extrémní stupeň nebezpečí";
    QTest::newRow("SEVERE") << "SEVERE"
                            << "vysoký stupeň nebezpečí";
    QTest::newRow("moderate") << "moderate"
                              << "nízký stupeň nebezpečí";
    QTest::newRow("mInOr") << "mInOr"
                           << "žádné nebezpečí";
    QTest::newRow("Unknown") << "Unknown"
                             << "neznámé nebezpečí";
    QTest::newRow("outside the table") << "Hot"
                                       << "";
    QTest::newRow("key inside a longer text") << "Very Severe"
                                              << "";
    QTest::newRow("trailing blank") << "Minor "
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBulletin::severityText()
{
    QFETCH(QString, severity);
    QFETCH(QString, text);
    QCOMPARE(SeverityText(severity), text);
}

// The reverse of the display form. Text that cannot be read must give an invalid QDateTime, which
// is what the default-constructed value stands for in the last rows.
void TestBulletin::displayTime_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QDateTime>("moment");
    QTest::newRow("display form") << "25.06.2011  14:00:00" << QDateTime(QDate(2011, 6, 25), QTime(14, 0));
    // The text for a missing expiry has to parse as well, although it has no leading zeros
    // (1.1.2100  0:0:0); otherwise the expiry check could not treat it as a real moment.
    QTest::newRow("no expiry") << NoExpiryText << QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    QTest::newRow("day 32") << "32.01.2026  10:00:00" << QDateTime();
    QTest::newRow("hour 25") << "10.01.2026  25:00:00" << QDateTime();
    QTest::newRow("text") << "zítra ráno" << QDateTime();
    QTest::newRow("date only") << "10.01.2026" << QDateTime();
}

void TestBulletin::displayTime()
{
    QFETCH(QString, display);
    QFETCH(QDateTime, moment);
    QCOMPARE(DisplayTimeToDateTime(display), moment);
}

// Each row gives a bulletin and a moment, then the full expected view: lines, the four levels and
// the outlook flag. The bulletins keep the standard issue time, since view() compares it with a
// fixed text.
void TestBulletin::view_data()
{
    QTest::addColumn<QByteArray>("bulletin");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<bool>("outlook");

    const QString storms = QStringLiteral("Silné bouřky");
    const QString moderate = QStringLiteral("nízký stupeň nebezpečí");

    QTest::newRow("one warning") << Bulletin({Czech(storms)}) << kNow << Entry(storms, moderate)
                                 << QList<int>{-1, 0, -1, -1} << false;
    QTest::newRow("region not named")
        << Bulletin({Elsewhere(Czech(storms))}) << kNow << kNoWarnings << kNoIcons << false;
    // The region and the Czech language are both present but in different blocks, which must not
    // add up to a match.
    QTest::newRow("region only in english")
        << Bulletin({English(storms), Elsewhere(Czech(storms))}) << kNow << kNoWarnings << kNoIcons << false;
    // The region name must match in full and in the same case: the first area shares only its
    // beginning, the second differs only in the capital letter.
    QTest::newRow("region in a neighbouring name only") << Bulletin({[&] {
        Info i = Czech(storms);
        i.areas = {QStringLiteral("Jihomoravský kraj (Brno-město)"),
                   QStringLiteral("jihočeský kraj (Tábor)")};
        return i;
    }()}) << kNow << kNoWarnings << kNoIcons << false;
    QTest::newRow("czech with country") << Bulletin({[&] {
        Info i = Czech(storms);
        i.language = QStringLiteral("cs-CZ");
        return i;
    }()}) << kNow << Entry(storms, moderate)
                                        << QList<int>{-1, 0, -1, -1} << false;
    // CAP takes a missing language as English (en-US), so the block is not Czech even though its
    // text is.
    QTest::newRow("no language is english") << Bulletin({[&] {
        Info i = Czech(storms);
        i.language = QString();
        return i;
    }()}) << kNow << kNoWarnings << kNoIcons << false;
    QTest::newRow("minor") << Bulletin({Czech(QStringLiteral("Silný mráz"), QStringLiteral("Minor"))}) << kNow
                           << kNoWarnings << kNoIcons << false;
    // These events are dropped because of their wording, whatever the severity. The odd capitals
    // in the second one show that this comparison ignores case, unlike the one for class words.
    QTest::newRow("no warning event")
        << Bulletin({Czech(QStringLiteral("Žádná výstraha"), QStringLiteral("Moderate")),
                     Czech(QStringLiteral("ŽáDNé nebezpečné jevy"), QStringLiteral("Severe"))})
        << kNow << kNoWarnings << kNoIcons << false;
    // The event contains the words of two classes, so the severity alone is what keeps the icons
    // away; the entry is still listed.
    QTest::newRow("unknown listed without icon")
        << Bulletin({Czech(QStringLiteral("Silné bouřky a teploty"), QStringLiteral("Unknown"))}) << kNow
        << Entry(QStringLiteral("Silné bouřky a teploty"), QStringLiteral("neznámé nebezpečí")) << kNoIcons
        << false;
    // An unrecognised severity leaves the danger text empty, so the first line ends in the two
    // tabs, and it draws no icon.
    QTest::newRow("severity outside the table listed without icon")
        << Bulletin({Czech(storms, QStringLiteral("Hot"))}) << kNow << Entry(storms, QString()) << kNoIcons
        << false;
    // The moment is one minute before 2100, the latest that can show a missing expiry as still
    // valid under the text that replaces it.
    QTest::newRow("no expires never expires")
        << Bulletin({[&] {
               Info i = Czech(storms);
               i.expires.clear();
               return i;
           }()})
        << QDateTime(QDate(2099, 12, 31), QTime(23, 59))
        << Entry(storms, moderate, QStringLiteral("Platnost OD: 10.07.2026  06:00:00\tDO: 1.1.2100  0:0:0"))
        << QList<int>{-1, 0, -1, -1} << false;
    QTest::newRow("expired") << Bulletin({Czech(storms)}) << QDateTime(QDate(2026, 7, 10), QTime(20, 0, 1))
                             << kNoWarnings << kNoIcons << false;
    // The expiry second itself still counts as valid: at 20:00:00 the warning is listed, at
    // 20:00:01, in the row above, it is gone.
    QTest::newRow("expires this very second")
        << Bulletin({Czech(storms)}) << QDateTime(QDate(2026, 7, 10), QTime(20, 0, 0))
        << Entry(storms, moderate) << QList<int>{-1, 0, -1, -1} << false;
    // A day before the onset the warning is already listed and has its icon, so only the expiry
    // limits what is shown.
    QTest::newRow("not started yet") << Bulletin({Czech(storms)})
                                     << QDateTime(QDate(2026, 7, 9), QTime(12, 0)) << Entry(storms, moderate)
                                     << QList<int>{-1, 0, -1, -1} << false;
    // Converted properly, 20:00 at -05:00 would be 03:00 the next day at +02:00. The expected
    // result takes it as 20:00, so at 20:30 the warning counts as expired.
    QTest::newRow("offset is not applied") << Bulletin({[&] {
        Info i = Czech(storms);
        i.expires = QStringLiteral("2026-07-10T20:00:00-05:00");
        return i;
    }()}) << QDateTime(QDate(2026, 7, 10), QTime(20, 30))
                                           << kNoWarnings << kNoIcons << false;
    // When the expiry cannot be read the warning is kept, not hidden, and the raw text appears in
    // the validity line.
    QTest::newRow("unreadable expiry is listed")
        << Bulletin({[&] {
               Info i = Czech(storms);
               i.expires = QStringLiteral("do odvolání");
               return i;
           }()})
        << kNow
        << Entry(storms, moderate, QStringLiteral("Platnost OD: 10.07.2026  06:00:00\tDO: do odvolání"))
        << QList<int>{-1, 0, -1, -1} << false;
    // Two of the three areas name the region, giving two records with equal values. They are not
    // merged, so the entry appears twice.
    QTest::newRow("two area lines give two entries") << Bulletin({[&] {
        Info i = Czech(storms);
        i.areas = {QStringLiteral("Jihočeský kraj (Tábor)"), QStringLiteral("Plzeňský kraj (Klatovy)"),
                   QStringLiteral("Jihočeský kraj (Písek)")};
        return i;
    }()}) << kNow << Entry(storms, moderate) + Entry(storms, moderate)
                                                     << QList<int>{-1, 0, -1, -1} << false;
    // One event can contain the words of several classes. Here both the first and the last class
    // get level 1, while the list holds a single entry.
    QTest::newRow("two classes") << Bulletin({Czech(QStringLiteral("Vysoké teploty a nebezpečí požárů"),
                                                    QStringLiteral("Severe"))})
                                 << kNow
                                 << Entry(QStringLiteral("Vysoké teploty a nebezpečí požárů"),
                                          QStringLiteral("vysoký stupeň nebezpečí"))
                                 << QList<int>{1, -1, -1, 1} << false;
    QTest::newRow("rain extreme")
        << Bulletin({Czech(QStringLiteral("Trvalý déšť"), QStringLiteral("EXTREME"))}) << kNow
        << Entry(QStringLiteral("Trvalý déšť"), QStringLiteral("extrémní stupeň nebezpečí"))
        << QList<int>{-1, -1, 2, -1} << false;
    // The outlook flag goes with a listed entry. In the next row the same event is Minor, so it is
    // filtered out and must not set the flag.
    QTest::newRow("outlook")
        << Bulletin({Czech(QStringLiteral("Výhled nebezpečných jevů"), QStringLiteral("Unknown"))}) << kNow
        << Entry(QStringLiteral("Výhled nebezpečných jevů"), QStringLiteral("neznámé nebezpečí")) << kNoIcons
        << true;
    QTest::newRow("outlook filtered out is not shown")
        << Bulletin({Czech(QStringLiteral("Výhled nebezpečných jevů"), QStringLiteral("Minor"))}) << kNow
        << kNoWarnings << kNoIcons << false;
    // Entries keep the order of the bulletin and are not sorted by severity: the moderate one
    // comes before the severe one, and the foreign block between them leaves no gap.
    QTest::newRow("order of the file")
        << Bulletin({Czech(QStringLiteral("Vysoké teploty")), Elsewhere(Czech(QStringLiteral("Sněžení"))),
                     Czech(QStringLiteral("Silné bouřky"), QStringLiteral("Severe"))})
        << kNow
        << Entry(QStringLiteral("Vysoké teploty"), moderate) +
               Entry(QStringLiteral("Silné bouřky"), QStringLiteral("vysoký stupeň nebezpečí"))
        << QList<int>{0, 1, -1, -1} << false;
}

void TestBulletin::view()
{
    QFETCH(QByteArray, bulletin);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, levels);
    QFETCH(bool, outlook);

    const BulletinReadResult r = ReadBulletin(bulletin);
    // A failed check leaves the function at once, so the comparisons below never run on a bulletin
    // that was not read properly.
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.issued, QStringLiteral("10.07.2026  08:00:00"));
    const WarningsView v = BuildWarningsView(r, now);
    QCOMPARE(v.lines, lines);
    QCOMPARE(Levels(v), levels);
    QCOMPARE(v.outlook, outlook);
    // The label is expected in each row, including those without any warning.
    QCOMPARE(v.issueLabel, QStringLiteral("Vydaná: 10.07.2026  08:00:00"));
}

// Every value belongs to its own <info> block: a block that lacks a value has none, it does not
// take the one of the block before.
void TestBulletin::blocksDoNotCarryOver_data()
{
    QTest::addColumn<QByteArray>("bulletin");
    QTest::addColumn<WarningRecord>("record");

    // The first block of most rows. It has a value for each field but names another region, so it
    // gives no record itself; any of its values showing up in the next block's record would mean
    // state was kept between blocks.
    Info expired = Elsewhere(Czech(QStringLiteral("Silný vítr"), QStringLiteral("Severe")));
    expired.expires = QStringLiteral("2026-07-09T10:00:00+02:00");

    Info noExpiry = Czech(QStringLiteral("Vysoké teploty"));
    // A missing expires element must give the no-expiry text, not 09.07.2026  10:00:00 from the
    // block before.
    noExpiry.expires.clear();
    QTest::newRow("expires") << Bulletin({expired, noExpiry})
                             << WarningRecord{QStringLiteral("Vysoké teploty"), QStringLiteral("Moderate"),
                                              QStringLiteral("10.07.2026  06:00:00"), NoExpiryText};

    Info noSeverity = Czech(QStringLiteral("Vysoké teploty"));
    noSeverity.severity = QString();
    QTest::newRow("severity") << Bulletin({expired, noSeverity})
                              << WarningRecord{QStringLiteral("Vysoké teploty"), QString(),
                                               QStringLiteral("10.07.2026  06:00:00"),
                                               QStringLiteral("10.07.2026  20:00:00")};

    Info noEvent = Czech(QString());
    noEvent.event = QString();
    QTest::newRow("event") << Bulletin({expired, noEvent})
                           << WarningRecord{QString(), QStringLiteral("Moderate"),
                                            QStringLiteral("10.07.2026  06:00:00"),
                                            QStringLiteral("10.07.2026  20:00:00")};

    Info noOnset = Czech(QStringLiteral("Vysoké teploty"));
    noOnset.onset.clear();
    QTest::newRow("onset") << Bulletin({expired, noOnset})
                           << WarningRecord{QStringLiteral("Vysoké teploty"), QStringLiteral("Moderate"),
                                            QString(), QStringLiteral("10.07.2026  20:00:00")};

    // The English block of a pair comes after the Czech one; its event must not replace the Czech
    // event, and the next Czech block without a language is not Czech.
    Info english = English(QStringLiteral("High temperatures"));
    // The English block names the region too, so nothing but its language separates it from the
    // Czech one.
    english.areas = {QStringLiteral("Jihočeský kraj (Tábor)")};
    Info noLanguage = Czech(QStringLiteral("Silné bouřky"));
    noLanguage.language = QString();
    QTest::newRow("language") << Bulletin({Czech(QStringLiteral("Vysoké teploty")), english, noLanguage})
                              << WarningRecord{QStringLiteral("Vysoké teploty"), QStringLiteral("Moderate"),
                                               QStringLiteral("10.07.2026  06:00:00"),
                                               QStringLiteral("10.07.2026  20:00:00")};
}

void TestBulletin::blocksDoNotCarryOver()
{
    QFETCH(QByteArray, bulletin);
    QFETCH(WarningRecord, record);
    const BulletinReadResult r = ReadBulletin(bulletin);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Must come before the indexed access below, since it leaves the function when the list is
    // empty.
    QCOMPARE(r.records.size(), 1);
    QCOMPARE(r.records[0].event, record.event);
    QCOMPARE(r.records[0].severity, record.severity);
    QCOMPARE(r.records[0].onset, record.onset);
    QCOMPARE(r.records[0].expires, record.expires);
}

// Levels are checked across several records, where the order of the records decides the result.
void TestBulletin::classLevels_data()
{
    QTest::addColumn<QList<Info>>("infos");
    QTest::addColumn<QList<int>>("levels");
    const QString heat = QStringLiteral("Vysoké teploty");
    // The last drawing record wins, not the most severe one: Extreme followed by Moderate ends at
    // 0.
    QTest::newRow("later record draws over")
        << QList<Info>{Czech(heat, "Extreme"), Czech(heat, "Moderate")} << QList<int>{0, -1, -1, -1};
    QTest::newRow("unknown draws nothing over")
        << QList<Info>{Czech(heat, "Severe"), Czech(heat, "Unknown")} << QList<int>{1, -1, -1, -1};
    QTest::newRow("expired record draws nothing")
        << QList<Info>{Czech(heat, "Severe"),
                       [&] {
                           Info i = Czech(heat, "Extreme");
                           // Half an hour before kNow. Were it counted, the later Extreme would
                           // turn the expected 1 into 2.
                           i.expires = QStringLiteral("2026-07-10T09:00:00+02:00");
                           return i;
                       }()}
        << QList<int>{1, -1, -1, -1};
    // Neither "TEPLOTY" nor "Bouřky" matches a class word because of the capitals. Severity
    // behaves differently: "severe" in the next row still gives 1.
    QTest::newRow("class words are case-sensitive")
        << QList<Info>{Czech(QStringLiteral("TEPLOTY a Bouřky"), "Severe")} << QList<int>{-1, -1, -1, -1};
    QTest::newRow("every class") << QList<Info>{Czech(QStringLiteral("Vysoké teploty"), "Moderate"),
                                                Czech(QStringLiteral("Silné bouřky"), "Severe"),
                                                Czech(QStringLiteral("Trvalý déšť"), "Extreme"),
                                                Czech(QStringLiteral("Nebezpečí požáru"), "severe")}
                                 << QList<int>{0, 1, 2, 1};
}

void TestBulletin::classLevels()
{
    QFETCH(QList<Info>, infos);
    QFETCH(QList<int>, levels);
    QCOMPARE(Levels(BuildWarningsView(ReadBulletin(Bulletin(infos)), kNow)), levels);
}

// The event named by a class icon is the one of the record whose image the icon shows.
void TestBulletin::classEvents_data()
{
    QTest::addColumn<QList<Info>>("infos");
    QTest::addColumn<QStringList>("events");
    const QString heat = QStringLiteral("Vysoké teploty");
    const QString heatWave = QStringLiteral("Velmi vysoké teploty");
    // The two events differ in wording, so the result shows which record the name came from. It
    // has to be the later one, in step with the level in classLevels_data().
    QTest::newRow("later record draws over")
        << QList<Info>{Czech(heat, "Extreme"), Czech(heatWave, "Moderate")}
        << QStringList{heatWave, QString(), QString(), QString()};
    QTest::newRow("unknown draws nothing over")
        << QList<Info>{Czech(heat, "Severe"), Czech(heatWave, "Unknown")}
        << QStringList{heat, QString(), QString(), QString()};
    QTest::newRow("one event, two classes")
        << QList<Info>{Czech(QStringLiteral("Vysoké teploty a nebezpečí požárů"), "Severe")}
        << QStringList{QStringLiteral("Vysoké teploty a nebezpečí požárů"), QString(), QString(),
                       QStringLiteral("Vysoké teploty a nebezpečí požárů")};
    QTest::newRow("minor draws nothing")
        << QList<Info>{Czech(heat, "Minor")} << QStringList{QString(), QString(), QString(), QString()};
}

void TestBulletin::classEvents()
{
    QFETCH(QList<Info>, infos);
    QFETCH(QStringList, events);
    const WarningsView view = BuildWarningsView(ReadBulletin(Bulletin(infos)), kNow);
    QStringList got;
    // Collecting the whole array also checks its size, as the expected lists have exactly four
    // items.
    for (const QString& e : view.classEvent)
        got << e;
    QCOMPARE(got, events);
}

// The expected form is class, colon, event, comma, danger text. Levels outside 0 to 2 give an
// empty name, and an empty event drops its comma as well.
void TestBulletin::classIconName_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::newRow("low") << "vysoká teplota"
                         << "Vysoké teploty" << 0 << "vysoká teplota: Vysoké teploty, nízký stupeň nebezpečí";
    QTest::newRow("high") << "bouřky"
                          << "Silné bouřky" << 1 << "bouřky: Silné bouřky, vysoký stupeň nebezpečí";
    QTest::newRow("extreme") << "déšť"
                             << "Trvalý déšť" << 2 << "déšť: Trvalý déšť, extrémní stupeň nebezpečí";
    QTest::newRow("no icon") << "požáry"
                             << "Vysoké nebezpečí požáru" << -1 << "";
    QTest::newRow("no such level") << "požáry"
                                   << "Vysoké nebezpečí požáru" << 3 << "";
    QTest::newRow("empty event") << "požáry"
                                 << "" << 0 << "požáry: nízký stupeň nebezpečí";
    // The event is the server's: one plain line, no markup characters, bounded.
    QTest::newRow("markup and line breaks") << "bouřky"
                                            << "<b>Silné</b>\n\tbouřky &amp;" << 1
                                            << "bouřky: ‹b›Silné‹/b› bouřky ＆amp;, vysoký stupeň nebezpečí";
    // The bell character between the words ends up as a single blank, and the direction override
    // at the end leaves nothing behind.
    QTest::newRow("control and format characters")
        << "bouřky"
        << "Silné\abouřky\u202e" << 1 << "bouřky: Silné bouřky, vysoký stupeň nebezpečí";
    // The ellipsis counts towards the limit, so one character fewer than ClassIconMaxEventLength
    // is kept from the 5000.
    QTest::newRow("overlong") << "déšť" << QString(5000, QLatin1Char('x')) << 2
                              << "déšť: " + QString(ClassIconMaxEventLength - 1, QLatin1Char('x')) +
                                     "…, extrémní stupeň nebezpečí";
}

void TestBulletin::classIconName()
{
    QFETCH(QString, className);
    QFETCH(QString, event);
    QFETCH(int, level);
    QFETCH(QString, name);
    QCOMPARE(ClassIconName(className, event, level), name);
}

void TestBulletin::reading_data()
{
    QTest::addColumn<QByteArray>("bulletin");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("entities decoded")
        << Bulletin({Czech(QStringLiteral("Bouřky &amp; kroupy"))}) << "10.07.2026  08:00:00"
        << QStringList{QStringLiteral("Bouřky & kroupy")};
    // Elements have to be recognised by local name whatever the prefix; the rows below use no
    // namespace at all and must work too.
    QTest::newRow("prefixed namespace")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<cap:alert xmlns:cap=\"urn:oasis:names:tc:emergency:cap:1.2\">\n"
                      "  <cap:sent>2026-07-10T08:00:00+02:00</cap:sent>\n"
                      "  <cap:info>\n    <cap:language>cs</cap:language>\n"
                      "    <cap:event>Silné bouřky</cap:event>\n"
                      "    <cap:area>\n      <cap:areaDesc>Jihočeský kraj</cap:areaDesc>\n    </cap:area>\n"
                      "  </cap:info>\n</cap:alert>\n")
        << "10.07.2026  08:00:00" << QStringList{QStringLiteral("Silné bouřky")};
    // Each byte that is not UTF-8 becomes one replacement character and reading goes on. The
    // literal is split after \x8d because a hex escape takes in all hex digits that follow, and
    // the "e" of the next part would be one.
    QTest::newRow("stray bytes that are not utf-8")
        << QByteArray(
               "<alert>\n  <sent>2026-07-10T08:00:00+02:00</sent>\n  <info>\n    <language>cs</language>\n"
               "    <event>Siln\xe9 bou\xf8ky</event>\n"
               "    <area>\n      <areaDesc>Jiho\xc4\x8d"
               "esk\xc3\xbd kraj</areaDesc>\n    </area>\n"
               "  </info>\n</alert>\n")
        << "10.07.2026  08:00:00" << QStringList{QStringLiteral("Siln\uFFFD bou\uFFFDky")};
    // The bulletin still counts as read, but the region name is damaged by the replacement
    // characters and so matches nothing. The letter "e" is written as \x65 because a plain one
    // would be taken into the escape before it.
    QTest::newRow("region named only in windows-1250 is not found")
        << QByteArray(
               "<alert>\n  <sent>2026-07-10T08:00:00+02:00</sent>\n  <info>\n    <language>cs</language>\n"
               "    <event>Bouřky</event>\n"
               "    <area>\n      <areaDesc>Jiho\xe8\x65sk\xfd kraj</areaDesc>\n    </area>\n"
               "  </info>\n</alert>\n")
        << "10.07.2026  08:00:00" << QStringList{};
    QTest::newRow("region outside any block")
        << QByteArray("<alert>\n  <sent>2026-07-10T08:00:00+02:00</sent>\n"
                      "  <note>Jihočeský kraj</note>\n</alert>\n")
        << "10.07.2026  08:00:00" << QStringList{};
    QTest::newRow("sent not a time") << Bulletin({}, QStringLiteral("dnes")) << "dnes" << QStringList{};
    // Line breaks and indentation inside an event collapse to single blanks, and those at its ends
    // disappear.
    QTest::newRow("event on several lines")
        << Bulletin({Czech(QStringLiteral("\n      Silné\n      bouřky\n    "))}) << "10.07.2026  08:00:00"
        << QStringList{QStringLiteral("Silné bouřky")};
    // The region name stands after four million other characters, so the area text must be
    // searched to its end; cutting it to a length first would lose the match.
    QTest::newRow("enormous area line") << Bulletin({[] {
        Info i = Czech(QStringLiteral("Silné bouřky"));
        i.areas = {QString(4'000'000, QLatin1Char('x')) + QStringLiteral("Jihočeský kraj")};
        return i;
    }()}) << "10.07.2026  08:00:00" << QStringList{QStringLiteral("Silné bouřky")};
    // The event is cut to 1000 characters with no ellipsis, unlike the shortened name in
    // classIconName_data().
    QTest::newRow("enormous event is cut")
        << Bulletin({Czech(QString(3'000'000, QLatin1Char('y')))}) << "10.07.2026  08:00:00"
        << QStringList{QString(1000, QLatin1Char('y'))};
}

void TestBulletin::reading()
{
    QFETCH(QByteArray, bulletin);
    QFETCH(QString, issued);
    QFETCH(QStringList, events);
    const BulletinReadResult r = ReadBulletin(bulletin);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.issued, issued);
    QStringList got;
    for (const WarningRecord& w : r.records)
        got << w.event;
    QCOMPARE(got, events);
    // The flag concerns dropped records only, so the row with the shortened event must leave it
    // false.
    QVERIFY(!r.truncated);
}

// Content that is not a whole bulletin is not ok; what was read before the fault stays readable
// but whole blocks only.
void TestBulletin::malformed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<int>("records");

    const QByteArray good =
        Bulletin({Czech(QStringLiteral("Vysoké teploty")), Czech(QStringLiteral("Silné bouřky"))});
    // Searching from the end finds the second of the two blocks. Both are byte offsets, as left()
    // below expects.
    const int secondInfo = good.lastIndexOf("  <info>");
    const int secondArea = good.lastIndexOf("<areaDesc>");

    QTest::newRow("empty") << QByteArray() << "" << 0;
    QTest::newRow("blanks") << QByteArray("  \n\n") << "" << 0;
    QTest::newRow("html error page") << QByteArray("<html><body><h1>404 Not Found</h1></body></html>") << ""
                                     << 0;
    // The length is given because the data contains zero bytes, at which the constructor would
    // otherwise stop. It must match the literal: 8 bytes, 3 zeros and 13 more characters make 24.
    QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0garbage<<>>&&", 24) << "" << 0;
    // The record is read, yet a bulletin without an issue time is not ok.
    QTest::newRow("no sent") << Bulletin({Czech(QStringLiteral("Silné bouřky"))}, QString()) << "" << 1;
    // The tag takes 10 of the 20 bytes and the other 10 end halfway through the two-byte "ý" of
    // the region name. The unfinished block gives no record.
    QTest::newRow("cut inside the second block") << good.left(secondArea + 20) << "10.07.2026  08:00:00" << 1;
    QTest::newRow("cut before the second block") << good.left(secondInfo) << "10.07.2026  08:00:00" << 1;
    // Five bytes are the two blanks and the first three characters of the tag.
    QTest::newRow("cut inside a tag") << good.left(secondInfo + 5) << "10.07.2026  08:00:00" << 1;
    QTest::newRow("element not closed")
        << QByteArray(
               "<alert>\n  <sent>2026-07-10T08:00:00+02:00</sent>\n  <info>\n    <language>cs</language>\n"
               "    <event>Silné bouřky\n    <areaDesc>Jihočeský kraj</areaDesc>\n  </info>\n</alert>\n")
        << "10.07.2026  08:00:00" << 0;
    // XML itself defines only amp, lt, gt, quot and apos; nbsp comes from HTML, so without a
    // declaration it ends the reading inside the block.
    QTest::newRow("undeclared entity")
        << Bulletin({Czech(QStringLiteral("Bouřky &nbsp; kroupy"))}) << "10.07.2026  08:00:00" << 0;
    // Both records come from the first document. Reading stops where the second begins, otherwise
    // there would be four.
    QTest::newRow("two roots") << good + good << "10.07.2026  08:00:00" << 2;
}

void TestBulletin::malformed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, issued);
    QFETCH(int, records);
    const BulletinReadResult r = ReadBulletin(content);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(r.issued, issued);
    QCOMPARE(r.records.size(), records);
}

// Each of the 60 blocks names the region twice, which makes 120 candidate records. The last one
// kept is "Bouřky 49", so the limit falls after 50 blocks with two records each, that is at 100.
void TestBulletin::recordLimit()
{
    QList<Info> infos;
    for (int i = 0; i < 60; ++i) {
        Info info = Czech(QStringLiteral("Bouřky %1").arg(i));
        info.areas = {QStringLiteral("Jihočeský kraj (Tábor)"), QStringLiteral("Jihočeský kraj (Písek)")};
        infos << info;
    }
    BulletinReadResult r = ReadBulletin(Bulletin(infos));
    QVERIFY(r.ok);
    QVERIFY(r.truncated);
    QCOMPARE(r.records.size(), MaxWarningRecords);
    QCOMPARE(r.records.first().event, QStringLiteral("Bouřky 0"));
    QCOMPARE(r.records.last().event, QStringLiteral("Bouřky 49"));
    QCOMPARE(BuildWarningsView(r, kNow).lines.size(), 4 * MaxWarningRecords);

    // Exactly as many records as the limit allows: the list is full but nothing was dropped, so
    // the flag stays false.
    infos.resize(50);
    r = ReadBulletin(Bulletin(infos));
    QCOMPARE(r.records.size(), MaxWarningRecords);
    QVERIFY(!r.truncated);
}

// The same bulletin without line breaks, or with several elements on a line, reads the same.
void TestBulletin::layoutIndependent()
{
    Info noExpiry = Czech(QStringLiteral("Vysoké teploty"));
    noExpiry.expires.clear();
    const QByteArray laidOut = Bulletin({Czech(QStringLiteral("Silné bouřky"), QStringLiteral("Severe")),
                                         English(QStringLiteral("Thunderstorms")), noExpiry,
                                         Elsewhere(Czech(QStringLiteral("Sněžení")))});
    QByteArray oneLine = laidOut;
    oneLine.replace('\n', "");
    QByteArray squeezed = laidOut;
    // Joins only the elements indented by exactly four spaces to the line before. Deeper ones do
    // not match, since a fifth space stands where the bracket is expected, so this variant mixes
    // both layouts.
    squeezed.replace("\n    <", "<");

    const WarningsView expected = BuildWarningsView(ReadBulletin(laidOut), kNow);
    // Two of the four blocks count, at four lines each. Without this check the comparisons below
    // could pass with views that are equally empty.
    QCOMPARE(expected.lines.size(), 8);
    for (const QByteArray& variant : {oneLine, squeezed}) {
        const BulletinReadResult r = ReadBulletin(variant);
        QVERIFY2(r.ok, qPrintable(r.error));
        const WarningsView v = BuildWarningsView(r, kNow);
        QCOMPARE(v.lines, expected.lines);
        QCOMPARE(Levels(v), Levels(expected));
        QCOMPARE(v.issueLabel, expected.issueLabel);
    }
}

// An alert needs an issue time that differs from the acknowledged one and more lines than the two
// of an empty view; 4 lines stand for one warning, 8 for two.
void TestBulletin::alertCondition_data()
{
    QTest::addColumn<QString>("acknowledged");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("alert");
    const QString a = QStringLiteral("10.07.2026  08:00:00");
    const QString b = QStringLiteral("10.07.2026  14:00:00");
    QTest::newRow("first run with warnings") << "" << a << 4 << true;
    QTest::newRow("first run without warnings") << "" << a << 2 << false;
    QTest::newRow("acknowledged") << a << a << 8 << false;
    QTest::newRow("newer bulletin with warnings") << a << b << 4 << true;
    QTest::newRow("newer bulletin without warnings") << a << b << 2 << false;
    QTest::newRow("nothing read yet") << a << "" << 1 << false;
    // One leading blank is enough to make the issue time count as new, so both sides must keep the
    // same formatting.
    QTest::newRow("comparison is exact") << a << " " + a << 4 << true;
}

void TestBulletin::alertCondition()
{
    QFETCH(QString, acknowledged);
    QFETCH(QString, issued);
    QFETCH(int, lines);
    QFETCH(bool, alert);
    QCOMPARE(AlertCondition(acknowledged, issued, lines), alert);
}

VETRNIK_TEST_GUILESS_MAIN(TestBulletin)
#include "test_bulletin.moc"
