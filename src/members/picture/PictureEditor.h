#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace dc::picture {

// Lets the operator take a member's photo with the picture editor (scanners
// and cameras of this workstation); the accepted cut-out, or nullopt.
std::optional<QImage> editMemberPicture(QWidget *parent, int memberId, const QString &memberName);

} // namespace dc::picture
