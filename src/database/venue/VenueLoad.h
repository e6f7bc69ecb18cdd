#pragma once

#include "database/engine/Procedure.h"
#include "database/venue/Venue.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace dc::db::venue {

struct LoadSettings {
    // The program's print folder, where every bound template must lie.
    QString printFolder;
    // The pinyin initials of a name, for the spell codes the file leaves out.
    std::function<QString(const QString &)> spellCode;

    // The spell code a row is stored with: the one the file gives, or else the name's.
    QString spellOf(const QString &name, const QString &given) const { return given.isEmpty() ? spellCode(name) : given; }
};

struct LoadOutcome {
    // Every row refused, with its place and reason; nothing was written.
    QList<Refusal> refusals;
    // A failure of the database (ErrorCode -1); nothing was written.
    ProcResult failure;
    // What the load wrote, one line per kind of row.
    QStringList written;

    bool ok() const { return refusals.isEmpty() && failure.ok(); }
};

// Loads the venue into the database in one transaction: rows are found by
// their keys and updated, or added; nothing the file does not name is
// deleted, but for the lists a named row owns (a group's rights, a grade's
// presents and recharge rules, a workstation's card tools and ports), which
// become the file's. A member card already sold is left as it is. When any
// row is refused, or the database fails, nothing is written. `refusedInFile`
// are the refusals of the file's reader: the checks still run on the rest,
// so that the manager is told every refused row at once.
LoadOutcome loadVenue(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings,
                      const QList<Refusal> &refusedInFile = {});

// The checks of loadVenue, against the file itself and the database as it
// stands in the load's transaction.
QList<Refusal> checkVenue(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings);

} // namespace dc::db::venue
