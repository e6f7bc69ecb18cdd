#pragma once

#include "core/services/StaffCardReader.h"
#include "members/readcard/CardInputSession.h"

#include <memory>

namespace dc::members {

// Staff cards for the card login: the tool's device polled once a second,
// its serial reader, or a reader that types the digits and Enter. Every
// number handed on is validated by the card layer; the polled and typed
// ones that it refuses come back as cardRefused, not as a message box.
class StaffCardSession : public CardInputSession {
    Q_OBJECT
public:
    StaffCardSession(CardReaderAccess &cards, int cardTool, QObject *parent = nullptr);
    ~StaffCardSession() override;

    // False when the device could not be opened (nothing is read then).
    bool start() override;
    void finish() override;
    bool keyPress(const QKeyEvent &event) override;
    void f2Key() override {}
    void pause();
    bool resume();

Q_SIGNALS:
    void numberRead(const QString &number);
    void cardRefused(const QString &number, const dc::cards::CardRefusal &refusal);
    void serialBlock();

protected:
    void keyboardNumber(const QString &number) override;
    // The login dialog tells this itself, with the cursor shown.
    void tellOpenFailed() override {}

private:
    bool opensDevice() const;
    bool openAndRead();
};

// The card login's reader over the card layer: the tool of card sort 3 on
// this workstation and its session.
class StaffCardReaderService : public services::StaffCardReader {
    Q_OBJECT
public:
    // `cards` outlives the reader; the tool is this workstation's for staff cards.
    StaffCardReaderService(CardReaderAccess &cards, int cardTool, QObject *parent = nullptr);
    // Over this workstation's card layer and tool.
    static std::unique_ptr<services::StaffCardReader> create();

    Start start() override;
    void pause() override { m_session.pause(); }
    bool resume() override { return m_session.resume(); }
    void stop() override { m_session.finish(); }
    bool keyPress(const QKeyEvent &event) override { return m_session.keyPress(event); }
    int cardTool() const override { return m_session.cardTool(); }

    StaffCardSession &session() { return m_session; }

private:
    std::unique_ptr<CardReaderAccess> m_ownedCards;
    StaffCardSession m_session;
};

} // namespace dc::members
