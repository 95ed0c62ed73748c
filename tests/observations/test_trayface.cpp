#include <QTest>

#include "observations/trayface.h"
#include "testmain.h"

Q_DECLARE_METATYPE(TrayFaceTone)
Q_DECLARE_METATYPE(TrayFaceMark)

class TestTrayFace : public QObject
{
    Q_OBJECT
  private slots:
    void temperatures_data();
    void temperatures();
    void marks_data();
    void marks();
};

namespace {
const QString kMinus = QString(QChar(0x2212));
}

void TestTrayFace::temperatures_data()
{
    // The label's text exactly as the readings block writes it ("%5.1f" with a decimal comma).
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TrayFaceTone>("tone");
    QTest::newRow("-12.6 rounds away from zero")
        << QStringLiteral("-12,6") << kMinus + "13" << TrayFaceTone::Cold;
    QTest::newRow("-0.4 is 0, never -0, blue") << QStringLiteral(" -0,4") << "0" << TrayFaceTone::Cold;
    QTest::newRow("-0.5 half away from zero")
        << QStringLiteral(" -0,5") << kMinus + "1" << TrayFaceTone::Cold;
    QTest::newRow("0.0 is red") << QStringLiteral("  0,0") << "0" << TrayFaceTone::Warm;
    QTest::newRow("-0.0 is 0 and red") << QStringLiteral(" -0,0") << "0" << TrayFaceTone::Warm;
    QTest::newRow("0.5 half up") << QStringLiteral("  0,5") << "1" << TrayFaceTone::Warm;
    QTest::newRow("29.5 half up") << QStringLiteral(" 29,5") << "30" << TrayFaceTone::Warm;
    QTest::newRow("40.2 down") << QStringLiteral(" 40,2") << "40" << TrayFaceTone::Warm;
    QTest::newRow("decimal point") << QStringLiteral("-3.5") << kMinus + "4" << TrayFaceTone::Cold;
    QTest::newRow("99.4 fits") << QStringLiteral(" 99,4") << "99" << TrayFaceTone::Warm;
    QTest::newRow("-99.5 does not fit") << QStringLiteral("-99,5") << "--" << TrayFaceTone::None;
    QTest::newRow("placeholder") << QStringLiteral("--,-") << "--" << TrayFaceTone::None;
    QTest::newRow("empty") << QString() << "--" << TrayFaceTone::None;
    QTest::newRow("not a number") << QStringLiteral("nan") << "--" << TrayFaceTone::None;
    QTest::newRow("infinite") << QStringLiteral("inf") << "--" << TrayFaceTone::None;
    QTest::newRow("markup stays out") << QStringLiteral("<b>5</b>") << "--" << TrayFaceTone::None;
    QTest::newRow("overlong") << QStringLiteral("1") + QString(40, QLatin1Char('0')) << "--"
                              << TrayFaceTone::None;
}

void TestTrayFace::temperatures()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(TrayFaceTone, tone);
    const TrayFace face = TrayFaceFor(label, false, false);
    QCOMPARE(face.text, text);
    QCOMPARE(face.tone, tone);
    QCOMPARE(face.mark, TrayFaceMark::None);
}

void TestTrayFace::marks_data()
{
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<TrayFaceMark>("mark");
    QTest::newRow("current") << false << false << TrayFaceMark::None;
    QTest::newRow("stale") << true << false << TrayFaceMark::Stale;
    QTest::newRow("failed") << false << true << TrayFaceMark::Failed;
    QTest::newRow("failed outranks stale") << true << true << TrayFaceMark::Failed;
}

void TestTrayFace::marks()
{
    QFETCH(bool, stale);
    QFETCH(bool, failed);
    QFETCH(TrayFaceMark, mark);
    // The mark changes the face (so the icon is redrawn) but never the value shown.
    const TrayFace face = TrayFaceFor(QStringLiteral("-12,6"), stale, failed);
    QCOMPARE(face.mark, mark);
    QCOMPARE(face.text, kMinus + "13");
    QCOMPARE(face.tone, TrayFaceTone::Cold);
    QCOMPARE(face == TrayFaceFor(QStringLiteral("-12,6"), false, false), mark == TrayFaceMark::None);
}

VETRNIK_TEST_GUILESS_MAIN(TestTrayFace)
#include "test_trayface.moc"
