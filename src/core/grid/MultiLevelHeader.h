#pragma once

#include <QHeaderView>

namespace dc {

class GridTableModel;

// A horizontal header that draws the grid's multi-level titles (see
// TitleLayout) and the sort marker of every column that has one.
class MultiLevelHeader : public QHeaderView {
    Q_OBJECT
public:
    MultiLevelHeader(GridTableModel *table, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Height of one title row.
    int levelHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A column's own title is its last level (the levels above may span
    // several columns), with room for the marker a click on it shows.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    GridTableModel *m_table;
};

} // namespace dc
