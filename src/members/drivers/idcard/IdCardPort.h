#pragma once

#include <QString>

#include <optional>

namespace dc::drivers::idcard {

// The text fields of an identity card as the reader hands them over, each
// at its fixed width.
struct IdentityRecord {
    QString name;       // 15 characters
    QString sexCode;    // 1
    QString nationCode; // 2
    QString birthDate;  // 8 digits, yyyymmdd
    QString address;    // 35 characters
    QString idNumber;   // 18 characters
};

// An identity-card reader. Its data goes from the reader straight into
// memory, never through a file.
class IdCardPort {
public:
    virtual ~IdCardPort() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    // A card lies on the reader and answered.
    virtual bool cardPlaced() = 0;
    virtual std::optional<IdentityRecord> readContent() = 0;
};

} // namespace dc::drivers::idcard
