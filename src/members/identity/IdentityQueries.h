#pragma once

#include <QString>

#include <optional>

// The staff identification's reads.
namespace dc::members {

// A staff member as the identification checks him.
struct StaffToIdentify {
    QString staffId;
    QString staffName;
    QString storedPassword;
    int status = 0;
    int avoidPopedom = 0;
    int adjustPopedom = 0;
    QString staffCode;
};
// The staff member a card (byCard) or a staff number names; removed staff
// (status 2) do not exist here.
std::optional<StaffToIdentify> staffToIdentify(bool byCard, const QString &id);

} // namespace dc::members
