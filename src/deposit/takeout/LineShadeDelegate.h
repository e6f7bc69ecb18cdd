#pragma once

#include "deposit/takeout/TakeOutRules.h"

#include <QStyledItemDelegate>

#include <functional>

class QLabel;

namespace dc::deposit {

// Paints each row of a data grid in its line's colour (white text); the
// selected row keeps the selection colour.
class LineShadeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ShadeOfRow = std::function<LineShade(int row)>;
    LineShadeDelegate(ShadeOfRow shadeOfRow, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ShadeOfRow m_shadeOfRow;
};

// A legend swatch: the shade's colour behind `text` in white.
QLabel *shadeLegend(LineShade shade, const QString &text, QWidget *parent);

} // namespace dc::deposit
