// depositdb: creates or upgrades the schema of the database that an
// Oravel.ini names, loads the demo data, adds staff, seals secrets.

#include "core/settings/AppPaths.h"
#include "core/settings/CodeLibrary.h"
#include "core/settings/Configuration.h"
#include "core/text/Pinyin.h"
#include "core/SqlRoutines.h"
#include "database/engine/Connection.h"
#include "database/engine/Migrations.h"
#include "database/demo/Demo.h"
#include "database/rooms/calls/RoomCalls.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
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
             "  add-staff          add a staff member (asks for number, name, right group, password)\n"
             "  call ROOM TEXT     record a service call from room ROOM (as the room system does)\n"
             "                     (add-staff and call need this version's schema: migrate first)\n"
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

// Lists the right groups (group, number of rights of the catalogue it
// holds) and returns their ids.
QStringList offerRightGroups(const QSqlDatabase &db)
{
    const int all = dc::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Popedom")).toInt();
    QSqlQuery q = dc::db::exec(db, QStringLiteral("SELECT r.GroupID, COUNT(p.PopedomID) FROM RAZ_TBL_GroupPopedomRef r "
                                                  "LEFT JOIN BL_TBL_Popedom p ON p.PopedomID = r.PopedomID "
                                                  "GROUP BY r.GroupID ORDER BY r.GroupID"));
    QStringList ids;
    err() << "Right groups:\n";
    while (q.next()) {
        ids << q.value(0).toString();
        const int count = q.value(1).toInt();
        err() << "  " << ids.last() << "  " << count << (count >= all ? " rights (every right: manager)\n" : " rights\n");
    }
    return ids;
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
    if (row.staffName.isEmpty() || row.staffName.size() > 20) {
        err() << "the name (at most 20 characters) is needed\n";
        return 1;
    }
    const QStringList groups = offerRightGroups(db);
    row.group = readLine(QStringLiteral("Right group [01]: "));
    if (row.group.isEmpty())
        row.group = QStringLiteral("01");
    if (!groups.contains(row.group)) {
        err() << "no right group " << row.group << ": choose one of the groups listed\n";
        return 1;
    }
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
    out() << "staff member " << row.staffCode << " added\n";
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

// Runs a command on a schema that fits it (see schemaFits).
int runCommand(const QSqlDatabase &db, const QStringList &positional)
{
    const QString &command = positional.at(0);
    if (command == QLatin1String("migrate") || command == QLatin1String("demo")) {
        const int applied = dc::db::migrate(db);
        out() << "schema version " << dc::db::schemaVersion(db) << " (" << applied << " migrations applied)\n";
        // The spell-code table comes from ICU rather than a migration: it is
        // filled once, when empty, and kept as the venue edits it.
        if (const int initials = dc::fillFontTable(db))
            out() << initials << " pinyin initials added\n";
    }
    if (command == QLatin1String("add-staff"))
        return addStaff(db);
    if (command == QLatin1String("demo")) {
        dc::db::demo::loadDemo(db, out());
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
    const QStringList args = QCoreApplication::arguments();
    dc::AppPaths::initFromArguments(args);
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--config") || args[i] == QLatin1String("--home"))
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
    if (command != QLatin1String("migrate") && command != QLatin1String("demo")
        && command != QLatin1String("add-staff") && !call)
        return usage();

    const bool upgrades = command == QLatin1String("migrate") || command == QLatin1String("demo");
    QSqlDatabase db;
    if (!connect(&db, upgrades))
        return 1;
    int rc = 1;
    try {
        if (schemaFits(dc::db::checkSchema(db), upgrades))
            rc = runCommand(db, positional);
    } catch (const dc::db::SqlFailure &f) {
        err() << "failed: " << f.databaseError() << "\n  in: " << f.statement() << "\n";
        if (upgrades)
            reportVersionAfterFailure(db);
    }
    out().flush();
    err().flush();
    db = QSqlDatabase();
    return rc;
}
