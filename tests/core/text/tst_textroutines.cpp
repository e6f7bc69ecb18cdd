/*
 * Checks money rounding, minute counts, image format detection by leading bytes, digit tests and
 * GBK-length cutting, each against fixed inputs and expected results. RoundMoney takes a unit and
 * a method code; RoundToDigit and RoundUpToFive work on Fixed2 values; the image format has
 * byte-array, device and file forms.
 */
#include "core/text/MoneyRounding.h"
#include "core/text/TextRoutines.h"

#include <QBuffer>
#include <QtTest>

using namespace dc;

class TstTextRoutines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // unit picks the place: 0 yuan, 1 tens, 2 one decimal, 3 cents; method 0 rounds half away from
    // zero, 1 rounds toward plus infinity (-12.5 gives -12), 2 toward minus infinity (-121 gives
    // -130), 4 to a multiple of five of the unit away from zero; other methods keep the value and
    // other units round to two decimals.
    void roundMoney_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("yuan, half up") << 0 << 0 << 12.5 << 13.0;
        QTest::newRow("yuan, half up negative") << 0 << 0 << -12.5 << -13.0;
        QTest::newRow("yuan, below half") << 0 << 0 << 12.49 << 12.0;
        QTest::newRow("tens, up") << 1 << 1 << 121.0 << 130.0;
        QTest::newRow("tens, up exact") << 1 << 1 << 120.0 << 120.0;
        QTest::newRow("yuan, up negative") << 0 << 1 << -12.5 << -12.0;
        QTest::newRow("decimal, down") << 2 << 2 << 12.39 << 12.3;
        QTest::newRow("decimal, down exact") << 2 << 2 << 12.3 << 12.3;
        QTest::newRow("decimal, up") << 2 << 1 << 12.31 << 12.4;
        QTest::newRow("cents, up keeps cents") << 3 << 1 << 12.31 << 12.31;
        QTest::newRow("tens, down negative") << 1 << 2 << -121.0 << -130.0;
        QTest::newRow("yuan, fives") << 0 << 4 << 12.4 << 15.0;
        QTest::newRow("yuan, fives exact") << 0 << 4 << 15.2 << 15.0;
        QTest::newRow("yuan, fives negative") << 0 << 4 << -12.0 << -15.0;
        QTest::newRow("tens, fives") << 1 << 4 << 121.0 << 150.0;
        QTest::newRow("decimal, fives") << 2 << 4 << 1.23 << 1.5;
        QTest::newRow("cents, fives") << 3 << 4 << 1.01 << 1.05;
        QTest::newRow("method 3 keeps") << 0 << 3 << 12.34 << 12.34;
        QTest::newRow("unknown method keeps") << 0 << 9 << 12.34 << 12.34;
        QTest::newRow("unknown unit: two decimals only") << 5 << 0 << 12.3456 << 12.35;
        // 0.15 and 2.25 have no exact binary form, yet the expected results are the decimal
        // half-up ones.
        QTest::newRow("cents, half up of a binary edge") << 2 << 0 << 0.15 << 0.2;
        QTest::newRow("decimal half up 2.25") << 2 << 0 << 2.25 << 2.3;
    }

    void roundMoney()
    {
        QFETCH(int, unit);
        QFETCH(int, method);
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundMoney(unit, method, value), expected);
    }

    // The digit is a power of ten, negative for decimal places: -1 rounds 1.05 up to 1.1, -3 is
    // finer than Fixed2 holds and keeps 1.05. RoundUpToFive moves away from zero, so -12 gives -15
    // and 10.5 gives 15, while 0 stays.
    void roundToDigitAndFives()
    {
        QCOMPARE(RoundToDigit(0, Fixed2::parse(QStringLiteral("2.5"))), Fixed2::fromWhole(3));
        QCOMPARE(RoundToDigit(1, Fixed2::parse(QStringLiteral("-15"))), Fixed2::fromWhole(-20));
        QCOMPARE(RoundToDigit(-1, Fixed2::parse(QStringLiteral("1.05"))), Fixed2::parse(QStringLiteral("1.1")));
        QCOMPARE(RoundToDigit(-3, Fixed2::parse(QStringLiteral("1.05"))), Fixed2::parse(QStringLiteral("1.05")));
        QCOMPARE(RoundUpToFive(Fixed2::fromWhole(15)), Fixed2::fromWhole(15));
        QCOMPARE(RoundUpToFive(Fixed2::fromWhole(-12)), Fixed2::fromWhole(-15));
        QCOMPARE(RoundUpToFive(Fixed2::fromWhole(0)), Fixed2::fromWhole(0));
        QCOMPARE(RoundUpToFive(Fixed2::parse(QStringLiteral("10.5"))), Fixed2::fromWhole(15));
    }

    // Seconds are dropped from both times before counting, so 23:50:59 to 00:10:00 gives 20 and a
    // finish earlier within the same minute gives 0.
    void minutesBetween_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<int>("minutes");
        const auto at = [](const char *t) {
            return QDateTime::fromString(QLatin1String(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        QTest::newRow("over midnight, seconds dropped") << at("2024-03-01 23:50:59") << at("2024-03-02 00:10:00") << 20;
        QTest::newRow("same minute") << at("2024-03-01 10:00:59") << at("2024-03-01 10:00:00") << 0;
        QTest::newRow("two days") << at("2024-02-28 12:00:00") << at("2024-03-01 12:30:00") << 2 * 1440 + 30;
    }

    void minutesBetween()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(int, minutes);
        QCOMPARE(MinutesBetweenTimes(start, finish), minutes);
    }

    // Each pair is leading bytes and the format name expected; a prefix that is too short or
    // unknown gives an empty name.
    void imageFormats()
    {
        const QList<QPair<QByteArray, QString>> cases = {
            {QByteArray("BM\x00", 3), QStringLiteral("BMP")},   {QByteArray("\xFF\xD8\xFF"), QStringLiteral("JPEG")},
            {QByteArray("\x89PNG"), QStringLiteral("PNG")},     {QByteArray("GIF89a"), QStringLiteral("GIF")},
            {QByteArray("II*\x00", 4), QStringLiteral("TIFF")}, {QByteArray("MM\x00*", 4), QString()},
            {QByteArray("\x0A\x05\x01"), QStringLiteral("PCX")}, {QByteArray("8BPS"), QStringLiteral("PSD")},
            {QByteArray("\x59\xA6\x6A"), QStringLiteral("RAS")}, {QByteArray("\x01\xDA\x01"), QStringLiteral("SGI")},
            {QByteArray("BM"), QString()},                      {QByteArray("xyz"), QString()},
        };
        for (const auto &c : cases)
            QCOMPARE(GetImageFormat(c.first), c.second);

        QByteArray png("\x89PNG\r\n");
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The device form must read from the start whatever the position and leave the position
        // where it found it.
        buffer.seek(4);
        QCOMPARE(GetImageFormat(&buffer), QStringLiteral("PNG"));
        QCOMPARE(buffer.pos(), 4);
        QCOMPARE(GetImageFormat(static_cast<QIODevice *>(nullptr)), QString());

        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("p.gif")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("GIF87a");
        f.close();
        QCOMPARE(GetImageFormatOfFile(f.fileName()), QStringLiteral("GIF"));
        QCOMPARE(GetImageFormatOfFile(dir.filePath(QStringLiteral("none.gif"))), QString());
        QCOMPARE(GetImageFormatOfFile(QString()), QString());
    }

    void isDigits()
    {
        // Spaces at either end are ignored, so blank and empty text count as digits, while an
        // inner space, a sign or full-width digits do not.
        QVERIFY(IsDigits(QStringLiteral(" 0123 ")));
        QVERIFY(IsDigits(QStringLiteral("  ")));
        QVERIFY(IsDigits(QString()));
        QVERIFY(!IsDigits(QStringLiteral("12a")));
        QVERIFY(!IsDigits(QStringLiteral("-1")));
        QVERIFY(!IsDigits(QStringLiteral("1 2")));
        QVERIFY(!IsDigits(QStringLiteral("１２")));  // full-width digits are not 0 to 9
    }

    void copyGbkSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("copy");
        // limit counts GBK bytes, a Han character taking two. A character that begins before the
        // limit is kept whole, so A张 at limit 2 is three bytes and 张三 at limit 3 is four.
        QTest::newRow("letter then Han, limit 2") << "A张三" << 2 << "A张";
        QTest::newRow("Han only, odd limit") << "张三李" << 3 << "张三";
        QTest::newRow("Han only, even limit") << "张三李" << 4 << "张三";
        QTest::newRow("ASCII") << "abcdef" << 4 << "abcd";
        QTest::newRow("shorter than limit") << "ab张" << 10 << "ab张";
        QTest::newRow("limit 0") << "abc" << 0 << "";
        QTest::newRow("character outside the BMP stays whole") << QString::fromUtf8("a\xF0\xA0\x80\x80" "b") << 2
                                                               << QString::fromUtf8("a\xF0\xA0\x80\x80");
    }

    void copyGbkSafe()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, copy);
        QCOMPARE(CopyGBKSafe(text, limit), copy);
        // That whole-character rule lets the copy run at most one byte over the limit.
        QVERIFY(gbkLength(CopyGBKSafe(text, limit)) <= limit + 1);
    }
};

QTEST_GUILESS_MAIN(TstTextRoutines)
#include "tst_textroutines.moc"
