/*
 * Stands in for the card reader layer in dialog tests. The test sets the number and UID lying on
 * the reader and the numbers that validate, then checks the call log. Every validate path, quiet
 * or not, ends in validate, which logs the call and checks `valid`. A quiet refusal carries a
 * not-found message. deliverSerial and deliverCamera emit the base signals as a device would.
 */
#pragma once

#include "members/readcard/CardReaderAccess.h"

#include <QSet>
#include <QStringList>

// A card layer for the dialog tests: one card may lie on the reader, and
// the numbers in `valid` pass validation.
class FakeCardReader : public dc::members::CardReaderAccess {
    Q_OBJECT
public:
    // Returned by open. False makes every open fail, though each is still logged.
    bool opens = true;
    QString presentNumber;
    QString presentUid;
    QSet<QString> valid;
    QStringList log; // "open 3", "read", "validate 0 123", "close 3"
    // Runs inside readRaw after "read" is logged and before the card is copied out, so a test can
    // change the card mid-read.
    std::function<void()> whileReading;
    std::function<void()> whileClosing;

    void present(const QString &number, const QString &uid = {})
    {
        presentNumber = number;
        presentUid = uid;
    }
    void removeCard() { present({}); }
    // Counts log lines starting with prefix, so "validate" counts every validation whatever its
    // number.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : log)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    bool open(int cardTool, int) override
    {
        log << QStringLiteral("open %1").arg(cardTool);
        return opens;
    }
    void close(int cardTool) override
    {
        if (whileClosing)
            whileClosing();
        log << QStringLiteral("close %1").arg(cardTool);
    }
    bool readRaw(int, int, QString &number, QString &uid) override
    {
        log << QStringLiteral("read");
        if (whileReading)
            whileReading();
        number = presentNumber;
        uid = presentUid;
        // An empty present number means no card, so after removeCard every read fails.
        return !number.isEmpty();
    }
    bool validateRead(int cardSort, int, QString &number) override { return validate(0, cardSort, number); }
    bool validate(int inputType, int, QString &number) override
    {
        log << QStringLiteral("validate %1 %2").arg(inputType).arg(number);
        return valid.contains(number);
    }
    bool validateReadQuietly(int cardSort, int, QString &number, dc::cards::CardRefusal &refusal) override
    {
        return validateQuietly(0, cardSort, number, refusal);
    }
    bool validateQuietly(int inputType, int cardSort, QString &number, dc::cards::CardRefusal &refusal) override
    {
        if (validate(inputType, cardSort, number))
            return true;
        refusal = {QStringLiteral("卡号[%1]不存在!").arg(number), false};
        return false;
    }
    void deliverSerial(const QString &number) { Q_EMIT serialNumber(number); }
    void deliverCamera(const QString &code) { Q_EMIT cameraCode(code); }
};
