#pragma once

#include "members/records/Tfrm_CustomerEdit.h"

class QWidget;

namespace dc::records {

// Card validation's member follow-ups open the member windows: the grade of a
// card registered without one, and the member form for an app account.
void installMemberRecordWindows(QWidget *parent, CustomerEditServices services = {});

} // namespace dc::records
