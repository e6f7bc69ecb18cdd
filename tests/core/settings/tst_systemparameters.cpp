/*
 * Tests loadSystemParameters, which reads name and value rows from BL_TBL_SystemParameter into
 * globals. globalValue reaches each global by its name as text through the DC_SYSTEM_PARAMETERS
 * list, so data rows can name the parameter under test. setParameters replaces the whole table
 * before each load. errorLogText gathers every error log, so a test can tell whether a bad value
 * was written to it. loaderKinds drives one parameter of each loading rule through missing, empty,
 * null, non-numeric and numeric rows. The other tests cover a seeded table, the shop-number rule
 * and payment settings stored in sealed form.
 */
#include "core/settings/CodeLibrary.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <functional>

using namespace dc;

namespace {

QVariant globalValue(const QString &key)
{
    // The list macro expands to one entry per parameter, each a lambda that reads its global when
    // called, so values loaded after this table was built are seen.
    static const QHash<QString, std::function<QVariant()>> globals = {
#define DC_GLOBAL_READER(key, type, kind, initial) {QStringLiteral(#key), [] { return QVariant::fromValue(key); }},
        DC_SYSTEM_PARAMETERS(DC_GLOBAL_READER)
#undef DC_GLOBAL_READER
    };
    // An unknown key runs the fallback lambda and gives an invalid QVariant, which compares
    // unequal to any expected value.
    return globals.value(key, [] { return QVariant(); })();
}

// Every error-log text written in the test's program folder so far.
QString errorLogText(const test::TestDatabase &t)
{
    QString text;
    const QDir dir(t.folder() + QStringLiteral("/error"));
    // Every file in the error folder is read, whatever its date; files that do not open are
    // skipped.
    for (const QString &f : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void setParameters(const QList<QPair<QString, QVariant>> &rows)
{
    // The table is emptied first, so rows left by earlier tests cannot reach this load.
    db::exec(acnRAZCharge(), QStringLiteral("DELETE FROM BL_TBL_SystemParameter"));
    for (const auto &r : rows)
        db::exec(acnRAZCharge(),
                 QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES (?, ?)"),
                 {r.first, r.second});
}

// An invalid QVariant in the data rows means "insert no row at all".
const QVariant kMissing;
// A null QVariant of string type, so the inserted row holds NULL rather than empty text.
QVariant nullValue() { return QVariant(QMetaType::fromType<QString>()); }

} // namespace

class TstSystemParameters : public QObject {
    Q_OBJECT
    test::TestDatabase t;

private Q_SLOTS:
    // One database is opened for the whole class; each test replaces the parameter rows it needs.
    void initTestCase() { DC_OPEN_DB(t); }

    void loaderKinds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");  // invalid: no row
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("logged");
        const QString row = QStringLiteral("BusinessTimeBegin");
        // BusinessTimeBegin defaults to 8. A missing row falls back silently, but empty, NULL and
        // non-numeric rows also fall back and are logged. Surrounding spaces around a number are
        // accepted.
        QTest::newRow("row int missing") << row << kMissing << QVariant(8) << false;
        QTest::newRow("row int empty") << row << QVariant(QString()) << QVariant(8) << true;
        QTest::newRow("row int null") << row << nullValue() << QVariant(8) << true;
        QTest::newRow("row int text") << row << QVariant(QStringLiteral("abc")) << QVariant(8) << true;
        QTest::newRow("row int 0") << row << QVariant(QStringLiteral("0")) << QVariant(0) << false;
        QTest::newRow("row int negative") << row << QVariant(QStringLiteral("-1")) << QVariant(-1) << false;
        QTest::newRow("row int positive") << row << QVariant(QStringLiteral(" 12 ")) << QVariant(12) << false;
        const QString text = QStringLiteral("Salutatory");
        // Salutatory keeps whatever the row holds, spaces and emptiness included, and takes its
        // default only when the row is missing.
        QTest::newRow("row text missing") << text << kMissing << QVariant(QStringLiteral("谢谢光临！")) << false;
        QTest::newRow("row text empty") << text << QVariant(QString()) << QVariant(QString()) << false;
        QTest::newRow("row text kept") << text << QVariant(QStringLiteral(" 欢迎 ")) << QVariant(QStringLiteral(" 欢迎 "))
                                       << false;
        const QString trimmed = QStringLiteral("VisualCardCustomInfo");
        // VisualCardCustomInfo is trimmed on load.
        QTest::newRow("row trimmed") << trimmed << QVariant(QStringLiteral(" 欢迎 ")) << QVariant(QStringLiteral("欢迎"))
                                     << false;
        const QString whole = QStringLiteral("VisualCardTopMargin");
        // VisualCardTopMargin turns any unreadable value into 0 without logging.
        QTest::newRow("whole-or-0 text") << whole << QVariant(QStringLiteral("abc")) << QVariant(0) << false;
        QTest::newRow("whole-or-0 empty") << whole << QVariant(QString()) << QVariant(0) << false;
        QTest::newRow("whole-or-0 positive") << whole << QVariant(QStringLiteral("7")) << QVariant(7) << false;
        const QString atLeast = QStringLiteral("ConsignInPrintCopies");
        // ConsignInPrintCopies gives 1 for a missing, empty or negative row but 0 for non-numeric
        // text, so zero and text both end at 0.
        QTest::newRow(">=0 missing") << atLeast << kMissing << QVariant(1) << false;
        QTest::newRow(">=0 empty") << atLeast << QVariant(QString()) << QVariant(1) << false;
        QTest::newRow(">=0 text") << atLeast << QVariant(QStringLiteral("abc")) << QVariant(0) << false;
        QTest::newRow(">=0 zero") << atLeast << QVariant(QStringLiteral("0")) << QVariant(0) << false;
        QTest::newRow(">=0 negative") << atLeast << QVariant(QStringLiteral("-1")) << QVariant(1) << false;
        QTest::newRow(">=0 positive") << atLeast << QVariant(QStringLiteral("3")) << QVariant(3) << false;
        const QString notBlank = QStringLiteral("CheckPresentShowMode");
        // CheckPresentShowMode replaces a blank row with "0" but keeps other text untrimmed.
        QTest::newRow("not blank missing") << notBlank << kMissing << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("not blank blank") << notBlank << QVariant(QStringLiteral("  ")) << QVariant(QStringLiteral("0"))
                                         << false;
        QTest::newRow("not blank untrimmed") << notBlank << QVariant(QStringLiteral(" 2")) << QVariant(QStringLiteral(" 2"))
                                             << false;
        const QString always = QStringLiteral("CarordCall");
        // CarordCall keeps any number, negatives included. A missing or empty row gives -1, while
        // non-numeric text gives 0.
        QTest::newRow("always missing") << always << kMissing << QVariant(-1) << false;
        QTest::newRow("always empty") << always << QVariant(QString()) << QVariant(-1) << false;
        QTest::newRow("always text") << always << QVariant(QStringLiteral("abc")) << QVariant(0) << false;
        QTest::newRow("always zero") << always << QVariant(QStringLiteral("0")) << QVariant(0) << false;
        QTest::newRow("always negative") << always << QVariant(QStringLiteral("-5")) << QVariant(-5) << false;
        QTest::newRow("always positive") << always << QVariant(QStringLiteral("30")) << QVariant(30) << false;
    }

    void loaderKinds()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QFETCH(bool, logged);
        QList<QPair<QString, QVariant>> rows;
        // An invalid stored value means no row is inserted for the key.
        if (stored.isValid())
            rows.append({key, stored});
        // A key after the broken one still loads.
        rows.append({QStringLiteral("UserUnitName"), QStringLiteral("星光")});
        setParameters(rows);
        // Occurrences of the key are counted before the load, so log lines from earlier rows or
        // tests do not count.
        const int logBefore = errorLogText(t).count(key);
        loadSystemParameters();
        QCOMPARE(globalValue(key), expected);
        QCOMPARE(UserUnitName, QStringLiteral("星光"));
        // Logging must happen exactly for the rows marked logged: the count grows if and only if
        // that flag is set.
        QCOMPARE(errorLogText(t).count(key) > logBefore, logged);
    }

    void seededDatabaseGivesTheExpectedGlobals()
    {
        setParameters({
            {QStringLiteral("UserUnitName"), QStringLiteral("星光KTV")},
            {QStringLiteral("BusinessTimeEnd"), QStringLiteral("6")},
            {QStringLiteral("AllPrint_Prevew"), QStringLiteral("1")},
            {QStringLiteral("ConsignOutPrintCopies"), QStringLiteral("2")},
            {QStringLiteral("JCWaitTime"), QStringLiteral("300")},
            {QStringLiteral("BusinessFirstDay"), QStringLiteral("5")},
            {QStringLiteral("BaudRate"), QStringLiteral("9600")},
            {QStringLiteral("DisRoundMode"), QStringLiteral("0")},
            {QStringLiteral("MultipleShopMode"), QStringLiteral("1")},
            {QStringLiteral("ShopNo"), QStringLiteral("7")},
        });
        loadSystemParameters();
        // Parameters not seeded take their defaults: 8 for BusinessTimeBegin, 1 for
        // ConsignInPrintCopies, -1 for CarordCall and fixed default names for the two payment
        // labels.
        const QList<QPair<QString, QVariant>> expected = {
            {QStringLiteral("UserUnitName"), QStringLiteral("星光KTV")},
            {QStringLiteral("BusinessTimeBegin"), 8},
            {QStringLiteral("BusinessTimeEnd"), 6},
            {QStringLiteral("AllPrint_Prevew"), 1},
            {QStringLiteral("ConsignInPrintCopies"), 1},
            {QStringLiteral("ConsignOutPrintCopies"), 2},
            {QStringLiteral("CarordCall"), -1},
            {QStringLiteral("JCWaitTime"), 300},
            {QStringLiteral("BusinessFirstDay"), 5},
            {QStringLiteral("BaudRate"), 9600},
            {QStringLiteral("DisRoundMode"), 0},
            {QStringLiteral("QbpayOtherName"), QStringLiteral("线上支付")},
            {QStringLiteral("memberPresentOtherName"), QStringLiteral("在线赠送")},
        };
        for (const auto &e : expected)
            QVERIFY2(globalValue(e.first) == e.second, qPrintable(e.first));
        // MultipleShopMode "1": ShopNo keeps "1" whatever its row holds.
        QCOMPARE(MultipleShopMode, QStringLiteral("1"));
        // With MultipleShopMode "1" the seeded ShopNo of 7 is ignored.
        QCOMPARE(ShopNo, QStringLiteral("1"));

        db::exec(acnRAZCharge(), QStringLiteral("UPDATE BL_TBL_SystemParameter SET ParameterValue = '0'"
                                                " WHERE ParameterName = 'MultipleShopMode'"));
        // After switching MultipleShopMode to "0" and loading again, ShopNo takes its row value of
        // 7.
        loadSystemParameters();
        QCOMPARE(MultipleShopMode, QStringLiteral("0"));
        QCOMPARE(ShopNo, QStringLiteral("7"));
    }

    void paymentChannelsAreOpenedFromTheirSealedForm()
    {
        const QString password = QStringLiteral("pay'secret");
        setParameters({
            {QStringLiteral("AlipayShopName"), SealSecret(QStringLiteral("星光店"))},
            {QStringLiteral("AlipayGateway"), SealSecret(QStringLiteral(" https://pay.example/gw "))},
            {QStringLiteral("AlipayPwd"), SealSecret(password)},
            {QStringLiteral("WXpayPwd"), SealSecret(QStringLiteral("wx-secret"))},
            {QStringLiteral("WXAppID"), SealSecret(QStringLiteral("wx123"))},
            {QStringLiteral("WXnotify_url"), QStringLiteral("https://notify.example/wx")},
            {QStringLiteral("QBShopName"), QStringLiteral("not sealed")},
        });
        loadSystemParameters();
        QCOMPARE(AlipayConfig.ShopName, QStringLiteral("星光店"));
        // The gateway is trimmed after being opened.
        QCOMPARE(AlipayConfig.Gateway, QStringLiteral("https://pay.example/gw"));
        QCOMPARE(AlipayConfig.Password, password);
        // AccountNo has no row, so it stays empty.
        QCOMPARE(AlipayConfig.AccountNo, QString());
        QVERIFY(!AlipayConfig.ConnectionString.isEmpty());
        // The connection string is built from the settings but must not carry a password key,
        // whichever case it is written in.
        QVERIFY(!AlipayConfig.ConnectionString.contains(QStringLiteral("assword")));
        QCOMPARE(WxpayConfig.Password, QStringLiteral("wx-secret"));
        QCOMPARE(WxpayConfig.AppID, QStringLiteral("wx123"));
        QCOMPARE(WxpayConfig.NotifyUrl, QStringLiteral("https://notify.example/wx"));
        // The WeChat and QB gateways are both taken from the Alipay gateway.
        QCOMPARE(WxpayConfig.Gateway, AlipayConfig.Gateway);
        QCOMPARE(QbpayConfig.Gateway, AlipayConfig.Gateway);
        // Text that is not sealed with our key opens to nothing.
        QCOMPARE(QbpayConfig.ShopName, QString());
        // The failed key is logged by name, while neither the unsealed text nor the opened
        // password reaches the log.
        QVERIFY(errorLogText(t).contains(QStringLiteral("QBShopName")));
        QVERIFY(!errorLogText(t).contains(QStringLiteral("not sealed")));
        QVERIFY(!errorLogText(t).contains(password));
    }
};

QTEST_GUILESS_MAIN(TstSystemParameters)
#include "tst_systemparameters.moc"
