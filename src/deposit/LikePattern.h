#pragma once

#include <QString>

namespace dc::deposit {

// `text` with the LIKE wildcards and the escape character escaped, so it
// matches itself only; used with ESCAPE '\'.
QString likeEscaped(const QString &text);

} // namespace dc::deposit
