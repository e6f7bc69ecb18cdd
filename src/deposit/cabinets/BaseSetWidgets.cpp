/*
 * Helpers shared by the settings pages: yes/no lists, an enabled-area list kept in step with a
 * list of ids, length-limited text fields, the page colour, and a delegate that redraws disabled
 * catalogue rows in a reddish font.
 */
#include "deposit/cabinets/BaseSetWidgets.h"

#include "core/grid/DataGrid.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/CabinetQueries.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace dc::deposit {

namespace {

class DisabledRowDelegate : public QStyledItemDelegate {
public:
    DisabledRowDelegate(DataGrid *grid, QString signField)
        : QStyledItemDelegate(grid), m_grid(grid), m_signField(std::move(signField))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The sign is read from the grid's data for the whole row, not from the cell, so every
        // column of a disabled row (sign 1) takes the colour.
        if (m_grid->fieldValue(index.row(), m_signField).toInt() == 1)
            option->palette.setColor(QPalette::Text, QColor(180, 100, 100));
    }

private:
    DataGrid *m_grid;
    QString m_signField;
};

} // namespace

QComboBox *yesNoCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    refillYesNo(combo);
    return combo;
}

void refillYesNo(QComboBox *combo)
{
    combo->clear();
    // The order matters: index 0 is yes and 1 is no, the same indexes the pages use for enabled
    // and disabled.
    combo->addItems({QStringLiteral("是"), QStringLiteral("否")});
}

void fillEnabledAreas(const QSqlDatabase &db, QComboBox *combo, QList<int> &areaIds)
{
    combo->clear();
    areaIds.clear();
    const db::BoundSql areas = enabledAreasQuery();
    QSqlQuery q = db::exec(db, areas.sql, areas.args);
    while (q.next()) {
        // Each id is appended at the same position as its name, so a list index maps straight to
        // an area id.
        areaIds << q.value(0).toInt();
        combo->addItem(q.value(1).toString());
    }
    // Nothing is chosen after a fill, so a caller reads index -1 until the operator picks an area.
    combo->setCurrentIndex(-1);
}

QLineEdit *textField(int maxLength, QWidget *parent)
{
    auto *edit = noApostrophe(new QLineEdit(parent));
    edit->setMaxLength(maxLength);
    return edit;
}

void markDisabledRows(DataGrid *grid, const QString &signField)
{
    grid->view()->setItemDelegate(new DisabledRowDelegate(grid, signField));
}

void paintPage(QWidget *page)
{
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, kSettingsPageColour);
    page->setPalette(p);
}

} // namespace dc::deposit
