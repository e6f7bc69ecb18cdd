/*
 * Builds the four-page settings dialog and routes its keyboard. Alt+1 to Alt+4 switch pages,
 * F-keys click the current page's matching button, and Esc cancels an open edit or closes. Each
 * program show resets the change flag, returns to the first page and reloads every page. Closing
 * reports pending area or cabinet changes at most once per show and then runs onClosed. Database
 * work goes through guarded, which hands it to GuardDatabase under a "TfrmBaseSet."-prefixed
 * source name.
 */
#include "deposit/cabinets/TfrmBaseSet.h"

#include "core/MessageBox.h"
#include "core/controls/ChildForm.h"
#include "deposit/cabinets/BaseSetWidgets.h"
#include "core/failures/DatabaseFailure.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dc::deposit {

TfrmBaseSet::TfrmBaseSet(const QSqlDatabase &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmBaseSet"));
    setWindowTitle(QStringLiteral("基础设置"));
    auto *root = new QVBoxLayout(this);
    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->addTab(buildAreaPage(), QStringLiteral("寄存柜区域设置[Alt+1]"));
    suiPageControl1->addTab(buildCabinetPage(), QStringLiteral("寄存柜设置[Alt+2]"));
    suiPageControl1->addTab(buildParameterPage(), QStringLiteral("参数设置[Alt+3]"));
    suiPageControl1->addTab(buildTypePage(), QStringLiteral("寄存类型设置[Alt+4]"));
    for (int i = 0; i < suiPageControl1->count(); ++i)
        paintPage(suiPageControl1->widget(i));
    root->addWidget(suiPageControl1);
    connect(suiPageControl1, &QTabWidget::currentChanged, this, &TfrmBaseSet::pageChanged);

    for (int page = 0; page < 4; ++page) {
        // Qt::Key_1 + page yields the keys 1 to 4, so page index 2 answers Alt+3.
        auto *s = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + page)), this);
        connect(s, &QShortcut::activated, this, [this, page] { suiPageControl1->setCurrentIndex(page); });
    }
    // The function keys click the current page's button when it is enabled.
    struct Keys { Qt::Key key; QPushButton *pages[4]; };
    // Each row holds one button per page index, or nullptr where that page has no such button, in
    // which case the key does nothing there. For example, F4 on page index 2 clicks Btn_Save.
    const Keys keys[] = {
        {Qt::Key_F1, {btnAdd, Cabinet_Add, nullptr, btnTypeAdd}},
        {Qt::Key_F2, {btnModify, Cabinet_Edit, nullptr, btnTypeModify}},
        {Qt::Key_F3, {btnDelete, Cabinet_Del, nullptr, btnTypeDelete}},
        {Qt::Key_F4, {btnSave, Cabinet_Save, Btn_Save, btnTypeSave}},
        {Qt::Key_F7, {nullptr, Btn_All, nullptr, nullptr}},
        {Qt::Key_F8, {nullptr, Cabinet_Qry, nullptr, nullptr}},
    };
    for (const Keys &k : keys) {
        auto *s = new QShortcut(QKeySequence(k.key), this);
        const QList<QPushButton *> pages{k.pages[0], k.pages[1], k.pages[2], k.pages[3]};
        connect(s, &QShortcut::activated, this, [this, pages] {
            // QList::value returns a null pointer for an index outside the four entries, and the
            // check below then skips the click.
            QPushButton *b = pages.value(suiPageControl1->currentIndex());
            if (b && b->isEnabled())
                b->click();
        });
    }
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        const QList<QPair<QPushButton *, QPushButton *>> cancelOrClose = {
            {btnCancel, btnExit}, {Cabinet_Cal, Cabinet_Close}, {nullptr, Btn_Exit}, {btnTypeCancel, btnTypeClose}};
        // Page index 2 has no cancel button, so Esc on the parameter page always closes.
        const auto [cancel, close] = cancelOrClose.value(suiPageControl1->currentIndex());
        if (cancel && cancel->isEnabled())
            cancel->click();
        else if (close)
            close->click();
    });
    // Every Exit or Close button closes the dialog, which ends in done.
    for (QPushButton *b : {btnExit, Cabinet_Close, Btn_Exit, btnTypeClose})
        connect(b, &QPushButton::clicked, this, &QDialog::close);
}

TfrmBaseSet::~TfrmBaseSet() = default;

bool TfrmBaseSet::guarded(const QString &source, const std::function<void()> &work)
{
    return GuardDatabase(QStringLiteral("TfrmBaseSet.") + source, work);
}

void TfrmBaseSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show made by the program resets and reloads the pages.
    if (event->spontaneous())
        return;
    MaximizeForm(this);
    CabinetChanged = 0;
    m_closed = false;
    // Blocking the tab widget's signals keeps setCurrentIndex from calling pageChanged; it is
    // called once, directly, below.
    const QSignalBlocker block(suiPageControl1);
    suiPageControl1->setCurrentIndex(0);
    pageChanged(0);
    // Fills the cabinet page's area list and loads the parameter page, which pageChanged(0) does
    // not do.
    initialise();
}

void TfrmBaseSet::pageChanged(int page)
{
    // Page index 2 is not reloaded on switching to it; its controls keep what the last initialise
    // loaded. The cabinet page runs initialise so that its area list reflects area edits.
    switch (page) {
    case 0:
        areaMode(0);
        reloadAreas();
        break;
    case 1:
        cabinetMode(0);
        initialise();
        reloadCabinets();
        break;
    case 3:
        typeMode(0);
        reloadTypes();
        break;
    default: break;
    }
}

void TfrmBaseSet::initialise()
{
    edt_AreaName->clear();
    edt_AreaExplain->clear();
    refillYesNo(cbox_dealeruse);
    refillYesNo(cb_State);
    edt_searchname->clear();
    edt_CabinetName->clear();
    guarded(QStringLiteral("initialise"), [this] { fillEnabledAreas(m_db, cb_Area, AreaIDList); });
    reloadAreas();
    reloadCabinets();
    loadParameters();
}

void TfrmBaseSet::keyPressEvent(QKeyEvent *event)
{
    // Enter moves focus to the next control instead of triggering a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;   // the Esc shortcut decides between cancel and close
    QDialog::keyPressEvent(event);
}

void TfrmBaseSet::done(int result)
{
    // m_closed lets the restart notice and onClosed run only once even when done is reached again;
    // showEvent clears it.
    if (m_closed)
        return;
    m_closed = true;
    if (CabinetChanged == 1)
        ShowMsg(QStringLiteral("寄存柜信息已经修改，请重新启动寄存系统！"), 1);
    QDialog::done(result);
    if (onClosed)
        onClosed();
}

} // namespace dc::deposit
