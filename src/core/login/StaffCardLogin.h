#pragma once

#include <QString>

namespace dc {

// One login by staff card number, as the card login dialog runs it: the
// active staff member holding the card, the right to use this program, the
// login globals. Refusals come back as results; the dialog shows them in
// its pop-up notice. A database failure throws db::SqlFailure.
class TStaffCardLogin {
public:
    enum class Result {
        EmptyNumber, // nothing checked
        UnknownCard, // no active staff member holds the card
        NoRight,     // the holder may not use this program
        LoggedIn,
    };

    static Result attempt(const QString &cardNumber);
    // The notice of a refusal; empty for the other results.
    static QString notice(Result result);
};

} // namespace dc
