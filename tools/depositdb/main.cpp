// depositdb: creates or upgrades the schema of the database that an
// Oravel.ini names, loads the demo data or a venue's own, adds staff, seals
// secrets.

#include "DemoGatewayFile.h"
#include "VenueFile.h"

#include "platform/AppPaths.h"
#include "core/settings/CodeLibrary.h"
#include "core/settings/Configuration.h"
#include "core/settings/Workstation.h"
#include "core/text/Pinyin.h"
#include "core/SqlRoutines.h"
#include "core/failures/ErrorLog.h"
#include "database/engine/Connection.h"
#include "database/engine/FailureWords.h"
#include "database/engine/Migrations.h"
#include "database/demo/Demo.h"
#include "database/members/cards/SimulatedReaders.h"
#include "database/rooms/calls/RoomCalls.h"
#include "database/shared/TextParam.h"
#include "database/shared/WorkstationStatements.h"
#include "database/venue/ShippedTemplates.h"
#include "database/venue/VenueLoad.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// One stream over standard input, so that no line is lost in another's buffer.
QTextStream &in()
{
    static QTextStream s(stdin);
    return s;
}

int usage()
{
    err() << "usage: depositdb [--config Oravel.ini] COMMAND\n"
             "  migrate            create or upgrade the schema (never a newer one)\n"
             "  demo               migrate, then load the demo data into an empty database\n"
             "  load-venue PATH    load or update the venue's own data from its venue file (or the\n"
             "                     folder holding venue.toml; docs/venue-file.md), in one transaction\n"
             "  add-staff          add a staff member (asks for number, name, right group, whether\n"
             "                     a cashier (a manager always is), password)\n"
             "  call ROOM TEXT     record a service call from room ROOM (as the room system does)\n"
             "  card list          the simulated card deck and what lies on the workstation's readers\n"
             "  card put READER CARD  put the deck's card CARD (its number or caption) on READER:\n"
             "                     reader (member and staff cards) or printer (rewritable cards)\n"
             "  card take READER   take the card away from READER\n"
             "                     (card: the workstation of --machine IP, else MachineIP of Oravel.ini)\n"
             "                     (load-venue, add-staff, call and card need this version's schema:\n"
             "                     migrate first)\n"
             "  seal-secret        read a secret on standard input and print its sealed form\n"
             "                     (for \"Password\" in Oravel.ini)\n";
    err().flush();
    return 2;
}

QString readSecretLine(const QString &prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        err() << prompt;
        err().flush();
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    const QString line = in().readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        err() << "\n";
        err().flush();
    }
    return line;
}

QString readLine(const QString &prompt)
{
    err() << prompt;
    err().flush();
    return in().readLine().trimmed();
}

// A right group and whether it holds every right of the catalogue.
struct RightGroup {
    QString id;
    bool manager = false;
};

// Lists the right groups (group, number of rights of the catalogue it
// holds) and returns them.
QList<RightGroup> offerRightGroups(const QSqlDatabase &db)
{
    const int all = dc::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Popedom")).toInt();
    QSqlQuery q = dc::db::exec(db, QStringLiteral("SELECT r.GroupID, COUNT(p.PopedomID) FROM RAZ_TBL_GroupPopedomRef r "
                                                  "LEFT JOIN BL_TBL_Popedom p ON p.PopedomID = r.PopedomID "
                                                  "GROUP BY r.GroupID ORDER BY r.GroupID"));
    QList<RightGroup> groups;
    err() << "Right groups:\n";
    while (q.next()) {
        const int count = q.value(1).toInt();
        groups.append({q.value(0).toString(), count >= all});
        err() << "  " << groups.last().id << "  " << count
              << (groups.last().manager ? " rights (every right: manager)\n" : " rights\n");
    }
    return groups;
}

// Whether the staff member is a cashier (only a cashier sells member cards):
// a manager always is; anybody else when the answer is yes.
std::optional<bool> askCashier(const RightGroup &group)
{
    if (group.manager) {
        err() << "a manager is also a cashier (sells member cards)\n";
        return true;
    }
    const QString answer = readLine(QStringLiteral("Cashier, sells member cards (y/n) [n]: ")).toLower();
    if (answer.isEmpty() || answer == QLatin1String("n"))
        return false;
    if (answer == QLatin1String("y"))
        return true;
    return std::nullopt;
}

// The pinyin initials of the font table, for the spell codes of names.
void loadSpellCodes(const QSqlDatabase &db)
{
    QSqlQuery font = dc::db::exec(db, dc::db::fontTableSql());
    dc::loadPinyinTable(font);
}

// What a manager reads when the database fails a load: plain words for its
// kind and where the details are. The database's own text goes to the error
// log only.
void tellLoadFailure(const dc::db::SqlFailure &failure)
{
    QString words;
    switch (dc::db::failureKind(failure)) {
    case dc::db::FailureKind::Unreachable:
        words = QStringLiteral("the database cannot be reached");
        break;
    case dc::db::FailureKind::Contended:
        words = QStringLiteral("a workstation or another load of a venue file held the rows too long; try again");
        break;
    case dc::db::FailureKind::Exists:
        words = QStringLiteral("a row the file adds was added meanwhile by a workstation; try again");
        break;
    case dc::db::FailureKind::Other:
        words = QStringLiteral("the database failed");
        break;
    }
    err() << "nothing written: " << words << " (details in the error log, "
          << dc::errorLogFileFor(QDate::currentDate()) << ")\n";
}

// Loads the venue file at `path`: every refused row is told with its file
// and line, and then nothing is written.
int loadVenueFile(const QSqlDatabase &db, const QString &path)
{
    // The load's own failures are logged where the program logs its own.
    dc::db::setFailureLog([](const QString &procedure, const QString &statement, const QString &databaseError) {
        dc::WriteErrorLog(statement, procedure, databaseError);
    });
    QList<dc::db::venue::Refusal> refusals;
    const std::optional<dc::db::venue::Venue> venue = readVenueFile(path, &refusals);
    dc::db::venue::LoadOutcome outcome;
    if (venue) {
        loadSpellCodes(db);
        outcome = dc::db::venue::loadVenue(
            db, *venue, {dc::AppPaths::inProgramFolder(QStringLiteral("print")), &dc::GetPinyinInitials}, refusals);
        // A load the database failed ran its checks to no end: the file's own refusals stand.
        if (outcome.failure.ok())
            refusals = outcome.refusals;
    }
    for (const dc::db::venue::Refusal &r : refusals) {
        // A file that cannot be read at all has no line to name.
        err() << r.at.file << (r.at.line > 0 ? QStringLiteral(":%1: ").arg(r.at.line) : QStringLiteral(": ")) << r.reason
              << "\n";
    }
    if (!outcome.failure.ok()) {
        tellLoadFailure(outcome.failure.asFailure());
        return 1;
    }
    if (!refusals.isEmpty()) {
        err() << "nothing written: " << refusals.size() << (refusals.size() == 1 ? " row" : " rows") << " refused\n";
        return 1;
    }
    for (const QString &line : outcome.written)
        out() << line << "\n";
    out() << "venue loaded from " << path << "\n";
    return 0;
}

// Asks for a staff member and adds him; the password is read without echo,
// twice, and stored only as its hash.
int addStaff(const QSqlDatabase &db)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    dc::db::demo::StaffRow row;
    row.staffCode = readLine(QStringLiteral("Staff number (digits): "));
    if (!digits.match(row.staffCode).hasMatch()) {
        err() << "the staff number must be 1 to 10 digits\n";
        return 1;
    }
    row.staffId = row.staffCode;
    row.staffName = readLine(QStringLiteral("Name: "));
    if (row.staffName.isEmpty() || !dc::db::checkOutsideText({{QStringLiteral("the name"), row.staffName, 20}}).ok()) {
        err() << "the name (at most 20 characters, no control characters) is needed\n";
        return 1;
    }
    loadSpellCodes(db);
    row.spellCode = dc::GetPinyinInitials(row.staffName);
    const QList<RightGroup> groups = offerRightGroups(db);
    row.group = readLine(QStringLiteral("Right group [01]: "));
    if (row.group.isEmpty())
        row.group = QStringLiteral("01");
    const auto group = std::find_if(groups.cbegin(), groups.cend(), [&](const RightGroup &g) { return g.id == row.group; });
    if (group == groups.cend()) {
        err() << "no right group " << row.group << ": choose one of the groups listed\n";
        return 1;
    }
    const std::optional<bool> cashier = askCashier(*group);
    if (!cashier) {
        err() << "answer y or n\n";
        return 1;
    }
    row.cashier = *cashier;
    row.password = readSecretLine(QStringLiteral("Password: ")).trimmed();
    if (row.password.isEmpty()) {
        err() << "the password must not be empty\n";
        return 1;
    }
    if (readSecretLine(QStringLiteral("Password again: ")).trimmed() != row.password) {
        err() << "the passwords differ\n";
        return 1;
    }
    dc::db::demo::addStaffMember(db, row);
    out() << "staff member " << row.staffCode << (row.cashier ? " added, a cashier\n" : " added\n");
    return 0;
}

// Whether the command may run on this schema; says why not. Only migrate
// and demo bring an older schema up to date; nothing runs on a newer one.
bool schemaFits(const dc::db::SchemaCheck &schema, bool upgrades)
{
    if (schema.newer()) {
        err() << "the database's schema is version " << schema.database << ", newer than the " << schema.program
              << " this depositdb knows: this depositdb is older than its database; use the one of the program"
                 " that upgraded it\n";
        return false;
    }
    if (schema.older() && !upgrades) {
        err() << "the database's schema is version " << schema.database << ", older than this program's "
              << schema.program << ": run `depositdb migrate` first\n";
        return false;
    }
    return true;
}

bool connect(QSqlDatabase *db, bool createDatabase)
{
    dc::db::ConnectionSettings settings;
    QString error;
    if (!dc::DatabaseConfiguration::read(dc::AppPaths::configFile(), &settings, &error)) {
        err() << error << "\n";
        return false;
    }
    settings.createSqliteFile = createDatabase;
    *db = dc::db::openConnection(QLatin1String(dc::kSharedConnection), settings, &error);
    if (!db->isOpen()) {
        err() << "cannot connect: " << error << "\n";
        return false;
    }
    return true;
}

// A migration that fails leaves nothing of itself: the ones before it stay.
void reportVersionAfterFailure(const QSqlDatabase &db)
{
    try {
        err() << "the schema is at version " << dc::db::schemaVersion(db) << "\n";
    } catch (const dc::db::SqlFailure &) {
        err() << "the schema version cannot be read\n";
    }
}

bool cardCommandFits(const QStringList &positional)
{
    if (positional.value(0) != QLatin1String("card"))
        return false;
    const QString verb = positional.value(1);
    return (verb == QLatin1String("list") && positional.size() == 2)
        || (verb == QLatin1String("put") && positional.size() == 4)
        || (verb == QLatin1String("take") && positional.size() == 3);
}

// The command line as text. An argument that is no UTF-8 text (half a
// surrogate pair, a stray byte) or holds a control character is refused by
// its place: nothing could take it unchanged.
bool readArguments(int argc, char *argv[], QStringList *args)
{
    for (int i = 0; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString arg = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError() || dc::db::hasControlCharacters(arg) || dc::db::hasLoneSurrogate(arg)) {
            err() << "argument " << i << " holds a control character or bytes that are no UTF-8 text: nothing done\n";
            return false;
        }
        *args << arg;
    }
    return true;
}

// The workstation a card command is for: --machine IP, else MachineIP of
// Oravel.ini, and where it came from.
struct MachineChoice {
    QString address;
    QString source;
};

MachineChoice machineOption(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--machine"));
    if (at >= 0)
        return {args.value(at + 1).trimmed(), QStringLiteral("--machine")};
    dc::platform::IniFile ini(dc::AppPaths::configFile());
    return {ini.load() ? ini.value(dc::DatabaseConfiguration::kSection, QLatin1String(dc::kMachineIPKey)).trimmed()
                       : QString(),
            QStringLiteral("MachineIP of Oravel.ini")};
}

// A workstation address is an IPv4 address of a workstation the database
// knows (BL_TBL_MachineUse); anything else is refused naming where it came
// from, before anything is written.
bool machineKnown(const QSqlDatabase &db, const MachineChoice &machine)
{
    static const QRegularExpression ipv4(
        QStringLiteral("^(?:(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
                       "(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
    if (machine.address.isEmpty()) {
        err() << "name the workstation: --machine IP, or MachineIP in Oravel.ini\n";
        return false;
    }
    if (!ipv4.match(machine.address).hasMatch()) {
        err() << machine.source << " is not an IPv4 address (such as 192.168.1.101)\n";
        return false;
    }
    if (!dc::db::scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_MachineUse WHERE MachineIP = ?"), {machine.address})
             .isValid()) {
        err() << machine.source << " " << machine.address << " is no workstation of this database\n";
        return false;
    }
    return true;
}

void listDeck(const QSqlDatabase &db, const QString &machineIp)
{
    QSqlQuery q = dc::db::exec(db, QStringLiteral("SELECT CardData, Caption, PrinterCard FROM BL_TBL_SimulatedCard "
                                                  "ORDER BY SimulatedCardID"));
    out() << "The simulated card deck (card number, caption):\n";
    while (q.next())
        out() << "  " << (q.value(0).toString().isEmpty() ? QStringLiteral("-") : q.value(0).toString()) << "  "
              << q.value(1).toString() << (q.value(2).toInt() == 1 ? "  (in the printer at start)\n" : "\n");
    for (const QString &reader : {dc::db::kSimulatedCardReader, dc::db::kSimulatedCardPrinter}) {
        const dc::db::SimulatedReaderState s = dc::db::readSimulatedReader(db, machineIp, reader);
        out() << reader << " of " << machineIp << ": " << (s.hasCard ? s.caption : QStringLiteral("no card put")) << "\n";
    }
}

// Puts a card of the simulated deck on a reader of the workstation, or
// takes it away; the running program notices within a second.
int cardCommand(const QSqlDatabase &db, const QStringList &positional, const MachineChoice &machine)
{
    if (!machineKnown(db, machine))
        return 1;
    const QString &machineIp = machine.address;
    const QString &verb = positional.at(1);
    if (verb == QLatin1String("list")) {
        listDeck(db, machineIp);
        return 0;
    }
    const QString &reader = positional.at(2);
    const dc::db::ProcResult r = verb == QLatin1String("put")
                                     ? dc::db::PutSimulatedCard(db, machineIp, reader, positional.at(3))
                                     : dc::db::TakeSimulatedCard(db, machineIp, reader);
    if (!r.ok()) {
        err() << "refused: " << r.ErrorMessage << "\n";
        return 1;
    }
    if (verb == QLatin1String("put"))
        out() << r.outputs.value(QStringLiteral("Caption")).toString() << " lies on the " << reader << " of "
              << machineIp << "\n";
    else
        out() << "the " << reader << " of " << machineIp << " holds no card\n";
    return 0;
}

// The demo loads only into a database that holds none of a venue's own
// records; says what it holds otherwise. Asked before the schema is brought
// up to date, so that a refusal writes nothing.
bool emptyForDemo(const QSqlDatabase &db)
{
    const QStringList held = dc::db::demo::heldVenueRecords(db, dc::db::schemaVersion(db));
    if (held.isEmpty())
        return true;
    err() << "the database already holds " << held.join(QStringLiteral(", "))
          << ": the demo loads only into an empty database; nothing written\n";
    return false;
}

// Runs a command on a schema that fits it (see schemaFits).
int runCommand(const QSqlDatabase &db, const QStringList &positional, const MachineChoice &machine)
{
    const QString &command = positional.at(0);
    if (command == QLatin1String("demo") && !emptyForDemo(db))
        return 1;
    if (command == QLatin1String("migrate") || command == QLatin1String("demo")) {
        const int applied = dc::db::migrate(db);
        out() << "schema version " << dc::db::schemaVersion(db) << " (" << applied << " migrations applied)\n";
        // The spell-code table comes from ICU rather than a migration: it is
        // filled once, when empty, and kept as the venue edits it.
        if (const int initials = dc::fillFontTable(db))
            out() << initials << " pinyin initials added\n";
        // The print templates come with the program; a venue's own binding stays.
        if (const int bound = dc::db::venue::bindShippedTemplates(db))
            out() << bound << " bill sorts bound to the shipped print templates\n";
    }
    if (command == QLatin1String("add-staff"))
        return addStaff(db);
    if (command == QLatin1String("load-venue"))
        return loadVenueFile(db, positional.at(1));
    if (command == QLatin1String("card"))
        return cardCommand(db, positional, machine);
    if (command == QLatin1String("demo")) {
        QString error;
        const auto payments = prepareDemoPayments(&error);
        if (!payments) {
            err() << "cannot prepare the demo's payment gateway: " << error << "\n";
            return 1;
        }
        dc::db::demo::loadDemo(db, out(), *payments);
        out() << "demo data loaded\n";
    } else if (command == QLatin1String("call")) {
        const dc::db::ProcResult r = dc::db::RecordRoomCall(db, positional.at(1), positional.at(2));
        if (!r.ok()) {
            err() << "refused: " << r.ErrorMessage << "\n";
            return 1;
        }
        out() << "call " << r.outputs.value(QStringLiteral("CallServiceID")).toString() << " recorded\n";
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args;
    if (!readArguments(argc, argv, &args))
        return 2;
    dc::AppPaths::initFromArguments(args);
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--config") || args[i] == QLatin1String("--home")
            || args[i] == QLatin1String("--machine"))
            ++i;
        else
            positional << args[i];
    }
    const QString command = positional.value(0);
    if (command == QLatin1String("seal-secret")) {
        QString error;
        const QString sealed = dc::SealSecret(readSecretLine(QStringLiteral("Secret: ")), &error);
        if (sealed.isEmpty()) {
            err() << "cannot seal: " << error << "\n";
            return 1;
        }
        out() << sealed << "\n";
        return 0;
    }
    const bool call = command == QLatin1String("call") && positional.size() == 3;
    const bool loadVenue = command == QLatin1String("load-venue") && positional.size() == 2;
    if (command != QLatin1String("migrate") && command != QLatin1String("demo")
        && command != QLatin1String("add-staff") && !call && !loadVenue && !cardCommandFits(positional))
        return usage();

    const bool upgrades = command == QLatin1String("migrate") || command == QLatin1String("demo");
    QSqlDatabase db;
    if (!connect(&db, upgrades))
        return 1;
    int rc = 1;
    try {
        if (schemaFits(dc::db::checkSchema(db), upgrades))
            rc = runCommand(db, positional, machineOption(args));
    } catch (const dc::db::SqlFailure &f) {
        if (loadVenue) {
            dc::WriteErrorLog(f.statement(), QStringLiteral("depositdb load-venue"), f.databaseError());
            tellLoadFailure(f);
        } else {
            err() << "failed: " << f.databaseError() << "\n  in: " << f.statement() << "\n";
            if (upgrades)
                reportVersionAfterFailure(db);
        }
    }
    out().flush();
    err().flush();
    db = QSqlDatabase();
    return rc;
}
