#pragma once

#include "core/services/StaffCardReader.h"
#include "members/readcard/StaffCardSession.h"

namespace dc::members {

// The staff card reading this subsystem offers the card login dialog: a
// reader over this workstation's card layer and tool.
class StaffCardReading : public services::StaffCardReadingService {
public:
    std::unique_ptr<services::StaffCardReader> createReader() override { return StaffCardReaderService::create(); }
};

} // namespace dc::members
