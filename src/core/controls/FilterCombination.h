#pragma once

#include "core/grid/GridFilter.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace dc {

class DataGrid;

// What the filter builder decides, apart from its widgets: the fields it
// offers (the grid's visible columns) and at most one condition per field,
// kept in the order they were first set.
class FilterCombination {
public:
    // Type codes of the editor: 1 date-time range, 2 number value or range,
    // 3 text value; 0 has no editor of its own.
    struct Field {
        QString caption;
        QString fieldName;
        FieldKind kind = FieldKind::Other;
        int typeCode() const;
    };

    explicit FilterCombination(const DataGrid &grid);

    const QList<Field> &fields() const { return m_fields; }
    const QList<GridCondition> &conditions() const { return m_conditions; }
    const GridCondition *conditionOf(const QString &caption) const;

    // An empty value (or no bound) removes the field's condition.
    void setValue(const Field &field, const QString &value, GridCondition::Mode mode);
    void setNumberRange(const Field &field, const QString &lower, const QString &upper);
    void setDateRange(const Field &field, const QDateTime &from, const QDateTime &to);
    void remove(const QString &caption);

    GridFilter filter() const { return {m_conditions}; }

private:
    void put(const GridCondition &condition);

    QList<Field> m_fields;
    QList<GridCondition> m_conditions;
};

} // namespace dc
