#pragma once

#include "database/venue/Venue.h"

#include <QList>
#include <QString>

#include <optional>

// Reads a venue file (TOML, docs/venue-file.md): `path` names the file, or a
// folder holding venue.toml. Every row that cannot be taken is told in
// `refusals` with its line; the venue is loadable only when there is none.
// Nothing when the file could not be read or is no TOML.
std::optional<dc::db::venue::Venue> readVenueFile(const QString &path, QList<dc::db::venue::Refusal> *refusals);
