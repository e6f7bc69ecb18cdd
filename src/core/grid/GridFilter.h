#pragma once

#include "core/grid/PackedRows.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace dc {

// How a field's values are compared, shown and edited.
enum class FieldKind { Text, Integer, Number, DateTime, Other };

// One condition of the filter builder on one field of a grid's rows.
struct GridCondition {
    enum Mode { Exact, Prefix, Range };

    QString caption;      // the column title the operator picked it by
    QString fieldName;
    FieldKind kind = FieldKind::Text;
    Mode mode = Exact;
    QString value;        // Exact and Prefix
    QString lower;        // Range: numbers as typed, date-times "yyyy-MM-dd hh:mm"
    QString upper;        // Range; either bound may be empty for numbers

    // "精确查询", "开头部份匹配", "按范围".
    QString modeName() const;
    // What the conditions list shows: the value, or ">=a,<=b", ">=a", "<=b".
    QString valueText() const;
    bool accepts(const QVariant &fieldValue) const;

    friend bool operator==(const GridCondition &, const GridCondition &) = default;
};

// All conditions must hold (they were joined with AND).
struct GridFilter {
    QList<GridCondition> conditions;
    bool isEmpty() const { return conditions.isEmpty(); }

    // The rows from `from` on that every condition accepts, in their order.
    // `fields` holds each condition's field among the rows' (-1: a field the
    // rows lack, which no row passes). Pure: the grid works it out on its
    // reader thread for a list it takes in whole.
    QVector<int> rowsPassing(const PackedRows &rows, const QVector<int> &fields, qsizetype from = 0) const;

    friend bool operator==(const GridFilter &, const GridFilter &) = default;
};

} // namespace dc
