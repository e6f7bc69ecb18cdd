#include "database/venue/VenueLoad.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/venue/VenueWrites.h"

#include <algorithm>

namespace dc::db::venue {

namespace {

// The key the loads of venue files wait on one another by.
constexpr int kVenueLoadWork = 0x56454e55;

} // namespace

LoadOutcome loadVenue(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings,
                      const QList<Refusal> &refusedInFile)
{
    LoadOutcome outcome;
    const ProcResult r = runProcedure(db, [&] {
        // A second load waits for the whole of the first, and its checks
        // then see what that one wrote: interleaved, both would add the
        // same new rows.
        for (const QString &statement : dialect(db).workAlone(kVenueLoadWork))
            exec(db, statement);
        // A retried run starts over.
        outcome.refusals = refusedInFile + checkVenue(db, venue, settings);
        std::stable_sort(outcome.refusals.begin(), outcome.refusals.end(),
                         [](const Refusal &a, const Refusal &b) { return a.at.line < b.at.line; });
        outcome.written.clear();
        if (!outcome.refusals.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("the venue file has refused rows"));
        VenueWriter writer(db, venue, settings);
        writer.writeParameters();
        writer.writeWarehouses();
        writer.writeGoods();
        writer.writeRightGroups();
        writer.writeGrades();
        writer.writeCards();
        writer.writeRooms();
        writer.writePayTypes();
        writer.writeWorkstations();
        writer.writeTemplates();
        outcome.written = writer.written();
        return ProcResult{};
    });
    if (r.ErrorCode < 0) {
        outcome.failure = r;
        outcome.refusals.clear();
        outcome.written.clear();
    }
    return outcome;
}

} // namespace dc::db::venue
