#pragma once

#include "members/readcard/CardReaderAccess.h"

#include <QSerialPort>

#include <memory>

namespace dc::drivers {
class SerialCardReader;
}

namespace dc::members {

// The dialogs' access to the card layer of this workstation: its dispatch
// routines, with the dialog's own serial port for the serial readers.
class CardLayerAccess : public CardReaderAccess {
    Q_OBJECT
public:
    explicit CardLayerAccess(QObject *parent = nullptr);
    ~CardLayerAccess() override;

    bool open(int cardTool, int cardSort) override;
    void close(int cardTool) override;
    bool readRaw(int cardSort, int cardTool, QString &number, QString &uid) override;
    bool validateRead(int cardSort, int cardTool, QString &number) override;
    bool validate(int inputType, int cardSort, QString &number) override;
    bool validateReadQuietly(int cardSort, int cardTool, QString &number, cards::CardRefusal &refusal) override;
    bool validateQuietly(int inputType, int cardSort, QString &number, cards::CardRefusal &refusal) override;

    QSerialPort &port() { return Comm1; }

private:
    QSerialPort Comm1;
    std::unique_ptr<drivers::SerialCardReader> m_serial;
};

} // namespace dc::members
