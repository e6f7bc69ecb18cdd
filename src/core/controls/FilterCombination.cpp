/*
 * Keeps the filter builder's choices apart from its widgets. The constructor takes the grid's
 * visible columns as the fields on offer, and each set method turns one editor's input into a
 * GridCondition keyed by caption. put() replaces a condition with the same caption in place or
 * appends a new one, so there is at most one condition per caption and conditions keep the order
 * they were first set.
 */
#include "core/controls/FilterCombination.h"

#include "core/grid/DataGrid.h"

namespace dc {

int FilterCombination::Field::typeCode() const
{
    // Integer and Number share code 2, so both get the same number editor; Other leaves the switch
    // and gets 0.
    switch (kind) {
    case FieldKind::DateTime:
        return 1;
    case FieldKind::Integer:
    case FieldKind::Number:
        return 2;
    case FieldKind::Text:
        return 3;
    case FieldKind::Other:
        break;
    }
    return 0;
}

FilterCombination::FilterCombination(const DataGrid &grid)
{
    // Hidden columns are skipped, so fields follow the order of the visible columns only.
    for (const GridColumn &c : grid.columns()) {
        if (c.visible)
            m_fields.append({c.title, c.fieldName, grid.fieldKind(c.fieldName)});
    }
}

const GridCondition *FilterCombination::conditionOf(const QString &caption) const
{
    for (const GridCondition &c : m_conditions) {
        // Matching is by caption, not by field name: two columns with the same title share one
        // condition.
        if (c.caption == caption)
            return &c;
    }
    return nullptr;
}

void FilterCombination::put(const GridCondition &condition)
{
    for (GridCondition &c : m_conditions) {
        if (c.caption == condition.caption) {
            // Overwriting in place keeps the condition at its first position in the list.
            c = condition;
            return;
        }
    }
    m_conditions.append(condition);
}

void FilterCombination::remove(const QString &caption)
{
    m_conditions.removeIf([&caption](const GridCondition &c) { return c.caption == caption; });
}

void FilterCombination::setValue(const Field &field, const QString &value, GridCondition::Mode mode)
{
    // A value of only spaces counts as empty and removes the condition; a kept value is stored
    // trimmed.
    if (value.trimmed().isEmpty()) {
        remove(field.caption);
        return;
    }
    GridCondition c{field.caption, field.fieldName, field.kind, mode, value.trimmed(), {}, {}};
    put(c);
}

void FilterCombination::setNumberRange(const Field &field, const QString &lower, const QString &upper)
{
    // One bound alone still makes a range, open on the other side; the bounds are stored as given.
    if (lower.trimmed().isEmpty() && upper.trimmed().isEmpty()) {
        remove(field.caption);
        return;
    }
    put({field.caption, field.fieldName, field.kind, GridCondition::Range, {}, lower, upper});
}

void FilterCombination::setDateRange(const Field &field, const QDateTime &from, const QDateTime &to)
{
    // Dates are kept to the minute, so seconds are dropped; this setter always puts a condition
    // and forces the kind to DateTime.
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm");
    put({field.caption, field.fieldName, FieldKind::DateTime, GridCondition::Range, {}, from.toString(format),
         to.toString(format)});
}

} // namespace dc
