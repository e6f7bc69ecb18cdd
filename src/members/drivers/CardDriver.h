#pragma once

#include <QString>

#include <functional>

namespace dc::drivers {

// One attempt to read the card in a reader. Empty data: no card, or the
// read failed (message says why; the card layer does not show it).
struct CardRead {
    QString data;
    QString uid;      // the card's UID where the reader reports one
    QString message;
    bool readerGone = false;  // the reader stopped answering (unplugged)
    bool ended = false;       // a waiting read gave up: its message is for the operator
};

struct CardWriteRequest {
    QString data;        // the card data to write
    QString cardNumber;  // the plain number, for messages
    int cardSort = 0;
    QString boundUid;    // the UID the number is bound to, or empty
    // Set when the writers check the card's UID: whether a UID is bound to
    // some card number of the sort.
    std::function<bool(const QString &uid)> uidBound;
    bool encryptedCardData = false;  // the card data is the plain number
};

struct CardWriteResult {
    CardWriteResult(bool ok_ = false, QString message_ = {}, QString uid_ = {}, QString notice_ = {})
        : ok(ok_), message(std::move(message_)), uid(std::move(uid_)), notice(std::move(notice_))
    {
    }
    bool ok = false;
    QString message;     // on failure, the text the card layer shows
    QString uid;         // the written card's UID where the reader reports one
    QString notice;      // shown before the message, where a device tells more
};

// The operations every card device family offers the card layer. A driver
// runs on the GUI thread; a device that cannot do an operation answers as
// "no card" (read) or with a refusal message (write).
class CardDriver {
public:
    virtual ~CardDriver() = default;
    // Prepares the device for reads while a swipe dialog waits.
    virtual bool open() = 0;
    virtual CardRead read() = 0;
    // Writes card data; opens and closes the device itself where it must.
    virtual CardWriteResult write(const CardWriteRequest &request) = 0;
    virtual void close() = 0;
};

} // namespace dc::drivers
