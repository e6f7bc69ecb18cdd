/*
 * Lists a member's relatives in a grid and edits one at a time in the fields below it. load()
 * reads the rows into m_rows and refills the grid, and showCurrentRow copies the current row into
 * the editors. setEditing switches between browse state (grid, add, change and delete) and edit
 * state (editors, save and cancel). Adding, changing and deleting all end in write(), which makes
 * one BL_HV_MemberFriends call with m_op as the deal sign and then reloads, standing on the
 * returned id. enter() must come first, because load and write use the m_memberId it sets.
 */
#include "members/records/MemberRelativesPage.h"

#include "core/failures/DatabaseFailure.h"
#include "core/grid/ColumnFit.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/ServerClock.h"
#include "database/members/records/Members.h"
#include "members/records/MemberRecordQueries.h"
#include "members/records/MemberRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dc::records {

MemberRelativesPage::MemberRelativesPage(QWidget *parent) : QWidget(parent)
{
    auto *left = new QVBoxLayout;
    left->addWidget(buildListGroup(), 1);
    left->addWidget(buildEditorGroup());
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buildButtons());

    // Moving the current cell shows that row in the editors; load blocks this signal and calls
    // showCurrentRow once itself.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { showCurrentRow(); });
    connect(btnAdd, &QPushButton::clicked, this, &MemberRelativesPage::addClick);
    connect(btnChange, &QPushButton::clicked, this, &MemberRelativesPage::changeClick);
    connect(btnDelete, &QPushButton::clicked, this, &MemberRelativesPage::deleteClick);
    connect(btnSave, &QPushButton::clicked, this, &MemberRelativesPage::saveClick);
    connect(btnCancel, &QPushButton::clicked, this, &MemberRelativesPage::cancelClick);
    connect(btnExit, &QPushButton::clicked, this, &MemberRelativesPage::exitRequested);
    // Starts in browse state; until load runs rowCount is 0, so change and delete start disabled.
    setEditing(false);
}

QGroupBox *MemberRelativesPage::buildListGroup()
{
    auto *list = new QGroupBox(QStringLiteral("亲友信息列表"), this);
    // Six columns, one for each of the six cells load writes per row.
    grid = new QTableWidget(0, 6, list);
    grid->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("与会员关系"),
                                     QStringLiteral("出生日期"), QStringLiteral("日期类型"), QStringLiteral("联系电话")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; changes are made only through the editors group.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addWidget(grid);
    return list;
}

QGroupBox *MemberRelativesPage::buildEditorGroup()
{
    editors = new QGroupBox(this);
    edtName = new QLineEdit(editors);
    edtName->setMaxLength(20);
    cbSex = new QComboBox(editors);
    cbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    dtpBirthday = new QDateEdit(editors);
    dtpBirthday->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    dtpBirthday->setCalendarPopup(true);
    rbSolar = new QRadioButton(QStringLiteral("公历"), editors);
    rbLunar = new QRadioButton(QStringLiteral("农历"), editors);
    auto *calendarKind = new QButtonGroup(editors);
    calendarKind->addButton(rbSolar);
    calendarKind->addButton(rbLunar);
    edtPhone = new QLineEdit(editors);
    edtPhone->setMaxLength(20);
    cbRelation = new QComboBox(editors);
    // The list offers common relations, but any text up to 20 characters is kept and saved as
    // typed.
    cbRelation->setEditable(true);
    cbRelation->addItems({QStringLiteral("父亲"), QStringLiteral("母亲"), QStringLiteral("哥哥"), QStringLiteral("姐姐"),
                          QStringLiteral("弟弟"), QStringLiteral("妹妹"), QStringLiteral("老公"), QStringLiteral("老婆"),
                          QStringLiteral("女友"), QStringLiteral("男友"), QStringLiteral("儿子"), QStringLiteral("女儿"),
                          QStringLiteral("好友")});
    cbRelation->lineEdit()->setMaxLength(20);
    // Lets eventFilter see this box's key presses, so Enter here can move to Save.
    cbRelation->installEventFilter(this);
    auto *birth = new QHBoxLayout;
    birth->addWidget(dtpBirthday);
    birth->addWidget(rbSolar);
    birth->addWidget(rbLunar);
    auto *form = new QGridLayout(editors);
    form->addWidget(new QLabel(QStringLiteral("亲友姓名："), editors), 0, 0);
    form->addWidget(edtName, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("性别:"), editors), 0, 2);
    form->addWidget(cbSex, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("出生日期:"), editors), 1, 0);
    form->addLayout(birth, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("联系电话："), editors), 1, 2);
    form->addWidget(edtPhone, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("与会员关系："), editors), 2, 0);
    form->addWidget(cbRelation, 2, 1);
    return editors;
}

QVBoxLayout *MemberRelativesPage::buildButtons()
{
    btnAdd = new QPushButton(QStringLiteral("新增[F1]"), this);
    btnChange = new QPushButton(QStringLiteral("修改[F2]"), this);
    btnDelete = new QPushButton(QStringLiteral("删除[F3]"), this);
    btnSave = new QPushButton(QStringLiteral("保存[F4]"), this);
    btnCancel = new QPushButton(QStringLiteral("取消[Esc]"), this);
    // Cancel and Exit both carry Esc: handleKey gives it to Cancel while editing and to Exit
    // otherwise.
    btnExit = new QPushButton(QStringLiteral("退出[Esc]"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnChange, btnDelete, btnSave, btnCancel, btnExit}) {
        // With auto-default off, Enter never presses a focused button; Enter moves focus instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    return buttons;
}

void MemberRelativesPage::enter(int memberId, int standOn)
{
    // The id is set before load, which reads this member's relatives.
    m_memberId = memberId;
    setEditing(false);
    load(standOn);
}

int MemberRelativesPage::rowCount() const
{
    // Rows count only after a successful read; a failed read reports none.
    return m_listOpen ? int(m_rows.size()) : 0;
}

int MemberRelativesPage::currentRelativeId() const
{
    const int r = grid->currentRow();
    // Gives 0 when no row is current, the list did not open, or the index is out of range; write
    // sends this id for change and delete.
    return m_listOpen && r >= 0 && r < m_rows.size() ? m_rows[r].id : 0;
}

void MemberRelativesPage::load(int standOn)
{
    // The old rows and the open flag are cleared before the read, so a failing read leaves an
    // empty, closed list rather than the previous contents.
    m_rows.clear();
    m_listOpen = false;
    m_listOpen = GuardDatabase(QStringLiteral("MemberRelativesPage.load"), [this] {
        m_rows = memberRelatives(m_memberId);
    });
    // Blocking the grid's signals keeps currentCellChanged from firing for each row while m_rows
    // and the grid disagree.
    QSignalBlocker block(grid);
    grid->setRowCount(int(m_rows.size()));
    // The first row by default, or -1 when the list is empty. For example, with ids 5, 7 and 9 and
    // standOn 7, stand ends at 1.
    int stand = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Relative &x = m_rows[r];
        const QStringList cells = {x.name, x.sex, x.relation, x.birthday.toString(QStringLiteral("yyyy-MM-dd")),
                                   x.lunar == 1 ? QStringLiteral("农历") : QStringLiteral("公历"), x.phone};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        if (x.id == standOn)
            stand = r;
    }
    FitGridColumns(grid);
    // On an empty list this sets row -1, so no row is current.
    grid->setCurrentCell(stand, 0);
    showCurrentRow();
    // Every reload ends in browse state, with the buttons set from the new row count.
    setEditing(false);
}

void MemberRelativesPage::setEditing(bool editing)
{
    m_editing = editing;
    // Change and delete need at least one row.
    const bool rows = rowCount() > 0;
    btnAdd->setEnabled(!editing);
    btnChange->setEnabled(!editing && rows);
    btnDelete->setEnabled(!editing && rows);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
    // The grid is locked while editing, so the current row and currentRelativeId stay on the row
    // being changed.
    grid->setEnabled(!editing);
    editors->setEnabled(editing);
    btnExit->setEnabled(true);
}

void MemberRelativesPage::showCurrentRow()
{
    const int r = grid->currentRow();
    // With no row, the editors are blanked and show the server's date and the solar calendar.
    if (rowCount() == 0 || r < 0) {
        edtName->clear();
        cbSex->setCurrentIndex(-1);
        dtpBirthday->setDate(db::serverNow().date());
        rbSolar->setChecked(true);
        edtPhone->clear();
        cbRelation->setCurrentIndex(-1);
        cbRelation->setEditText(QString());
        return;
    }
    const Relative &x = m_rows[r];
    edtName->setText(x.name);
    // findText gives -1 for a sex not in the list, which leaves the box blank.
    cbSex->setCurrentIndex(cbSex->findText(x.sex));
    // A stored birthday that is not valid shows today's server date.
    dtpBirthday->setDate(x.birthday.isValid() ? x.birthday : db::serverNow().date());
    (x.lunar == 1 ? rbLunar : rbSolar)->setChecked(true);
    edtPhone->setText(x.phone);
    // The index is set for listed relations, then the edit text is set so an unlisted relation
    // still shows.
    cbRelation->setCurrentIndex(cbRelation->findText(x.relation));
    cbRelation->setEditText(x.relation);
}

void MemberRelativesPage::addClick()
{
    // 0 means add; saveClick passes m_op to write.
    m_op = 0;
    setEditing(true);
    edtName->clear();
    // A new relative starts as the first sex, whereas an empty list shows sex blank.
    cbSex->setCurrentIndex(0);
    dtpBirthday->setDate(db::serverNow().date());
    rbSolar->setChecked(true);
    edtPhone->clear();
    cbRelation->setCurrentIndex(-1);
    cbRelation->setEditText(QString());
    edtName->setFocus();
}

void MemberRelativesPage::changeClick()
{
    // Ignored when there are no rows to change.
    if (rowCount() == 0)
        return;
    m_op = 1;
    setEditing(true);
    edtName->setFocus();
}

void MemberRelativesPage::deleteClick()
{
    if (rowCount() == 0)
        return;
    // Style 2 asks yes or no; only yes deletes. Delete writes with deal sign 2 straight away,
    // without the save checks.
    if (ShowMsg(QStringLiteral("确定删除？"), 2) != mrYes)
        return;
    write(2);
}

void MemberRelativesPage::saveClick()
{
    // Shows the message and focuses the field only when it can take focus.
    auto fail = [](const QString &message, QWidget *focus) {
        ShowMsg(message);
        if (focus->isEnabled() && focus->isVisible())
            focus->setFocus();
    };
    if (edtName->text().trimmed().isEmpty())
        return fail(QStringLiteral("亲友姓名不能为空,请重新输入!"), edtName);
    // Compared with the server's date, not the workstation clock.
    if (dtpBirthday->date() > db::serverNow().date())
        return fail(QStringLiteral("出生日期不能大于当前日期,请重新输入!"), dtpBirthday);
    if (!rbSolar->isChecked() && !rbLunar->isChecked())
        return fail(QStringLiteral("请指定出生日期的类型是公历或农历"), rbSolar);
    const QDate b = dtpBirthday->date();
    // The picked date's numbers are read as a lunar year, month and day. For example, a 31st is
    // always refused, because isValidLunarDate allows days 1 to 30 only.
    if (rbLunar->isChecked() && !isValidLunarDate(b.year(), b.month(), b.day()))
        return fail(QStringLiteral("指定的出生日期不是合法的农历日期"), dtpBirthday);
    if (edtPhone->text().trimmed().isEmpty())
        return fail(QStringLiteral("联系电话不能为空！"), edtPhone);
    // m_op comes from the last add or change click.
    write(m_op);
}

bool MemberRelativesPage::write(int op)
{
    db::MemberFriendInput in;
    // An add sends -1 as the id; change and delete send the current row's id.
    in.memberFriendsInfoId = op == 0 ? -1 : currentRelativeId();
    in.memberId = m_memberId;
    in.friendsName = edtName->text();
    in.sex = cbSex->currentText();
    in.relationShip = cbRelation->currentText();
    // The birthday is sent as yyyy-MM-dd text.
    in.birthday = dtpBirthday->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.lunarFlag = rbLunar->isChecked() ? 1 : 0;
    in.telephone = edtPhone->text();
    in.dealSign = op;
    in.operatorId = CurrentStaffID;
    in.machineIp = MachineIP;
    const db::ProcResult r = db::BL_HV_MemberFriends(acnRAZCharge(), in);
    // On refusal the page keeps its state, so an edit stays open for correction and another save.
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("BL_HV_MemberFriends"));
        return false;
    }
    // Reloads standing on the returned MemberFriendsInfoID, so the added or changed row becomes
    // current. A missing value reads as 0.
    load(r.outputs.value(QStringLiteral("MemberFriendsInfoID")).toInt());
    return true;
}

void MemberRelativesPage::cancelClick()
{
    // The current row is taken before leaving editing; the reload throws away the unsaved editor
    // text and shows the stored values.
    const int standOn = currentRelativeId();
    setEditing(false);
    load(standOn);
}

bool MemberRelativesPage::handleKey(int key)
{
    // Reports the key as consumed even when the button is disabled or hidden.
    auto click = [](QPushButton *b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
        return true;
    };
    switch (key) {
    case Qt::Key_F1: return click(btnAdd);
    case Qt::Key_F2: return click(btnChange);
    case Qt::Key_F3: return click(btnDelete);
    case Qt::Key_F4: return click(btnSave);
    case Qt::Key_Escape:
        // Esc cancels an edit; in browse state it exits.
        return click(btnCancel->isEnabled() ? btnCancel : btnExit);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default:
        return false;
    }
}

bool MemberRelativesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbRelation && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the relation box jumps to Save only while editing; otherwise the key passes on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnSave->isEnabled()) {
            btnSave->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dc::records
