/*
 * A guest and member picker. The typed filters build one statement through customerInfoStatement,
 * and the result is loaded into the grid. Confirming copies the current row's name, phone, member
 * id and sex into public fields and accepts. The first window activation clears those fields and
 * runs a search with empty filters, so the list starts full. An event filter on every child turns
 * Return, Esc, F3 and F4 into clicks on the matching buttons. CustomerInfoSearchService runs the
 * dialog modally and returns those fields.
 */
#include "members/records/CustomerInfo.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Sql.h"
#include "members/records/CustomerInfoQueries.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc {

TFrmCustomerInfo::TFrmCustomerInfo(QWidget *parent)
    : QDialog(parent)
    , edt_Name(new QLineEdit(this))
    , edt_Phone(new QLineEdit(this))
    , cmb_Kind(new QComboBox(this))
    , edt_CardNum(new QLineEdit(this))
    , btn_Search(new QPushButton(QStringLiteral("查询[F3]"), this))
    , btn_All(new QPushButton(QStringLiteral("全部[F4]"), this))
    , btn_OK(new QPushButton(QStringLiteral("确定[Enter]"), this))
    , btn_Cancel(new QPushButton(QStringLiteral("取消[Esc]"), this))
    , dbg_Client(new DataGrid(this))
{
    setWindowTitle(QStringLiteral("客人信息"));
    resize(860, 520);
    // The combo index is passed on as filter.kind: 0 all, 1 members only, 2 guests only.
    cmb_Kind->addItems({QStringLiteral("所有"), QStringLiteral("会员"), QStringLiteral("普客")});

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("客人姓名："), this), 0, 0);
    filters->addWidget(edt_Name, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("电话号码："), this), 0, 2);
    filters->addWidget(edt_Phone, 0, 3);
    filters->addWidget(btn_Search, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("身份："), this), 1, 0);
    filters->addWidget(cmb_Kind, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("会员卡号："), this), 1, 2);
    filters->addWidget(edt_CardNum, 1, 3);
    filters->addWidget(btn_All, 1, 4);

    dbg_Client->setObjectName(QStringLiteral("dbg_Client"));
    dbg_Client->setColumns({GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("客人姓名"), 100),
                            GridColumn::make(QStringLiteral("sex"), QStringLiteral("性别"), 50),
                            GridColumn::make(QStringLiteral("BirthDate"), QStringLiteral("出生年月"), 100),
                            GridColumn::make(QStringLiteral("RelationPhone"), QStringLiteral("联系电话"), 110),
                            GridColumn::make(QStringLiteral("CardNum"), QStringLiteral("会员卡号"), 110),
                            GridColumn::make(QStringLiteral("Address"), QStringLiteral("联系地址"), 180),
                            GridColumn::make(QStringLiteral("isMember"), QStringLiteral("是否会员"), 70)});
    // BirthDate is marked as a date-time field rather than shown as raw text.
    dbg_Client->setFieldKind(QStringLiteral("BirthDate"), FieldKind::DateTime);

    // Enter confirms (see eventFilter): the framed default button says so.
    btn_OK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(dbg_Client, 1);
    layout->addLayout(buttons);

    connect(btn_Search, &QPushButton::clicked, this, [this] { search(); });
    connect(btn_All, &QPushButton::clicked, this, &TFrmCustomerInfo::showAll);
    connect(btn_OK, &QPushButton::clicked, this, &TFrmCustomerInfo::confirm);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a grid row confirms it, just like OK.
    connect(dbg_Client, &DataGrid::rowActivated, this, &TFrmCustomerInfo::confirm);

    // The window sees its keys before its controls do.
    const QList<QWidget *> children = findChildren<QWidget *>();
    // Only children that exist at this point get the filter. A widget added later would handle its
    // own keys.
    for (QWidget *w : children)
        w->installEventFilter(this);
}

void TFrmCustomerInfo::resetFilters()
{
    edt_Name->clear();
    edt_Phone->clear();
    edt_CardNum->clear();
    cmb_Kind->setCurrentIndex(0);
}

bool TFrmCustomerInfo::search()
{
    CustomerInfoFilter filter;
    filter.onlyActiveRows = OnlyActiveRows;
    filter.name = edt_Name->text();
    filter.phone = edt_Phone->text();
    filter.kind = cmb_Kind->currentIndex();
    filter.cardNum = edt_CardNum->text();
    // Texts the edge check refuses stop the search before any SQL runs, leaving the grid as it
    // was.
    if (!searchable(customerInfoSearchTexts(filter)))
        return false;
    const CustomerInfoStatement s = customerInfoStatement(filter);
    // A database failure is handled inside GuardDatabase, and search then returns false without
    // the not-found message.
    if (!GuardDatabase(QStringLiteral("TFrmCustomerInfo"), [&] { dbg_Client->loadQuery(s.sql, s.args); }))
        return false;
    // Selecting the first row lets Enter confirm a result straight away.
    if (!dbg_Client->isEmpty()) {
        dbg_Client->setCurrentRow(0);
        return true;
    }
    // When nothing is found, the filters are cleared so the next F3 search lists everyone again.
    ShowMsg(QStringLiteral("未找到满足条件的客人信息！"), 1);
    resetFilters();
    return false;
}

void TFrmCustomerInfo::showAll()
{
    resetFilters();
    // With an empty table, the user sees search's own not-found message first and then this one.
    if (!search())
        ShowMsg(QStringLiteral("没有找到相关信息!"), 1);
}

void TFrmCustomerInfo::confirm()
{
    const int row = dbg_Client->currentRow();
    // With no rows or no current row, confirm does nothing and the dialog stays open.
    if (dbg_Client->isEmpty() || row < 0)
        return;
    ClientName = dbg_Client->fieldValue(row, QStringLiteral("ClientName")).toString();
    RelationPhone = dbg_Client->fieldValue(row, QStringLiteral("RelationPhone")).toString();
    // The column name is lowercase memberid, as aliased in the statement. Guest rows carry 0, so
    // choosing a guest returns MemberID 0.
    MemberID = dbg_Client->fieldValue(row, QStringLiteral("memberid")).toInt();
    Sex = dbg_Client->fieldValue(row, QStringLiteral("sex")).toString();
    accept();
}

bool TFrmCustomerInfo::event(QEvent *e)
{
    // WindowActivate fires every time the window regains focus; m_activated limits the reset and
    // the first search to the first time. With empty filters, that search lists every row, or only
    // Status 0 rows when OnlyActiveRows is set.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        MemberID = 0;
        ClientName.clear();
        RelationPhone.clear();
        Sex.clear();
        search();
        edt_Name->setFocus();
    }
    return QDialog::event(e);
}

bool TFrmCustomerInfo::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        QPushButton *button = nullptr;
        switch (static_cast<QKeyEvent *>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button = btn_OK;
            break;
        case Qt::Key_Escape:
            button = btn_Cancel;
            break;
        case Qt::Key_F3:
            button = btn_Search;
            break;
        case Qt::Key_F4:
            button = btn_All;
            break;
        default:
            break;
        }
        if (button) {
            // A mapped key is swallowed even when its button is disabled or hidden. The focused
            // child therefore never sees it, and Enter is not also handled by the default button.
            if (button->isEnabled() && button->isVisible())
                button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

services::GuestChoice CustomerInfoSearchService::searchGuest(int searchPage, bool onlyActiveRows)
{
    // The dialog is parented to the window that is active when the search is asked for.
    TFrmCustomerInfo dialog(QApplication::activeWindow());
    dialog.SearchPage = searchPage;
    dialog.OnlyActiveRows = onlyActiveRows;
    dialog.exec();
    // After exec the fields hold the confirmed row, or the cleared values if the dialog was
    // cancelled.
    return {dialog.MemberID, dialog.ClientName, dialog.RelationPhone, dialog.Sex};
}

} // namespace dc
