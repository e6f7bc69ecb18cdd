#pragma once

#include "members/printers/Abs1231Port.h"
#include "members/printers/PrinterSimulator.h"

namespace dc::printers {

// The ABS1231 machine simulated. A card put in comes in at the first poll
// after the machine starts waiting; `slotPolls` status polls find a card
// left in the slot first.
class SimulatedAbs1231Port : public Abs1231Port, public PrinterSimulator {
public:
    int slotPolls = 0;
    // The status the next call `name` reports (once).
    void forceStatus(const QString &name, const QByteArray &status) { m_forced.insert(name, status); }

    int CRWInitialize2(int port, int baud, int a, int b, int timeout) override;
    int CRWSetCommunicateRetry(int retries) override;
    int CRWLInitialize2(QByteArray &status, char a, char b) override;
    int CRWLReadStatus(QByteArray &status) override;
    int CRWLSetPrint2(QByteArray &status, char a, char b, char c, char d) override;
    int CRWLReadData2(QByteArray &status, char mode, char b, char c, QByteArray &buffer) override;
    int CRWLEnq(QByteArray &status, QByteArray &buffer) override;
    int CRWLWriteData2(QByteArray &status, char a, char b, char c, const QByteArray &field) override;
    int CRWLPrintL(QByteArray &status, char lastFlag, char firstFlag, quint8 lineNumber,
                   const QByteArray &line) override;
    int CRWLDischargeCard(QByteArray &status) override;
    int CRWTerminate() override;

private:
    int answer(const QString &name, const QStringList &args, QByteArray &status, const QByteArray &normal);
    char position() const;

    bool m_inside = false;
    bool m_waiting = false;
    QHash<QString, QByteArray> m_forced;
    QList<PlacedLine> m_lines;
};

} // namespace dc::printers
