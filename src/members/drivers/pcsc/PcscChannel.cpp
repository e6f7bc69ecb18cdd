/*
 * Implements ApduChannel over the WinSCard smart-card API. findReader() establishes the context on
 * first use and then picks a reader by name. connect() keeps one shared card handle, and
 * transmit() sends each command under the protocol negotiated on connect. Errors that point at the
 * service or the reader drop the context through release(), so the next lookup establishes a new
 * one; a failed transmit only disconnects. The two free helpers read the status word that ends
 * every answer.
 */
#include "members/drivers/pcsc/PcscChannel.h"

#include <winscard.h>

#include <QStringList>

namespace dc::drivers::pcsc {

bool succeeded(const std::optional<QByteArray> &answer)
{
    // Only the last two bytes are checked, so a bare "90 00" with no data also counts as done.
    return answer && answer->size() >= 2 && quint8(answer->at(answer->size() - 2)) == 0x90
           && quint8(answer->at(answer->size() - 1)) == 0x00;
}

QByteArray answerData(const QByteArray &answer)
{
    return answer.left(answer.size() - 2);
}

// The flags mark which handles are valid; a handle value of zero is never tested.
struct PcscChannel::State {
    SCARDCONTEXT context = 0;
    bool hasContext = false;
    SCARDHANDLE card = 0;
    bool connected = false;
    DWORD protocol = 0;
};

PcscChannel::PcscChannel(QString readerName) : m_readerName(std::move(readerName)), m_state(std::make_unique<State>()) {}

PcscChannel::~PcscChannel()
{
    release();
}

void PcscChannel::release()
{
    // The card handle is dropped before the context it was opened in.
    disconnect();
    if (m_state->hasContext)
        SCardReleaseContext(m_state->context);
    m_state->hasContext = false;
}

QString PcscChannel::findReader()
{
    if (!m_state->hasContext) {
        if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &m_state->context) != SCARD_S_SUCCESS)
            return {};
        m_state->hasContext = true;
    }
    DWORD size = 0;
    // The first call passes no buffer and only learns the size the list needs.
    LONG rc = SCardListReaders(m_state->context, nullptr, nullptr, &size);
    if (rc == SCARD_E_NO_SERVICE || rc == SCARD_E_INVALID_HANDLE) {
        // The service restarted: a new context next time.
        release();
        return {};
    }
    if (rc != SCARD_S_SUCCESS || size == 0)
        return {};
    // The list is one block of names, each ended by a zero byte, with an extra zero at the end.
    // The split yields empty pieces, which the loop skips.
    QByteArray names(int(size), '\0');
    if (SCardListReaders(m_state->context, nullptr, names.data(), &size) != SCARD_S_SUCCESS)
        return {};
    for (const QByteArray &name : names.split('\0')) {
        const QString n = QString::fromUtf8(name);
        // The first name holding the wanted text, in any case, wins; an empty wanted name takes
        // the first reader.
        if (!n.isEmpty() && (m_readerName.isEmpty() || n.contains(m_readerName, Qt::CaseInsensitive)))
            return n;
    }
    return {};
}

bool PcscChannel::readerPresent()
{
    return !findReader().isEmpty();
}

ApduChannel::Link PcscChannel::connect()
{
    // An existing connection is trusted as is; a failed transmit is what clears it.
    if (m_state->connected)
        return Link::Connected;
    const QString reader = findReader();
    if (reader.isEmpty())
        return Link::NoReader;
    // Shared mode leaves the reader usable by other programs. Any of T0, T1 or raw is accepted,
    // and the chosen one is stored for transmit().
    const LONG rc = SCardConnect(m_state->context, reader.toUtf8().constData(), SCARD_SHARE_SHARED,
                                 SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1 | SCARD_PROTOCOL_RAW, &m_state->card,
                                 &m_state->protocol);
    if (rc == SCARD_S_SUCCESS) {
        m_state->connected = true;
        return Link::Connected;
    }
    // These codes mean the reader is there but has no usable card, so the context is kept.
    if (rc == SCARD_E_NO_SMARTCARD || rc == SCARD_W_REMOVED_CARD || rc == SCARD_W_UNRESPONSIVE_CARD
        || rc == SCARD_W_UNPOWERED_CARD || rc == SCARD_E_SHARING_VIOLATION)
        return Link::NoCard;
    // Any other failure is treated as a lost reader, and the context is dropped so the next lookup
    // starts afresh.
    release();
    return Link::NoReader;
}

void PcscChannel::disconnect()
{
    if (m_state->connected)
        SCardDisconnect(m_state->card, SCARD_LEAVE_CARD);
    m_state->connected = false;
}

std::optional<QByteArray> PcscChannel::transmit(const QByteArray &command)
{
    if (!m_state->connected)
        return std::nullopt;
    const SCARD_IO_REQUEST *pci = m_state->protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1
                                  : m_state->protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0
                                                                           : SCARD_PCI_RAW;
    // The buffer holds 256 data bytes plus the two status bytes.
    QByteArray answer(258, '\0');
    DWORD size = DWORD(answer.size());
    const LONG rc = SCardTransmit(m_state->card, pci, reinterpret_cast<const BYTE *>(command.constData()),
                                  DWORD(command.size()), nullptr, reinterpret_cast<BYTE *>(answer.data()), &size);
    // Only the card connection is dropped; the next connect() finds the reader again with the same
    // context.
    if (rc != SCARD_S_SUCCESS) {
        disconnect();
        return std::nullopt;
    }
    answer.truncate(int(size));
    return answer;
}

} // namespace dc::drivers::pcsc
