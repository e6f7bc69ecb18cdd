#pragma once

#include <QVariant>
#include <QVector>

#include <memory>

namespace dc {

// Rows of a grid's values packed into a few large blocks: a cell takes a
// byte for its kind and what it holds (a whole number in as few bytes as it
// needs, a text its UTF-16 characters), a row its place. A million rows take
// a small part of what rows of QVariants take, and go block by block when
// freed, not cell by cell.
//
// A copy shares the blocks: each side then appends to blocks of its own, so
// a copy read on another thread (print, export) never meets a write.
class PackedRows {
public:
    explicit PackedRows(int fieldCount = 0);

    int fieldCount() const { return m_fieldCount; }
    qsizetype size() const { return m_places.size(); }
    bool isEmpty() const { return m_places.isEmpty(); }

    // A row of fieldCount() values; a missing value is held as null.
    void append(const QVector<QVariant> &row);
    // The rows of `other` (of as many fields) after these.
    void appendRowsOf(const PackedRows &other);

    // The value as appended: its type, null or not, and what it holds.
    QVariant value(qsizetype row, int field) const;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        qsizetype capacity = 0;
        qsizetype used = 0;
    };

    // Where `bytes` more go: the end of the last block when it has room and
    // no copy shares it, else a new block.
    char *room(qsizetype bytes);
    void appendPacked(const char *bytes, qsizetype size);
    const char *rowAt(qsizetype row) const;
    void pack(QByteArray &into, const QVariant &value);

    int m_fieldCount = 0;
    QVector<std::shared_ptr<Block>> m_blocks;
    QVector<quint64> m_places;     // each row's block (high half) and offset in it
    QVector<QVariant> m_others;    // values of kinds not packed, by number
};

} // namespace dc
