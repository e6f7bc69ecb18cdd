/*
 * Packs each row into a byte string in which every cell is a kind byte followed by its payload: a
 * zigzag or plain 7-bit varint, raw double bytes, or UTF-16 units. Values of other types go into
 * m_others and are referenced by index. Rows are copied into blocks, and m_places keeps each row's
 * block index and offset. value() walks from the row's start, skipping earlier cells until it
 * reaches the requested one. A block whose shared_ptr is also held elsewhere is never appended to,
 * so a copy's reads never meet new bytes.
 */
#include "core/grid/PackedRows.h"

#include <QByteArray>
#include <QDateTime>

#include <cstring>

namespace dc {

namespace {

// The kind of a packed cell, its first byte.
enum Kind : quint8 {
    Null,          // the type's id follows: a typed null stays typed
    Int,           // zigzag, in 7-bit groups
    LongLong,      // as Int
    Double,        // 8 bytes as held
    Text,          // the length in UTF-16 units, then those units
    LocalDateTime, // the day (Julian, zigzag) and milliseconds into it
    Date,          // the day (Julian, zigzag)
    False,
    True,
    Other,         // the number of the value among those not packed
};

// A block holds at least this much; the first ones of a small list less.
constexpr qsizetype kFirstBlock = 4 * 1024;
// Blocks double from kFirstBlock up to this cap.
constexpr qsizetype kLargestBlock = 1024 * 1024;

void putUnsigned(QByteArray &into, quint64 v)
{
    // Low 7 bits first, with the high bit marking that more groups follow. For example, 300 is
    // written as 0xAC 0x02.
    while (v >= 0x80) {
        into.append(char(quint8(v) | 0x80));
        v >>= 7;
    }
    into.append(char(v));
}

void putSigned(QByteArray &into, qint64 v)
{
    // Zigzag mapping keeps small negatives short: 0→0, -1→1, 1→2, -2→3.
    putUnsigned(into, (quint64(v) << 1) ^ quint64(v >> 63));
}

quint64 takeUnsigned(const char *&at)
{
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        // There is no bounds check. The bytes must be as written by putUnsigned().
        const quint8 byte = quint8(*at++);
        v |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return v;
    }
}

qint64 takeSigned(const char *&at)
{
    const quint64 v = takeUnsigned(at);
    // Reverses the zigzag mapping. For example, 3 gives 1 ^ -1 = -2.
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// The cell at `at`, leaving `at` after it.
QVariant unpack(const char *&at, const QVector<QVariant> &others)
{
    switch (Kind(quint8(*at++))) {
    case Null: {
        const int type = int(takeUnsigned(at));
        // A null written without a type becomes an invalid QVariant. Any other type id gives a
        // null QVariant of that type.
        return type == QMetaType::UnknownType ? QVariant() : QVariant(QMetaType(type));
    }
    case Int:
        return QVariant(int(takeSigned(at)));
    case LongLong:
        return QVariant(takeSigned(at));
    case Double: {
        double d;
        // Copied out because the double bytes sit at an arbitrary, possibly unaligned offset.
        std::memcpy(&d, at, sizeof d);
        at += sizeof d;
        return QVariant(d);
    }
    case Text: {
        const qsizetype units = qsizetype(takeUnsigned(at));
        QString text(units, Qt::Uninitialized);
        std::memcpy(text.data(), at, size_t(units) * sizeof(QChar));
        at += units * qsizetype(sizeof(QChar));
        return QVariant(text);
    }
    case LocalDateTime: {
        const QDate day = QDate::fromJulianDay(takeSigned(at));
        // The day and then the milliseconds, in the order pack() writes them.
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(takeUnsigned(at)));
        return QVariant(QDateTime(day, time));
    }
    case Date:
        return QVariant(QDate::fromJulianDay(takeSigned(at)));
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case Other:
        // The index refers to the `others` passed in, which must belong to the rows these bytes
        // came from.
        return others.at(qsizetype(takeUnsigned(at)));
    }
    Q_UNREACHABLE();
}

// Steps over the cell at `at`.
void skip(const char *&at)
{
    // The byte layout stepped over here must match unpack() and pack() for every kind, or later
    // fields are misread.
    switch (Kind(quint8(*at++))) {
    case Null:
    case Int:
    case LongLong:
    case Date:
    case Other:
        takeUnsigned(at);
        return;
    case Double:
        at += sizeof(double);
        return;
    case Text: {
        const qsizetype units = qsizetype(takeUnsigned(at));
        at += units * qsizetype(sizeof(QChar));
        return;
    }
    case LocalDateTime:
        takeUnsigned(at);
        takeUnsigned(at);
        return;
    case False:
    case True:
        return;
    }
}

} // namespace

PackedRows::PackedRows(int fieldCount)
    : m_fieldCount(fieldCount)
{
}

void PackedRows::pack(QByteArray &into, const QVariant &value)
{
    // Checked before the type switch, so a null int is packed as Null with its type id rather than
    // as Int.
    if (value.isNull()) {
        into.append(char(Null));
        putUnsigned(into, quint64(value.metaType().id()));
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
        into.append(char(Int));
        putSigned(into, value.toInt());
        return;
    case QMetaType::LongLong:
        into.append(char(LongLong));
        putSigned(into, value.toLongLong());
        return;
    case QMetaType::Double: {
        const double d = value.toDouble();
        into.append(char(Double));
        into.append(reinterpret_cast<const char *>(&d), sizeof d);
        return;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        into.append(char(Text));
        putUnsigned(into, quint64(text.size()));
        into.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Invalid or non-local date-times fall through to Other and are kept whole.
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime)
            break;
        into.append(char(LocalDateTime));
        putSigned(into, dt.date().toJulianDay());
        putUnsigned(into, quint64(dt.time().msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            break;
        into.append(char(Date));
        putSigned(into, value.toDate().toJulianDay());
        return;
    case QMetaType::Bool:
        into.append(char(value.toBool() ? True : False));
        return;
    default:
        break;
    }
    // The index is the value's position in m_others.
    into.append(char(Other));
    putUnsigned(into, quint64(m_others.size()));
    m_others.append(value);
}

void PackedRows::append(const QVector<QVariant> &row)
{
    // One buffer per thread, cleared for each row.
    thread_local QByteArray packed;
    packed.clear();
    // A short row is padded with nulls. Fields past fieldCount() are ignored.
    for (int f = 0; f < m_fieldCount; ++f)
        pack(packed, f < row.size() ? row.at(f) : QVariant());
    appendPacked(packed.constData(), packed.size());
}

void PackedRows::appendRowsOf(const PackedRows &other)
{
    Q_ASSERT(other.m_fieldCount == m_fieldCount);
    // Rows are unpacked and repacked rather than copied as bytes, because Other indices point into
    // other.m_others and must be renumbered into this object's m_others.
    QVector<QVariant> row(m_fieldCount);
    for (qsizetype r = 0; r < other.size(); ++r) {
        const char *at = other.rowAt(r);
        for (int f = 0; f < m_fieldCount; ++f)
            row[f] = unpack(at, other.m_others);
        append(row);
    }
}

char *PackedRows::room(qsizetype bytes)
{
    if (!m_blocks.isEmpty()) {
        Block &last = *m_blocks.last();
        // A use count of 1 means no copy holds the block, so appending cannot be seen by another
        // PackedRows.
        if (m_blocks.last().use_count() == 1 && last.capacity - last.used >= bytes)
            return last.bytes.get() + last.used;
    }
    // Blocks grow with the list, so a short list takes little.
    const qsizetype grown = m_blocks.isEmpty() ? kFirstBlock : std::min(2 * m_blocks.last()->capacity, kLargestBlock);
    auto block = std::make_shared<Block>();
    block->capacity = std::max(grown, bytes);
    block->bytes.reset(new char[size_t(block->capacity)]);
    m_blocks.append(std::move(block));
    return m_blocks.last()->bytes.get();
}

void PackedRows::appendPacked(const char *bytes, qsizetype size)
{
    char *to = room(size);
    std::memcpy(to, bytes, size_t(size));
    Block &last = *m_blocks.last();
    // The high half is the block index and the low half the offset. For example, the third block
    // at offset 100 gives (2 << 32) | 100.
    m_places.append(quint64(m_blocks.size() - 1) << 32 | quint64(last.used));
    last.used += size;
}

const char *PackedRows::rowAt(qsizetype row) const
{
    const quint64 place = m_places.at(row);
    return m_blocks.at(qsizetype(place >> 32))->bytes.get() + (place & 0xffffffffu);
}

QVariant PackedRows::value(qsizetype row, int field) const
{
    const char *at = rowAt(row);
    // The cost grows with the field index, since every earlier cell is decoded to find its length.
    for (int f = 0; f < field; ++f)
        skip(at);
    return unpack(at, m_others);
}

} // namespace dc
