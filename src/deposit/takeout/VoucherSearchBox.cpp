/*
 * Builds the deposit search group that both take-out windows share. The window's own filters and
 * the shared ones go into a single ordered list of caption and field pairs, and finish lays that
 * list out in a grid and fills the two fixed combos. setupLookups binds the three lookups to the
 * database. reset and clearLookups return the fields to blank, and readInto copies the current
 * choices into a TakeOutSearchFilter, using -1 for "全部". finish must come after addDepositFilters,
 * because it fills cb_WM_Sign and cb_OrderType, which are null until then.
 */
#include "deposit/takeout/VoucherSearchBox.h"

#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dc::deposit {

VoucherSearchBox::VoucherSearchBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

void VoucherSearchBox::addFilter(const QString &caption, QWidget *field)
{
    // The field is only recorded here; finish places it in the grid, so a filter added after
    // finish never shows.
    m_filters.append({caption, field});
}

void VoucherSearchBox::addDepositFilters(const QString &voucherCaption, bool refuseApostrophe)
{
    gaedit_VoucherCode = new TDictionaryExEdit(this);
    gaedit_Staff = new TDictionaryExEdit(this);
    gaedit_ServeMan = new TDictionaryExEdit(this);
    cb_WM_Sign = new TComboBoxCode(this);
    Edit_ClientName = new QLineEdit(this);
    Edit_ClientTelephone = new QLineEdit(this);
    // The depositor name and the telephone both take at most 18 characters, and they refuse
    // apostrophes only when the caller asks.
    for (QLineEdit *e : {Edit_ClientName, Edit_ClientTelephone}) {
        e->setMaxLength(18);
        if (refuseApostrophe)
            noApostrophe(e);
    }
    cb_OrderType = new TComboBoxCode(this);
    // These seven are appended after any filters added earlier, so the window's earlier filters
    // keep their places ahead of them.
    m_filters.append({{voucherCaption, gaedit_VoucherCode},
                      {QStringLiteral("寄存经办人："), gaedit_Staff},
                      {QStringLiteral("寄存服务员:"), gaedit_ServeMan},
                      {QStringLiteral("状态： "), cb_WM_Sign},
                      {QStringLiteral("寄存人："), Edit_ClientName},
                      {QStringLiteral("联系电话："), Edit_ClientTelephone},
                      {QStringLiteral("寄存来源:"), cb_OrderType}});
}

void VoucherSearchBox::finish(int perRow, bool resetAbove)
{
    auto *grid = new QGridLayout(this);
    btn_Search = button(QStringLiteral("查询[F5]"), this);
    btn_ShowAll = button(QStringLiteral("重置 [F6]"), this);
    for (qsizetype i = 0; i < m_filters.size(); ++i) {
        // Each filter takes a caption column and a field column. With perRow 3, filter 4 lands in
        // row 1, with its caption in column 2 and its field in column 3.
        grid->addWidget(new QLabel(m_filters[i].first, this), int(i / perRow), int(i % perRow) * 2);
        grid->addWidget(m_filters[i].second, int(i / perRow), int(i % perRow) * 2 + 1);
    }
    // Both buttons go in the column after the last field pair, in rows 0 and 1; resetAbove swaps
    // which one is on top.
    grid->addWidget(btn_Search, resetAbove ? 1 : 0, perRow * 2);
    grid->addWidget(btn_ShowAll, resetAbove ? 0 : 1, perRow * 2);
    fillFixed(cb_WM_Sign, {QStringLiteral("全部"), QStringLiteral("未支取"), QStringLiteral("已过期")},
              {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("2")});
    fillFixed(cb_OrderType, {QStringLiteral("全部"), QStringLiteral("本地"), QStringLiteral("线上")},
              {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1")});
    // The source combo starts with nothing selected, while reset puts it on index 0; readInto
    // turns both into -1.
    cb_OrderType->setCurrentIndex(-1);
}

void VoucherSearchBox::setupLookups(const QSqlDatabase &db)
{
    setupVoucherLookup(gaedit_VoucherCode, db);
    for (TDictionaryExEdit *staff : {gaedit_Staff, gaedit_ServeMan})
        setupStaffLookup(staff, db);
}

void VoucherSearchBox::clearLookups()
{
    // The voucher, staff and waiter lookups are all set to empty values.
    for (TDictionaryExEdit *lookup : {gaedit_VoucherCode, gaedit_Staff, gaedit_ServeMan})
        setLookup(lookup, {}, {});
}

void VoucherSearchBox::reset()
{
    clearLookups();
    cb_WM_Sign->setCurrentIndex(0);
    Edit_ClientName->clear();
    Edit_ClientTelephone->clear();
    cb_OrderType->setCurrentIndex(0);
}

void VoucherSearchBox::readInto(TakeOutSearchFilter &f) const
{
    f.depositId = lookupValue(gaedit_VoucherCode);
    f.dealWithPerson = lookupValue(gaedit_Staff);
    f.serveMan = lookupValue(gaedit_ServeMan);
    // Index 0 ("全部") and no selection both give -1; any other entry gives the combo's code, so
    // "已过期" gives 2.
    f.goodsSign = cb_WM_Sign->currentIndex() > 0 ? cb_WM_Sign->GetSelectedCode().toInt() : -1;
    f.clientName = Edit_ClientName->text();
    f.phone = Edit_ClientTelephone->text();
    // The source comes from the index minus one, not from the combo's code: "本地" at index 1 gives
    // 0 and "线上" at index 2 gives 1.
    f.source = cb_OrderType->currentIndex() > 0 ? cb_OrderType->currentIndex() - 1 : -1;
}

} // namespace dc::deposit
