/*
 * Runs the depositdb tool's load-venue command against a test database and checks both its
 * messages and the database. Most tests run the tool as a child process through runDepositDb, and
 * one calls db::venue::loadVenue directly. A test copies the shipped print templates into the test
 * folder, builds a venue file from the example under DC_TEST_SOURCE_DIR, often spoilt by one text
 * replacement, and compares a snapshot of every table's rows before and after. A refusal must name
 * the file, the line and the reason and leave every row as it was. Successful loads are checked
 * for the values stored, for reloads that add nothing, for two loads at once, and for deposits,
 * sales and movements kept across a reload.
 */
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "database/deposit/takeout/ConsignationDraw.h"
#include "database/engine/DepositDbRun.h"
#include "database/engine/SchemaFixture.h"
#include "database/engine/ServerClock.h"
#include "database/members/cardsale/CardSale.h"
#include "database/venue/VenueLoad.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace dc;

namespace {

// The example venue file shipped with the sources, or an empty string when it cannot be opened.
QString exampleVenue()
{
    QFile f(qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/docs/venue-example/venue.toml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The shipped templates in the print folder depositdb is pointed at.
bool copyTemplates(const test::TestDatabase &t)
{
    // Stops at the first file that fails to copy. QFile::copy refuses an existing destination, so
    // this runs once per test folder.
    const QString shipped = qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/print");
    QDir().mkpath(t.folder() + QStringLiteral("/print"));
    for (const QString &file : QDir(shipped).entryList(QDir::Files))
        if (!QFile::copy(shipped + QLatin1Char('/') + file, t.folder() + QStringLiteral("/print/") + file))
            return false;
    return true;
}

// `text` as the venue file of a folder of its own; the path of that file.
QString writeVenue(const test::TestDatabase &t, const QString &text)
{
    // Every test writes the same path, so refusals can be matched as
    // <folder>/venue/venue.toml:<line>:. An empty path comes back when the file cannot be opened
    // for writing.
    QDir().mkpath(t.folder() + QStringLiteral("/venue"));
    const QString path = t.folder() + QStringLiteral("/venue/venue.toml");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(text.toUtf8());
    return path;
}

test::ToolRun loadVenue(const test::TestDatabase &t, const QString &text)
{
    // Writes `text` as the venue file and runs load-venue on it; the ToolRun gives the exit code
    // and the output and error text the tests check.
    return test::runDepositDb(t, {QStringLiteral("load-venue"), writeVenue(t, text)});
}

test::TableRows everyRow(const QSqlDatabase &db)
{
    // Every row of every table tableColumns lists; compared before and after a run to show that
    // nothing was written.
    return test::tableRows(db, test::tableColumns(db));
}

int lineOf(const QString &text, const QString &needle)
{
    // 1-based line of the first occurrence of `needle`, counted as the newlines before it plus
    // one, or -1 when it is absent; e.g. a needle at the start of the third line has two newlines
    // before it and gives 3.
    const qsizetype at = text.indexOf(needle);
    return at < 0 ? -1 : static_cast<int>(text.left(at).count(QLatin1Char('\n'))) + 1;
}

// depositdb started on the test's database as `config` names it, not
// waited for. The config is written once before: a process reading it while
// another start rewrote it would find it empty.
std::unique_ptr<QProcess> startDepositDb(const test::TestDatabase &t, const QString &config, const QStringList &command)
{
    // DEPOSITDB is a string-literal macro holding the tool's path. The process is started without
    // waiting, and the caller owns it and must wait for it.
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(DEPOSITDB),
             QStringList{QStringLiteral("--config"), config, QStringLiteral("--home"), t.folder()} + command);
    return p;
}

// What the database's own text would show of a failure on either database.
const QRegularExpression &rawDatabaseText()
{
    // Words from either database's error texts and the schema's table prefixes; any of them in the
    // tool's error output means raw database text reached the user.
    static const QRegularExpression raw(QStringLiteral("duplicate key|violates|constraint|no such|does not exist|"
                                                       "UNIQUE|SQL|BL_TBL|RAZ_TBL"),
                                        QRegularExpression::CaseInsensitiveOption);
    return raw;
}

} // namespace

// `depositdb load-venue` on the example venue and on files spoilt row by row.
class TstLoadVenue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each spoilt file is refused naming its file and the line of the
    // refused field (the row's first where no field is to blame), and
    // writes nothing into a database where the rest of the file would have
    // written much.
    void badRowRefusedWithItsLineAndNothingWritten_data()
    {
        QTest::addColumn<QString>("from");        // text of the example, replaced by `to`; empty: `to` is appended
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusedLine"); // text on the refused line of the spoilt file
        QTest::addColumn<QString>("reason");
        // A second goods row with the example's code 1001, appended at the end, so the message
        // must point at this late line and name the first one.
        const QString goods =
            QStringLiteral("\n[[goods]]\ncode = \"1001\" # again\nname = \"又一个干红\"\ncategory = \"01\"\n");
        // Each reason must follow the file and line prefix directly, but may go on after it, as
        // with the open "(first at line" here.
        QTest::newRow("a goods code twice") << QString() << goods << QStringLiteral("# again")
                                            << QStringLiteral("goods code \"1001\" is given twice (first at line");
        QTest::newRow("an unknown category")
            << QStringLiteral("[[goods]]\ncode = \"3003\"\nname = \"喜力啤酒\"\ncategory = \"03\"")
            << QStringLiteral("[[goods]]\ncode = \"3003\"\nname = \"喜力啤酒\"\ncategory = \"09\" # beer")
            << QStringLiteral("# beer") << QStringLiteral("no category with the code \"09\"");
        QTest::newRow("text in a number") << QStringLiteral("keeping_days = 30\npurchase_price = 100")
                                          << QStringLiteral("keeping_days = \"30天\" # days\npurchase_price = 100")
                                          << QStringLiteral("# days")
                                          << QStringLiteral("keeping_days must be a whole number");
        QTest::newRow("three decimals") << QStringLiteral("room_price = 250\n")
                                        << QStringLiteral("room_price = 250.005 # price\n") << QStringLiteral("# price")
                                        << QStringLiteral("room_price must be a number with at most two decimals");
        QTest::newRow("a misspelt field") << QStringLiteral("keeping_days = 60") << QStringLiteral("keepin_days = 60 # typo")
                                          << QStringLiteral("# typo") << QStringLiteral("unknown field keepin_days");
        // The closing quote is dropped, so the whole file fails as TOML; the line named is the one
        // where the unclosed string begins.
        QTest::newRow("not TOML") << QStringLiteral("name = \"科罗娜\"") << QStringLiteral("name = \"科罗娜 # open")
                                  << QStringLiteral("# open") << QStringLiteral("not TOML as written");
        QTest::newRow("a card number in two rows")
            << QString() << QStringLiteral("\n[[cards]]\nfirst = \"80000110\" # again\ngrade = \"银卡\"\n")
            << QStringLiteral("# again") << QStringLiteral("card number \"80000110\" is given twice");
        // last 80000100 is one below first 80000101, so the range runs backwards.
        QTest::newRow("a range backwards")
            << QStringLiteral("[[cards]]\nfirst = \"80000101\"\nlast = \"80000120\"")
            << QStringLiteral("[[cards]]\nfirst = \"80000101\"\nlast = \"80000100\" # cards")
            << QStringLiteral("# cards") << QStringLiteral("the range's last card comes before its first");
        QTest::newRow("an unknown grade")
            << QStringLiteral("[[cards]]\nfirst = \"80000101\"\nlast = \"80000120\"\ngrade = \"银卡\"")
            << QStringLiteral("[[cards]]\nfirst = \"80000101\"\nlast = \"80000120\"\n"
                              "grade = \"金卡\" # cards")
            << QStringLiteral("# cards") << QStringLiteral("no grade named \"金卡\"");
        // Only the start of the rights array is replaced; the rest of the example's list still
        // follows 1299.
        QTest::newRow("an unknown right")
            << QStringLiteral("[[right_groups]]\nid = \"02\"\nrights = [12, 1201,")
            << QStringLiteral("[[right_groups]]\nid = \"02\"\nrights = [12, 1299, # clerks\n")
            << QStringLiteral("# clerks") << QStringLiteral("no right 1299 in the rights catalogue");
        QTest::newRow("an unknown present") << QStringLiteral("opening_presents = [{ goods = \"3001\", number = 1 }]")
                                            << QStringLiteral("opening_presents = [{ goods = \"3999\", number = 1 }] # gift")
                                            << QStringLiteral("# gift") << QStringLiteral("no goods with the code \"3999\"");
        QTest::newRow("a warehouse that does not exist")
            << QStringLiteral("[[workstations]]\naddress = \"192.168.1.101\"\nname = \"寄存台一号\"\nwarehouse = 1")
            << QStringLiteral(
                   "[[workstations]]\naddress = \"192.168.1.101\"\nname = \"寄存台一号\"\nwarehouse = 3 # counter")
            << QStringLiteral("# counter") << QStringLiteral("no warehouse 3");
        QTest::newRow("a template file missing")
            << QString()
            << QStringLiteral("\n[[templates]]\nbill_sort = 10\nname = \"发卡单\"\nfile = \"OwnCardBill.html\" # own\n")
            << QStringLiteral("# own") << QStringLiteral("no template file \"OwnCardBill.html\"");
        // A path that climbs out of the print folder to the test's config file must be refused by
        // its name alone.
        QTest::newRow("a template outside the print folder")
            << QString()
            << QStringLiteral("\n[[templates]]\nbill_sort = 10\nname = \"发卡单\"\nfile = \"../Oravel.ini\" # own\n")
            << QStringLiteral("# own")
            << QStringLiteral("the template \"../Oravel.ini\" must be a file inside the print folder");
        QTest::newRow("a shop the program does not take")
            << QStringLiteral("[shop]\nnumber = \"1\"") << QStringLiteral("[shop]\nnumber = \"2\" # shop")
            << QStringLiteral("# shop") << QStringLiteral("the program takes shop number \"1\"");
        // The number is compared exactly: " 1" with its leading space is refused, not trimmed to
        // "1".
        QTest::newRow("a shop number with a space")
            << QStringLiteral("[shop]\nnumber = \"1\"") << QStringLiteral("[shop]\nnumber = \" 1\" # shop")
            << QStringLiteral("# shop")
            << QStringLiteral("the program takes shop number \"1\" for this venue, "
                              "not \" 1\"");
        // What SQLite would take and PostgreSQL's columns would not: told in
        // words on both, never as the database's failure.
        QTest::newRow("a price beyond its column")
            << QString()
            << QStringLiteral("\n[[goods]]\ncode = \"4001\"\nname = \"罗曼尼康帝\"\ncategory = \"01\"\n"
                              "room_price = 12345678901 # dear\n")
            << QStringLiteral("# dear") << QStringLiteral("room_price must be less than 10000000000");
        QTest::newRow("a rebate beyond its column")
            << QString() << QStringLiteral("\n[[grades]]\nname = \"金卡\"\ngoods_rebate = 123456789 # gold\n")
            << QStringLiteral("# gold") << QStringLiteral("goods_rebate must be less than 100000000");
        // The message quotes the whole 59-character name as the spell code, past the limit of 50.
        QTest::newRow("a long name's spell code beyond its column")
            << QString()
            << QStringLiteral("\n[[goods]]\ncode = \"4001\"\n"
                              "name = \"Heineken Premium Lager, twelve bottles of 330 ml in a crate\" # long\n"
                              "category = \"03\"\n")
            << QStringLiteral("# long")
            << QStringLiteral(
                   "the goods spell code the name gives, \"Heineken Premium Lager, twelve bottles of 330 ml in a "
                   "crate\", is longer than 50 characters");
        // The replaced text, the CustomerSendCardPrint line and the [shop] table, gives way to the
        // two parameters. Eleven digits are one past the 10 characters a shop number may have.
        QTest::newRow("cards of a shop number too long")
            << QStringLiteral("CustomerSendCardPrint = \"0\"               # a card sale prints the card issue voucher\n\n"
                              "# The shop the venue's member cards are made in: shop 1 unless ShopNo is set\n"
                              "# (with MultipleShopMode \"0\").\n[shop]\nnumber = \"1\"\nname = \"星光KTV\"\n")
            << QStringLiteral("MultipleShopMode = \"0\"\nShopNo = \"12345678901\" # shop\n")
            << QStringLiteral("# shop")
            << QStringLiteral("where MultipleShopMode is \"0\" the program takes ShopNo as the shop's number, and ShopNo "
                              "\"12345678901\" is no number of 1 to 10 characters");
        // What both would take, and the program would never use or could not choose between.
        QTest::newRow("parameters written as rows") << QStringLiteral("[parameters]\n")
                                                    << QStringLiteral("[[parameters]] # rows\n") << QStringLiteral("# rows")
                                                    << QStringLiteral("parameters must be a table, written [parameters]");
        QTest::newRow("a parameter read as a number holding none")
            << QStringLiteral("ConsignInPrintCopies = 1 ") << QStringLiteral("ConsignInPrintCopies = \"一\" # copies")
            << QStringLiteral("# copies") << QStringLiteral("ConsignInPrintCopies is read as a whole number, and \"一\" is none");
        QTest::newRow("money given below 0")
            << QString()
            << QStringLiteral("\n[[grades]]\nname = \"金卡\"\n[[grades.recharge_rules]]\nfrom = 100\nto = 200\n"
                              "present_money = -5 # money\n")
            << QStringLiteral("# money") << QStringLiteral("present_money must not be below 0");
        // The first rule ends at 500 and the second starts at 500, so ranges that only touch still
        // count as overlapping.
        QTest::newRow("recharge rules that overlap")
            << QString()
            << QStringLiteral("\n[[grades]]\nname = \"金卡\"\n[[grades.recharge_rules]]\nfrom = 100\nto = 500\n"
                              "[[grades.recharge_rules]]\nfrom = 500 # overlap\nto = 800\n")
            << QStringLiteral("# overlap")
            << QStringLiteral("the recharge rule from 500 overlaps the rule from 100 to 500 (line");
        QTest::newRow("a bill sort the program never prints")
            << QString()
            << QStringLiteral("\n[[templates]]\nbill_sort = 99 # own\nname = \"清单\"\nfile = \"QueryList.html\"\n")
            << QStringLiteral("# own") << QStringLiteral("the program prints no bill sort 99 (it prints 10, 11,");
        // Two entries of a tool list are replaced by two member-card tools that both take F1; the
        // message names the line of the second.
        QTest::newRow("a hot key twice in the chooser")
            << QStringLiteral("{ sort = \"member\", tool = 2 },\n    { sort = \"staff\", tool = 2 },")
            << QStringLiteral("{ sort = \"member\", tool = 2, hot_key = \"F1\" },\n"
                              "    { sort = \"member\", tool = 9, hot_key = \"F1\" }, # twice")
            << QStringLiteral("# twice") << QStringLiteral("hot key of the member card tools \"F1\" is given twice");
    }
    void badRowRefusedWithItsLineAndNothingWritten()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusedLine);
        QFETCH(QString, reason);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        QString venue = exampleVenue();
        if (from.isEmpty()) {
            // Appended text follows the example's last table, so the marker line sits near the
            // file's end.
            venue += to;
        } else {
            // The replaced text must occur exactly once, so the spoilt line is the only one
            // changed.
            QCOMPARE(venue.count(from), 1);
            venue.replace(from, to);
        }
        const test::TableRows before = everyRow(t.db());

        const test::ToolRun run = loadVenue(t, venue);

        // Exit code 1 is a refusal.
        QCOMPARE(run.exitCode, 1);
        const QString where = QStringLiteral("%1/venue/venue.toml:%2: ").arg(t.folder()).arg(lineOf(venue, refusedLine));
        QVERIFY2(run.err.contains(where + reason), qPrintable(run.err));
        // Each row of this data spoils a single venue row, so the summary must count exactly one.
        QVERIFY2(run.err.contains(QStringLiteral("nothing written: 1 row refused")), qPrintable(run.err));
        // Identical snapshots: the refused load left every table as it was.
        QVERIFY(everyRow(t.db()) == before);
    }

    // A parameter holds what the program reads it as, an empty value and -1
    // where the program gives them a meaning; an amount is taken when it is
    // written with at most two decimals and fits its column, however large.
    // What is taken is stored as written; what is not is told once, at its
    // line, and nothing is written.
    void valueTakenOrRefused_data()
    {
        QTest::addColumn<QString>("written"); // a parameter, or a field of a new goods row
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("outcome"); // taken: the value stored; refused: the words
        // Rows taken carry the value that must be stored; rows refused carry the message words.
        const auto taken = [](const char *name, const QString &written, const QString &stored) {
            QTest::newRow(name) << written << true << stored;
        };
        const auto refused = [](const char *name, const QString &written, const QString &words) {
            QTest::newRow(name) << written << false << words;
        };
        // Empty: never opens the room-call board; copies: the one copy it starts with.
        taken("an empty whole number read as -1", QStringLiteral("CarordCall = \"\""), QString());
        taken("empty copies", QStringLiteral("ConsignInPrintCopies = \"\""), QString());
        taken("-1 copies", QStringLiteral("ConsignInPrintCopies = -1"), QStringLiteral("-1"));
        refused("-2 copies", QStringLiteral("ConsignInPrintCopies = -2"),
                QStringLiteral("ConsignInPrintCopies is read as a whole number not below 0, or -1 or empty for its "
                               "default"));
        refused("a fraction of copies", QStringLiteral("ConsignInPrintCopies = 1.5"),
                QStringLiteral("parameter ConsignInPrintCopies must be text in double quotes or a whole number"));
        // The program logs an empty hour and keeps its own.
        refused("an empty hour", QStringLiteral("BusinessTimeBegin = \"\""),
                QStringLiteral("BusinessTimeBegin is read as a whole number, and \"\" is none"));
        taken("an amount with cents past 1e9", QStringLiteral("purchase_price = 1234567890.12"),
              QStringLiteral("1234567890.12"));
        taken("the largest amount", QStringLiteral("purchase_price = 9999999999.99"), QStringLiteral("9999999999.99"));
        // 134217728 is 2^27. At that size a 32-bit float steps by 16, so the cents survive only if
        // the amount is never held as one.
        taken("an amount with cents past 2^27", QStringLiteral("purchase_price = 134217728.05"),
              QStringLiteral("134217728.05"));
        // Refused for its third decimal, not for its size.
        refused("three decimals on the largest amount", QStringLiteral("purchase_price = 9999999999.999"),
                QStringLiteral("purchase_price must be a number with at most two decimals"));
        refused("three decimals", QStringLiteral("purchase_price = 0.125"),
                QStringLiteral("purchase_price must be a number with at most two decimals"));
        // 10000000000.00 equals the bound, and the bound itself is refused: an amount must be less
        // than it.
        refused("an amount past its column", QStringLiteral("purchase_price = 10000000000.00"),
                QStringLiteral("purchase_price must be less than 10000000000"));
    }
    void valueTakenOrRefused()
    {
        QFETCH(QString, written);
        QFETCH(bool, taken);
        QFETCH(QString, outcome);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        // The key is the text before the first space, e.g. ConsignInPrintCopies from
        // ConsignInPrintCopies = -1.
        const QString key = written.section(QLatin1Char(' '), 0, 0);
        // purchase_price is the only goods field the data uses; every other key is a parameter.
        const bool parameter = key != QLatin1String("purchase_price");
        QString venue = exampleVenue();
        if (parameter) {
            // In place of the example's own line of the key.
            venue.remove(QRegularExpression(QStringLiteral("^%1 = .*\n").arg(key), QRegularExpression::MultilineOption));
            // The written value goes right after the [parameters] header and carries the marker
            // lineOf looks for.
            venue.replace(QStringLiteral("[parameters]\n"), QStringLiteral("[parameters]\n%1 # written\n").arg(written));
        } else {
            // A new goods row 4001 appended to the example, carrying the field under test.
            venue +=
                QStringLiteral("\n[[goods]]\ncode = \"4001\"\nname = \"干白\"\ncategory = \"01\"\n%1 # written\n").arg(written);
        }
        const test::TableRows before = everyRow(t.db());

        const test::ToolRun run = loadVenue(t, venue);

        if (!taken) {
            QCOMPARE(run.exitCode, 1);
            const QString where =
                QStringLiteral("%1/venue/venue.toml:%2: ").arg(t.folder()).arg(lineOf(venue, QStringLiteral("# written")));
            // The newline after the words makes the match end there, so the refusal must say
            // exactly these words.
            QVERIFY2(run.err.contains(where + outcome + QLatin1Char('\n')), qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("nothing written: 1 row refused")), qPrintable(run.err));
            QVERIFY(everyRow(t.db()) == before);
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // A parameter is compared as the stored text. An amount is read back through Fixed2 and
        // printed with two decimals, so 1234567890.12 must come back exactly.
        const QString stored =
            parameter
                ? db::scalar(t.db(), QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"),
                             {key})
                      .toString()
                : Fixed2::fromVariant(
                      db::scalar(t.db(),
                                 QStringLiteral(
                                     "SELECT PurchasePrice FROM BL_TBL_MaterialCode WHERE MaterialCode = '4001'")))
                      .toString2();
        QCOMPARE(stored, outcome);
    }

    // A load waits for another load as long as it takes, but once past
    // that wait, for a row a workstation holds no longer than the
    // workstation's own statements do, holding what it wrote meanwhile.
    void loadWaitsForRowsAsWorkstationsDo()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!t.isPostgres())
            QSKIP("SQLite runs one writer at a time: no load waits on a row");
        // lock_timeout is PostgreSQL's limit on how long a statement waits for a lock.
        const QString lockTimeout = QStringLiteral("SELECT current_setting('lock_timeout')");
        // The shared connection's own setting before the load: the wait its workstation statements
        // get.
        const QString connections = db::scalar(t.db(), lockTimeout).toString();
        // The spell code is asked for inside the load's transaction.
        QStringList inLoad;
        // The callback records lock_timeout on each call and answers BJ for any name.
        db::venue::LoadSettings settings{t.folder(), [&](const QString &) {
                                             inLoad << db::scalar(t.db(), lockTimeout).toString();
                                             return QStringLiteral("BJ");
                                         }};
        db::venue::Venue venue;
        venue.categories << db::venue::Category{{QStringLiteral("venue.toml"), 1, {}},
                                                QStringLiteral("09"),
                                                QStringLiteral("白酒"),
                                                {}};

        // Loaded in this process on the test's own connection, not through the tool.
        const db::venue::LoadOutcome outcome = db::venue::loadVenue(t.db(), venue, settings);

        QVERIFY2(outcome.ok(), qPrintable(outcome.failure.ErrorMessage));
        QVERIFY(!inLoad.isEmpty());
        // The connection starts at 3s, and every reading taken inside the load must equal it: no
        // longer wait remains once the load is past waiting for another load.
        QCOMPARE(connections, QStringLiteral("3s"));
        for (const QString &wait : inLoad)
            QCOMPARE(wait, connections);
    }

    // What is no venue file is refused by its path before it is opened: a
    // named pipe would wait for a writer for ever, a device or a huge file
    // would be read into memory without end.
    void unreadableFileRefusedBeforeItIsOpened_data()
    {
        QTest::addColumn<QString>("kind"); // the file the test makes
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << QStringLiteral("pipe") << QStringLiteral("a named pipe, not a file");
        QTest::newRow("a folder whose venue.toml is a named pipe")
            << QStringLiteral("folder of a pipe") << QStringLiteral("a named pipe, not a file");
        QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("a device, not a file");
        QTest::newRow("a file past the limit") << QStringLiteral("large")
                                               << QStringLiteral("larger than 16 MiB: no venue file is");
    }
    void unreadableFileRefusedBeforeItIsOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        QDir().mkpath(t.folder() + QStringLiteral("/venue"));
        // venue.toml in the venue folder is the default argument and the expected path in the
        // message; the pipe cases create it as a FIFO.
        const QString pipe = t.folder() + QStringLiteral("/venue/venue.toml");
        QString argument = pipe;
        QString refused = pipe;
        if (kind == QLatin1String("device")) {
            // /dev/zero never ends, so reading it whole would never finish.
            argument = refused = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("large")) {
            // Sparse: a valid file's start, then nothing but zero bytes.
            QFile f(writeVenue(t, exampleVenue()));
            // One byte past 16 MiB, 16777217 bytes, most of them a hole after the example's text,
            // so the file takes little disk.
            QVERIFY(f.resize(16 * 1024 * 1024 + 1));
        } else {
            // Mode 0600. Opening a FIFO for reading blocks until a writer comes, so the tool must
            // refuse it by its path alone.
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            // Given the folder, the tool finds venue.toml in it, and the message must name that
            // file rather than the folder.
            if (kind == QLatin1String("folder of a pipe"))
                argument = t.folder() + QStringLiteral("/venue");
        }
        const test::TableRows before = everyRow(t.db());

        const test::ToolRun run = test::runDepositDb(t, {QStringLiteral("load-venue"), argument});

        QCOMPARE(run.exitCode, 1);
        // The message names the refused path followed by the reason, and the run still ends with
        // the nothing-written summary.
        QVERIFY2(run.err.contains(refused + QStringLiteral(": ") + reason), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("nothing written")), qPrintable(run.err));
        QVERIFY(everyRow(t.db()) == before);
    }

    // A template the print folder holds as a link to a file elsewhere is no
    // template of that folder.
    void templateLinkedOutOfThePrintFolderRefused()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        // An empty file beside the print folder, reached from inside it by a symbolic link under
        // the name the template row asks for.
        QFile outside(t.folder() + QStringLiteral("/Oravel-copy.html"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        QVERIFY(QFile::link(outside.fileName(), t.folder() + QStringLiteral("/print/OwnCardBill.html")));
        const QString venue =
            exampleVenue()
            + QStringLiteral("\n[[templates]]\nbill_sort = 10\nname = \"发卡单\"\nfile = \"OwnCardBill.html\" # own\n");
        const test::TableRows before = everyRow(t.db());

        const test::ToolRun run = loadVenue(t, venue);

        QCOMPARE(run.exitCode, 1);
        // The message gives the link's target as a canonical path, so any links in the folder's
        // own path are resolved on both sides.
        QVERIFY2(run.err.contains(QStringLiteral("/venue/venue.toml:%1: the template \"OwnCardBill.html\" leads through a "
                                                 "link to %2, outside the print folder")
                                      .arg(lineOf(venue, QStringLiteral("# own")))
                                      .arg(QFileInfo(outside).canonicalFilePath())),
                 qPrintable(run.err));
        QVERIFY(everyRow(t.db()) == before);
    }

    // A file with an error of its own and a row the database refuses tells
    // both in one run; a row refused for its own field is told once.
    void fileAndDatabaseRefusalsToldInOneRun()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        // Three bad goods rows: a text where keeping_days needs a whole number, a number where
        // category needs text, and a category code 09 the example does not define. Each message
        // must name the line of the refused field, not the [[goods]] line.
        const QString venue = exampleVenue()
            + QStringLiteral("\n[[goods]] # days\ncode = \"4001\"\nname = \"干白\"\ncategory = \"01\"\nkeeping_days = \"30天\"\n"
                             "\n[[goods]] # kind\ncode = \"4002\"\nname = \"干红\"\ncategory = 1\n"
                             "\n[[goods]] # unknown\ncode = \"4003\"\nname = \"桃红\"\ncategory = \"09\"\n");
        const test::TableRows before = everyRow(t.db());

        const test::ToolRun run = loadVenue(t, venue);

        QCOMPARE(run.exitCode, 1);
        const QString file = t.folder() + QStringLiteral("/venue/venue.toml:");
        QVERIFY2(run.err.contains(file + QString::number(lineOf(venue, QStringLiteral("keeping_days = \"30天\"")))
                                  + QStringLiteral(": keeping_days must be a whole number")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(file + QString::number(lineOf(venue, QStringLiteral("category = 1")))
                                  + QStringLiteral(": category must be text")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(file + QString::number(lineOf(venue, QStringLiteral("category = \"09\"")))
                                  + QStringLiteral(": no category with the code \"09\"")),
                 qPrintable(run.err));
        // Three rows refused, each counted once in the summary, though the file's checks and the
        // database's both run.
        QVERIFY2(run.err.contains(QStringLiteral("nothing written: 3 rows refused")), qPrintable(run.err));
        QVERIFY(everyRow(t.db()) == before);
    }

    // Two loads started together: the second waits for the first and then
    // finds every row, so the venue is loaded once and both say so.
    void twoLoadsAtOnceLoadOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        const QStringList command = {QStringLiteral("load-venue"), writeVenue(t, exampleVenue())};
        const QString config = t.writeConfig();

        // Both processes start before either is waited for, so their loads overlap.
        std::unique_ptr<QProcess> loads[] = {startDepositDb(t, config, command), startDepositDb(t, config, command)};

        int adding = 0;
        for (const std::unique_ptr<QProcess> &load : loads) {
            // Each load gets up to two minutes.
            QVERIFY(load->waitForFinished(120000));
            const QString out = QString::fromUtf8(load->readAllStandardOutput());
            const QString err = QString::fromUtf8(load->readAllStandardError());
            // Both must succeed, and the one that waited must show no raw database text such as a
            // duplicate-key failure.
            QVERIFY2(load->exitCode() == 0 && !err.contains(rawDatabaseText()), qPrintable(err));
            // A count from 1 up followed by added marks the run that wrote rows; "0 added" does
            // not match.
            if (out.contains(QRegularExpression(QStringLiteral("[1-9][0-9]* added"))))
                ++adding;
        }
        QCOMPARE(adding, 1);
        const test::TableRows loaded = everyRow(t.db());
        // A third load run afterwards must add nothing and change no row.
        const test::ToolRun again = loadVenue(t, exampleVenue());
        QVERIFY2(again.exitCode == 0 && !again.out.contains(QRegularExpression(QStringLiteral("[1-9][0-9]* added"))),
                 qPrintable(again.out + again.err));
        QVERIFY(everyRow(t.db()) == loaded);
    }

    // A failure of the database is told in plain words, its own text kept
    // in the error log.
    void databaseFailureToldInPlainWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        // The load fails in the database on a table the example's rows need, a failure the file's
        // own checks cannot foresee.
        db::exec(t.db(), QStringLiteral("DROP TABLE BL_TBL_MachineCardDevice"));

        const test::ToolRun run = loadVenue(t, exampleVenue());

        QCOMPARE(run.exitCode, 1);
        // The plain words point to the error folder under the test folder, which the TestDatabase
        // constructor set as the program folder.
        QVERIFY2(run.err.contains(QStringLiteral("nothing written: the database failed (details in the error log, %1/error/")
                                      .arg(t.folder())),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(rawDatabaseText()), qPrintable(run.err));
        QString logged;
        const QDir logs(t.folder() + QStringLiteral("/error"));
        // Every log file is read, whatever its name; the dropped table's name must appear in one
        // of them.
        for (const QString &name : logs.entryList(QDir::Files)) {
            QFile log(logs.filePath(name));
            if (log.open(QIODevice::ReadOnly))
                logged += QString::fromUtf8(log.readAll());
        }
        QVERIFY2(logged.contains(QStringLiteral("BL_TBL_MachineCardDevice")), qPrintable(logged));
    }

    // A second load of the same file finds every row by its key: nothing
    // is added, and the database holds what one load left.
    void loadingTwiceEqualsLoadingOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        const test::ToolRun first = loadVenue(t, exampleVenue());
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const test::TableRows once = everyRow(t.db());
        // The example's cards give 20 member rows with AcceptMoneySign 0; a sale sets it to 1, as
        // the reload test checks.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_Customer WHERE AcceptMoneySign = 0")).toInt(),
                 20);

        const test::ToolRun second = loadVenue(t, exampleVenue());

        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        // No count from 1 up before added: the second load finds every row by its key and adds
        // none.
        QVERIFY2(!second.out.contains(QRegularExpression(QStringLiteral("[1-9][0-9]* added"))), qPrintable(second.out));
        QVERIFY(everyRow(t.db()) == once);
    }

    // A venue that took deposits, moved goods and sold a card reloads an
    // edited file: the goods keep their ids (a renamed one its deposits),
    // goods left out of the file stay, the sold card stays sold, and every
    // deposit, movement and sale is as it was.
    void reloadKeepsDepositsMembersAndMovements()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QVERIFY(copyTemplates(t));
        QString venue = exampleVenue();
        QCOMPARE(loadVenue(t, venue).exitCode, 0);
        const QSqlDatabase db = t.db();
        const QString ip = QStringLiteral("192.168.1.101");
        // A cabinet in a new area, the only cabinet, so the scalar query below finds it.
        db::exec(db, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('吧台A区')"));
        db::exec(db, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) "
                                    "SELECT 'A01', AreaID FROM BL_TBL_CabinetArea"));
        const int cabinet = db::scalar(db, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet")).toInt();
        const auto goodsId = [&](const QString &code) {
            return db::scalar(db, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE MaterialCode = ?"),
                              {code})
                .toInt();
        };
        const int wine = goodsId(QStringLiteral("1001"));
        // 1002 is the goods the edited file leaves out; its deposit must survive the reload.
        const int removed = goodsId(QStringLiteral("1002"));
        db::ConsignationInput deposit;
        deposit.ip = ip;
        // The voucher number comes from the routine's outputs under ConsignationVoucher.
        deposit.voucher = db::NextConsignationVoucher(db)
                              .outputs.value(QStringLiteral("ConsignationVoucher"))
                              .toString();
        deposit.clientName = QStringLiteral("王先生");
        const QDateTime end = db::serverNow(db).addDays(30);
        // Two deposit lines, two of 1001 and one of 1002, each kept until 30 days after the
        // server's now.
        const db::ProcResult saved = db::RegisterDeposit(db, deposit,
                                                         {{cabinet, wine, Fixed2::fromWhole(2), end, QStringLiteral("整瓶"), {}},
                                                          {cabinet, removed, Fixed2::fromWhole(1), end, QStringLiteral("整瓶"), {}}});
        QVERIFY2(saved.ok(), qPrintable(saved.ErrorMessage));
        const int line = db::scalar(db, QStringLiteral("SELECT ConsignationDetailID FROM BL_TBL_Consignation_Detail "
                                                       "WHERE WineMaterialID = ?"),
                                    {wine})
                             .toInt();
        // One of the 1001 line staged for take-out at this workstation's address, then drawn by
        // the call below.
        QVERIFY(db::BL_HV_TempPOPConsignation_Ins(db, line, Fixed2::fromWhole(1), ip).ok());
        db::POPConsignationDraw takeOut;
        takeOut.OperatorIP = ip;
        takeOut.GoodsSign = 1;
        takeOut.POPDealWithPersonID = QStringLiteral("1001");
        takeOut.POPServeManID = QStringLiteral("1002");
        const db::ProcResult taken = db::BL_HV_POPConsignation_Draw(db, takeOut);
        QVERIFY2(taken.ok(), qPrintable(taken.ErrorMessage + taken.logText()));
        db::SellCardsInput sale;
        // Card 80000101 was created by the first load, not sold yet.
        sale.cardNumber = QStringLiteral("80000101");
        sale.cardId = db::scalar(db, QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer WHERE CardNum = ?"), {sale.cardNumber})
                          .toInt();
        sale.rechargeMoney = Fixed2::fromWhole(200);
        // 250 paid in cash, 200 of it recharged; the difference of 50 matches card_fee = 50 in the
        // example.
        sale.accountMoney = sale.payCash = Fixed2::fromWhole(250);
        sale.machineIp = ip;
        const db::ProcResult sold = db::BL_HV_SellCards(db, sale);
        QVERIFY2(sold.ok(), qPrintable(sold.ErrorMessage));
        // Tables of the deposits, take-outs, movements and card sale, snapshotted before the
        // reload; the reload must leave their rows as they are.
        const QStringList kept = {QStringLiteral("BL_TBL_Consignation"),    QStringLiteral("BL_TBL_Consignation_Detail"),
                                  QStringLiteral("BL_TBL_Draw_Detail"),     QStringLiteral("BL_TBL_MaterialInOut"),
                                  QStringLiteral("BL_TBL_CardAccountChange"), QStringLiteral("BL_TBL_MemberCreditPayment"),
                                  QStringLiteral("BL_TBL_MemberPresentWine")};
        test::TableColumns columns;
        for (const QString &table : kept)
            columns.insert(table, test::tableColumns(db).value(table.toLower()));
        const test::TableRows before = test::tableRows(db, columns);
        const auto soldCard = [&] {
            QSqlQuery q = db::exec(db, QStringLiteral("SELECT MemberID, AcceptMoneySign, GradeID, MemberAccountCash, "
                                                      "MemberAccountBalance, ShopNo, CardToolType FROM RAZ_TBL_Customer "
                                                      "WHERE CardNum = '80000101'"));
            QStringList cells;
            while (q.next())
                for (int i = 0; i < 7; ++i)
                    cells << test::cellText(q.value(i));
            return cells;
        };
        const QStringList member = soldCard();
        // 1 in the second column, AcceptMoneySign: the card is now sold.
        QCOMPARE(member.value(1), QStringLiteral("1"));

        // 1001 renamed and dearer, 1002 left out, the grade's card fee raised.
        venue.replace(QStringLiteral("name = \"长城干红\""), QStringLiteral("name = \"长城干红(窖藏)\""));
        venue.replace(QStringLiteral("room_price = 168\n"), QStringLiteral("room_price = 178\n"));
        // 1002's block is cut from its header up to the next [[goods]], which relies on another
        // goods row following it in the example.
        const qsizetype from = venue.indexOf(QStringLiteral("[[goods]]\ncode = \"1002\""));
        venue.remove(from, venue.indexOf(QStringLiteral("[[goods]]"), from + 1) - from);
        venue.replace(QStringLiteral("card_fee = 50"), QStringLiteral("card_fee = 60"));
        const test::ToolRun reload = loadVenue(t, venue);

        QVERIFY2(reload.exitCode == 0, qPrintable(reload.err));
        // 19 updated, 1 sold already: of the 20 cards, the sold one is not rewritten.
        QVERIFY2(reload.out.contains(QStringLiteral("19 updated, 1 sold already")), qPrintable(reload.out));
        QVERIFY(test::tableRows(db, columns) == before);
        QCOMPARE(goodsId(QStringLiteral("1001")), wine);
        QCOMPARE(db::scalar(db, QStringLiteral("SELECT MaterName FROM BL_TBL_MaterialCode WHERE WineMaterialID = ?"), {wine})
                     .toString(),
                 QStringLiteral("长城干红(窖藏)"));
        // Left out of the file, yet still present under its old id.
        QCOMPARE(goodsId(QStringLiteral("1002")), removed);
        // The sold card's row, fee, balance and grade included, is unchanged by the reload.
        QCOMPARE(soldCard(), member);
        // The grade's card fee follows the edited file and now reads 60.
        QCOMPARE(db::scalar(db, QStringLiteral("SELECT AcceptCardMoney FROM BL_TBL_MemberGrade WHERE GradeName = '银卡'"))
                     .toDouble(),
                 60.0);
    }
};

// Creates the application object the tests' Qt classes need and runs every private slot with its
// data rows.
QTEST_MAIN(TstLoadVenue)
#include "tst_load_venue.moc"
