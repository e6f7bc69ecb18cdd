#pragma once

#include <QString>

namespace dc {

// "Version <major>.<minor>" of a version text such as "3.6.0.0"; empty
// when it has no major and minor number.
QString versionTextOf(const QString &version);

} // namespace dc
