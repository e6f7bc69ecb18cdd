#pragma once

#include "deposit/board/CabinetBoardData.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

namespace dc::deposit {

// The goods of the selected cabinet as the board's goods grid shows them:
// name, balance, state and end date, one row a line. The rows are held as
// read; a cell's text is made when the grid asks for it, so a box of
// thousands of lines costs no more to show than the rows in sight (and the
// few the column widths are measured on).
class CabinetGoodsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows; the grid's selection goes with them.
    void setGoods(QList<CabinetGoodsRow> goods);
    const QList<CabinetGoodsRow> &goods() const { return m_goods; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The end date's two texts (short in the cell, whole in the tip), made
    // once per row when first asked: converting the stored value costs the
    // local time zone's rules.
    struct EndDateTexts {
        QString shortText;
        QString tip;
    };
    const EndDateTexts &endDateTexts(int row) const;

    QList<CabinetGoodsRow> m_goods;
    mutable QList<std::optional<EndDateTexts>> m_endDates;
};

} // namespace dc::deposit
