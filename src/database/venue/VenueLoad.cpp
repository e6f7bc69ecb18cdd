#include "database/venue/VenueLoad.h"

#include "database/venue/VenueWrites.h"

namespace dc::db::venue {

LoadOutcome loadVenue(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings)
{
    LoadOutcome outcome;
    const ProcResult r = runProcedure(db, [&] {
        // A retried run starts over.
        outcome.refusals = checkVenue(db, venue, settings);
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
        outcome.written.clear();
    }
    return outcome;
}

} // namespace dc::db::venue
