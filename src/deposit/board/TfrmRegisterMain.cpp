/*
 * Builds the deposit workstation's main window around the cabinet board and runs its background
 * work. The actions come from RegisterMainLogic. The tool bar, menus and tile menu all share the
 * same QAction objects, so one enabled state covers every entry. An action is available only once
 * setActionWindow has registered its window and, if it needs a right, after CheckPopedom has found
 * that right. A run goes through runAction, which may pause the board refresh and then reloads the
 * board. The constructor builds everything and starts only the status clock; showEvent starts the
 * polling timers, and closeEvent stops all of them after the operator confirms.
 */
#include "deposit/board/TfrmRegisterMain.h"

#include "core/services/PaymentService.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/printing/DesktopOpen.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/MissingWindow.h"
#include "core/controls/WindowFit.h"
#include "core/grid/LongRead.h"
#include "database/engine/Sql.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/ToolButtonArtwork.h"
#include "core/printing/PrintRoutines.h"
#include "core/SqlRoutines.h"
#include "database/deposit/online/OnlineOrders.h"
#include "deposit/online/OnlineVoucherQueue.h"
#include "deposit/online/TFrm_ConsignationReminderMsg.h"
#include "database/engine/ServerClock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// showEvent sets this caption again each time the window is shown.
const QString kCaption = QStringLiteral("澄序寄存管理系统");

// One tool button. The array order is the F-key order, F1 to F9.
struct ToolButtonSpec {
    const char *name;
    const char *caption;
    const char *action; // empty: a command of the window itself
    // The HSV hue of the button's disc in ToolButtonPicture.
    int hue;
};

// The last four entries have no action; createToolBar connects them to window commands by their
// index.
const ToolButtonSpec kToolButtons[9] = {
    {"btn_Register", "物品寄存", "Act_Register", 210},
    {"btn_Pop", "物品支取", "Act_Pop", 140},
    {"Btn_Search", "寄存查询", "Act_Search", 190},
    {"btn_ResidualConsignation", "结存报表", "act_ResidualConsignation", 30},
    {"btn_BaseSet", "基础设置", "act_BaseSet", 260},
    {"btn_NetChat", "网内通讯", "", 170},
    {"btn_help", "系统帮助", "", 0},
    {"btn_Version", "版本信息", "", 300},
    {"tbtn_ReLogin", "重新登录", "", 45},
};

} // namespace

// Actions must exist before the tool bar, menus and tile menu are built, because all three look
// actions up by name.
TfrmRegisterMain::TfrmRegisterMain(QSqlDatabase db, RegisterMainServices services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmRegisterMain"));
    setWindowTitle(kCaption);
    MaximizeForm(this);

    createActions();
    // Adding the board to the layout below reparents it into the central widget.
    m_board = new TCabinetBoard(std::move(db));
    auto *central = new QWidget;
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(2, 0, 2, 0);
    v->setSpacing(2);
    createToolBar();
    // createToolBar creates the panel as a child of this window; adding it to the layout moves it
    // into the central widget above the board.
    v->addWidget(findChild<QWidget *>(QStringLiteral("pnlToolButton")));
    v->addWidget(m_board, 1);
    setCentralWidget(central);
    createMenus();
    createStatusLine();

    // The tile context menu. The board shows it for its tiles, and its entries follow the same
    // rights as the main menu.
    pmuRoom = new QMenu(this);
    pmuRoom->setObjectName(QStringLiteral("pmuRoom"));
    pmuRoom->addAction(action(QStringLiteral("act_Cabinet")));
    pmuRoom->addSeparator();
    for (const char *name : {"Act_Register", "act_QuickPOP", "act_ChangeEndDate"})
        pmuRoom->addAction(action(QLatin1String(name)));
    m_board->setTileMenu(pmuRoom);
    connect(m_board, &TCabinetBoard::cabinetDoubleClicked, this,
            GuardedSlot(this, &TfrmRegisterMain::openCabinetFromTile, QStringLiteral("TfrmRegisterMain")));

    // Intervals are in milliseconds: a 1 s clock, a 5 s message poll, a 1 s flash, a 2 s reminder
    // poll and 5 s voucher prints.
    tmRefresh.setInterval(1000);
    MessageTimer.setInterval(5000);
    FlashTimer.setInterval(1000);
    trm_ConsignationReminderMsg.setInterval(2000);
    Tmr_PrintWxConsignation.setInterval(5000);
    Tmr_PrintWxPop.setInterval(5000);
    Tim_WaitTime.setInterval(1000);
    // Once the idle limit is reached, this 200 ms tick closes one open window per tick.
    Tmr_CloseFrom.setInterval(200);
    // A requery of payments of unknown outcome once a minute.
    Tmr_NetPayRequery.setInterval(60 * 1000);
    connect(&tmRefresh, &QTimer::timeout, this, &TfrmRegisterMain::writeStatusLabels);
    connect(&MessageTimer, &QTimer::timeout, this, &TfrmRegisterMain::messagePoll);
    // While a message waits, this flashes the F6 chat button by switching its style each second;
    // startChat stops it.
    connect(&FlashTimer, &QTimer::timeout, this, [this] {
        m_flashOn = !m_flashOn;
        toolButton(6)->setStyleSheet(m_flashOn ? QStringLiteral("QToolButton { background: #ffd37a; }") : QString());
    });
    connect(&trm_ConsignationReminderMsg, &QTimer::timeout, this, &TfrmRegisterMain::ConsignationReminderPoll);
    connect(&Tmr_PrintWxConsignation, &QTimer::timeout, this, &TfrmRegisterMain::PrintWxConsignationTick);
    connect(&Tim_WaitTime, &QTimer::timeout, this, &TfrmRegisterMain::waitTimeTick);
    connect(&Tmr_CloseFrom, &QTimer::timeout, this, &TfrmRegisterMain::closeFromTick);
    connect(&Tmr_NetPayRequery, &QTimer::timeout, this, [] { services::payments().RequeryUnknownOrders(); });
    tmRefresh.start();

    // Rights are denied until the first check.
    updateActionStates();
}

TfrmRegisterMain::~TfrmRegisterMain() = default;

// The object name is the key for lookups and for m_windows. The data holds the right number that
// updateActionStates checks. Each trigger runs through GuardDatabase, so a database failure in the
// window is handled there.
void TfrmRegisterMain::createActions()
{
    for (const MainAction &m : RegisterMainLogic::actions()) {
        auto *a = new QAction(m.caption, this);
        a->setObjectName(m.name);
        a->setData(m.right);
        connect(a, &QAction::triggered, this,
                [this, a] { GuardDatabase(QStringLiteral("TfrmRegisterMain"), [this, a] { runAction(a); }); });
        m_actions.insert(m.name, a);
    }
}

// Makes nine F-key buttons from kToolButtons. A button with an action forwards its click to the
// action and copies the action's enabled state and status tip each time the action changes.
void TfrmRegisterMain::createToolBar()
{
    auto *pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("pnlToolButton"));
    pnl->setStyleSheet(QStringLiteral("#pnlToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                      "stop:0 #f4f8fc, stop:1 #d3e0ee); border-bottom: 1px solid #aebdd0; }"));
    auto *h = new QHBoxLayout(pnl);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(4);
    for (int i = 0; i < 9; ++i) {
        const ToolButtonSpec &spec = kToolButtons[i];
        const QString key = QStringLiteral("F%1").arg(i + 1);
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(spec.name));
        b->setFixedSize(82, 70);
        b->setIconSize(QSize(78, 66));
        b->setAutoRaise(true);
        b->setIcon(QIcon(ToolButtonPicture(key, QString::fromUtf8(spec.caption), spec.hue)));
        const QString keyTip = QStringLiteral("快捷键：[%1]").arg(key);
        b->setToolTip(keyTip);
        b->setAccessibleName(QString::fromUtf8(spec.caption));
        h->addWidget(b);
        m_toolButtons[i] = b;
        if (*spec.action) {
            QAction *a = action(QLatin1String(spec.action));
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
            connect(a, &QAction::changed, b, [a, b, keyTip] {
                b->setEnabled(a->isEnabled());
                // For example, with a status tip the tooltip becomes the tip, a line break and
                // then "快捷键：[F3]".
                b->setToolTip(a->statusTip().isEmpty() ? keyTip : a->statusTip() + QLatin1Char('\n') + keyTip);
            });
        }
        // Key_F1 + i works because Qt's function-key codes follow each other. The shortcut clicks
        // the button only while it is enabled, so a denied action cannot run from the keyboard.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F1 + i), this);
        connect(shortcut, &QShortcut::activated, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    // The stretch keeps the buttons packed to the left.
    h->addStretch(1);
    connect(m_toolButtons[5], &QToolButton::clicked, this, &TfrmRegisterMain::startChat);
    for (int i : {6, 7})
        connect(m_toolButtons[i], &QToolButton::clicked, this, [this] {
            if (m_services.showAbout)
                m_services.showAbout();
        });
    connect(m_toolButtons[8], &QToolButton::clicked, this, &TfrmRegisterMain::ReLogin);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes through close(), so closeEvent still asks for confirmation.
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

void TfrmRegisterMain::createMenus()
{
    // The deposit menu below reuses the shared actions, so its entries enable and disable together
    // with the tool bar.
    QMenu *system = menuBar()->addMenu(QStringLiteral("系统管理"));
    system->addAction(QStringLiteral("修改密码"), this, [this] {
        if (m_services.changePassword)
            m_services.changePassword();
    });
    system->addAction(QStringLiteral("重新登录"), this, &TfrmRegisterMain::ReLogin);
    system->addAction(QStringLiteral("退出系统"), this, &QWidget::close);

    QMenu *work = menuBar()->addMenu(QStringLiteral("业务操作"));
    auto add = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            work->addAction(action(QLatin1String(n)));
    };
    add({"Act_Register", "Act_Pop", "act_BatchToStock"});
    work->addSeparator();
    add({"Act_Search", "act_ResidualConsignation", "Act_WineMaterialPopNumber", "act_ConsignationInOutReport",
         "act_AveConsignInOutDetail"});
    work->addSeparator();
    add({"act_BaseSet", "act_RePrintPopVoucher"});
    work->addSeparator();
    add({"act_OldConsignationToStorage", "Act_OnlineRegister"});

    QMenu *tools = menuBar()->addMenu(QStringLiteral("辅助工具"));
    tools->addAction(QStringLiteral("网内通讯"), this, &TfrmRegisterMain::startChat);

    QMenu *about = menuBar()->addMenu(QStringLiteral("关于系统"));
    about->addAction(QStringLiteral("版本信息"), this, [this] {
        if (m_services.showAbout)
            m_services.showAbout();
    });
    about->addAction(QStringLiteral("系统帮助"), this, &TfrmRegisterMain::openHelp);
}

void TfrmRegisterMain::createStatusLine()
{
    // Holds four labels with "|" separators between them; writeStatusLabels fills them.
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("PnlBottom"));
    bar->setSizeGripEnabled(false);
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(13);
    auto label = [&](const char *name) {
        auto *l = new QLabel;
        l->setObjectName(QLatin1String(name));
        l->setFont(f);
        return l;
    };
    Lbl_Operator = label("Lbl_Operator");
    Lbl_Computer = label("Lbl_Computer");
    Lbl_Time = label("Lbl_Time");
    Lbl_Storage = label("Lbl_Storage");
    const QList<QLabel *> labels = {Lbl_Operator, Lbl_Computer, Lbl_Time, Lbl_Storage};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            QLabel *sep = label("");
            sep->setText(QStringLiteral("|"));
            bar->addWidget(sep);
        }
        bar->addWidget(labels[i]);
    }
}

QToolButton *TfrmRegisterMain::toolButton(int fkey) const
{
    // fkey is 1-based; anything outside 1 to 9 gives nullptr.
    return fkey >= 1 && fkey <= 9 ? m_toolButtons[fkey - 1] : nullptr;
}

void TfrmRegisterMain::setActionWindow(const QString &actionName, ActionWindow window)
{
    // A later registration replaces the earlier one. The states are rechecked at once, so an
    // action whose right is already held enables straight away.
    m_windows.insert(actionName, std::move(window));
    updateActionStates();
}

void TfrmRegisterMain::RefreshFilterBoxExecute()
{
    m_board->RefreshFilterBoxExecute();
}

void TfrmRegisterMain::writeStatusLabels()
{
    // statusTexts is indexed 0 to 3 in label order: operator, computer, time and storage.
    const QStringList texts = RegisterMainLogic::statusTexts(db::serverNow());
    Lbl_Operator->setText(texts[0]);
    Lbl_Computer->setText(texts[1]);
    Lbl_Time->setText(texts[2]);
    Lbl_Storage->setText(texts[3]);
}

void TfrmRegisterMain::CheckPopedom()
{
    // Rights are denied by default: a failing query leaves none held.
    m_heldRights.clear();
    // m_heldRights is set only if the query finishes; otherwise it stays empty.
    GuardDatabase(QStringLiteral("CheckPopedom"), [this] { m_heldRights = RegisterMainLogic::heldRights(); });
    updateActionStates();
}

void TfrmRegisterMain::updateActionStates()
{
    for (QAction *a : m_actions) {
        const int right = a->data().toInt();
        // A right of 0 or less needs no check; a right of 12, for example, is allowed only when 12
        // is in m_heldRights.
        SetActionAvailable(a, m_windows.contains(a->objectName()), right <= 0 || m_heldRights.contains(right));
    }
}

void TfrmRegisterMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, skip the start-up below; only show()
    // calls run it.
    if (event->spontaneous())
        return;
    setWindowTitle(kCaption);
    MessageTimer.start();
    // An idle limit of 0 or less turns off the idle re-login.
    if (JCWaitTime > 0)
        Tim_WaitTime.start();
    else
        Tim_WaitTime.stop();
    writeStatusLabels();
    tmRefresh.start();
    CheckPopedom();
    // The tile area gets its size from the layout before the tiles are laid out.
    if (layout())
        layout()->activate();
    if (centralWidget()->layout())
        centralWidget()->layout()->activate();
    if (m_board->layout())
        m_board->layout()->activate();
    // Tiles and area buttons are laid out only after the layouts above have been activated.
    m_board->AutoTaticBoxPanel();
    m_board->FillAreaButtons();
    trm_ConsignationReminderMsg.start();
    Tmr_PrintWxPop.stop();
    Tmr_PrintWxConsignation.start();
    Tmr_NetPayRequery.start();
}

bool TfrmRegisterMain::ConfirmExit()
{
    // Returns true only when ShowMsg returns mrYes.
    return ShowMsg(QStringLiteral("您确定要退出寄存管理系统吗？"), 2) == mrYes;
}

void TfrmRegisterMain::closeEvent(QCloseEvent *event)
{
    if (!ConfirmExit()) {
        event->ignore();
        return;
    }
    // Every timer stops before the window closes, so no poll or print tick runs while the program
    // shuts down.
    for (QTimer *t : {&FlashTimer, &MessageTimer, &tmRefresh, &trm_ConsignationReminderMsg, &Tmr_PrintWxConsignation,
                      &Tmr_PrintWxPop, &Tim_WaitTime, &Tmr_CloseFrom, &Tmr_NetPayRequery})
        t->stop();
    if (m_services.closeLoginBackground)
        m_services.closeLoginBackground();
    event->accept();
}

void TfrmRegisterMain::keyPressEvent(QKeyEvent *event)
{
    // Every key that reaches the main window itself beeps, and then the normal handling runs.
    QApplication::beep();
    QMainWindow::keyPressEvent(event);
}

void TfrmRegisterMain::runAction(QAction *a)
{
    const MainAction *m = RegisterMainLogic::action(a->objectName());
    const ActionWindow window = m_windows.value(a->objectName());
    // A stale trigger, an unregistered window or a disabled action does nothing, and no reload
    // follows.
    if (!m || !window || !a->isEnabled())
        return;
    {
        // The board refreshes again even when the window ended on a database failure.
        const QScopedValueRollback<bool> paused(MainRefreshEnabled, m->pausesRefresh ? false : MainRefreshEnabled);
        window(*this);
    }
    // Whatever the flag held before, the refresh is on again after any action window.
    MainRefreshEnabled = true;
    // The operator goes on with the box the window was opened on, not the first tile.
    const int state = m_board->cbb_Status->currentIndex() > 0 ? m_board->cbb_Status->currentIndex() : -1;
    switch (m->after) {
    case AfterClose::ReloadCurrent:
        // A status filter at index 2, for example, reloads with state 2 and the selected area;
        // index 0 passes -1.
        m_board->reloadKeepingSelection(state, m_board->SelectedAreaID);
        break;
    case AfterClose::ReloadAll:
        m_board->reloadKeepingSelection(-1, -1);
        break;
    case AfterClose::Nothing:
        break;
    }
}

// A tile double-click opens the cabinet window. A missing window is reported. A denied right does
// nothing without a message. After the window closes, the whole board reloads.
void TfrmRegisterMain::openCabinetFromTile()
{
    QAction *cabinet = action(QStringLiteral("act_Cabinet"));
    const ActionWindow window = m_windows.value(cabinet->objectName());
    if (!window) {
        ShowWindowMissing(cabinet->text());
        return;
    }
    if (!cabinet->isEnabled())
        return;
    window(*this);
    m_board->reloadKeepingSelection(-1, -1);
}

// Stops the message poll and the flash while the chat program starts, then restarts the poll. The
// program is started detached, so it keeps running apart from this window.
void TfrmRegisterMain::startChat()
{
    MessageTimer.stop();
    FlashTimer.stop();
    m_flashOn = false;
    toolButton(6)->setStyleSheet(QString());
    const QString command = RegisterMainLogic::chatCommand();
    if (command.isEmpty()) {
        ShowMsg(QStringLiteral("未设置网内通讯程序，请在配置文件的 [Deposit] 节中设置 ChatCommand。"), 1);
    } else {
        // splitCommand handles quoting, so "chat.exe -u 3" becomes the program "chat.exe" with the
        // arguments "-u" and "3".
        QStringList parts = QProcess::splitCommand(command);
        const QString program = parts.takeFirst();
        QProcess::startDetached(program, parts);
    }
    MessageTimer.start();
}

void TfrmRegisterMain::openHelp()
{
    // An empty path means there is no help file, and a message is shown instead.
    const QString file = RegisterMainLogic::helpFile();
    if (file.isEmpty())
        ShowMsg(QStringLiteral("未找到帮助文件 help.html，请检查程序目录。"), 1);
    else
        OpenWithDesktop(file);
}

void TfrmRegisterMain::messagePoll()
{
    GuardDatabaseQuietly(QStringLiteral("TfrmRegisterMain.MessageTimer"), [this] {
        // Once a message is found, polling stops and the flash begins; only startChat clears the
        // flash and restarts polling.
        if (RegisterMainLogic::hasWaitingMessage(MachineIP)) {
            MessageTimer.stop();
            FlashTimer.start();
        }
    });
}

void TfrmRegisterMain::ConsignationReminderPoll()
{
    // Its window, or a failure's message, would go over a read's progress
    // window: a later tick shows them.
    if (LongReadWaiting())
        return;
    // The timer is stopped during the query and the window handling, so slow ticks cannot pile up;
    // it restarts at the end.
    trm_ConsignationReminderMsg.stop();
    const db::ProcResult r = db::BL_HV_ConsignationReminderMsg(acnRAZCharge(), {0, MachineIP, {}});
    // A failure is only logged; any rows returned are still shown.
    if (r.ErrorCode == -1)
        WriteErrorLog(r.failedStatement, QStringLiteral("TfrmRegisterMain.trm_ConsignationReminderMsg"), r.logText());
    if (!r.rows.isEmpty()) {
        // The window is made once. Its default cabinet is the one selected at that moment, and
        // later polls reuse the same window.
        if (!m_reminder) {
            m_reminder = std::make_unique<TFrm_ConsignationReminderMsg>();
            m_reminder->DefaultCabinetID = m_board->SelectedCabinetID;
            m_reminder->DefaultCabinetName = m_board->SelectedCabinetName;
            m_reminder->refreshBoard = [this] { RefreshFilterBoxExecute(); };
            // This puts it at the main window's lower-right corner, 10 pixels in from the right
            // edge, in screen coordinates.
            m_reminder->move(mapToGlobal(QPoint(width() - m_reminder->width() - 10, height() - m_reminder->height())));
        }
        if (m_reminder->isHidden())
            m_reminder->show();
        else if (QApplication::activeWindow() == this)
            m_reminder->raise();
    }
    trm_ConsignationReminderMsg.start();
}

void TfrmRegisterMain::PrintWxConsignationTick()
{
    // Not while a deposit window is open over the board, nor while a read
    // waits (a preview would go over its progress window).
    if (!MainRefreshEnabled || LongReadWaiting())
        return;
    Tmr_PrintWxConsignation.stop();
    // Every few seconds: a failure only goes to the log, the next tick tries again.
    GuardDatabaseQuietly(QStringLiteral("TfrmRegisterMain.Tmr_PrintWxConsignation"), [] {
        // Registration vouchers print before withdrawal vouchers, both against the same server
        // time.
        const OnlineVoucherQueue queue(acnRAZCharge(), VoucherQueueSettings::current());
        const VoucherPrinter printer{[](const QString &voucher) { return PrintRegisterVoucher(voucher, false); },
                                     [](const QString &voucher, const QString &moment) {
                                         return PrintPopVoucher(voucher, moment, 0);
                                     }};
        // Read from the server: the timer keeps the cheap clock of the
        // status line in step with it all day.
        const QDateTime now = db::serverNow(acnRAZCharge());
        queue.PrintOnlineRegisterVouchers(now, printer);
        queue.PrintOnlinePopVouchers(now, printer);
    });
    Tmr_PrintWxConsignation.start();
}

void TfrmRegisterMain::ReLogin()
{
    MaximizeForm(this);
    // The re-login service sets LoggedIn. If no service is set, the current value of LoggedIn
    // decides.
    if (m_services.relogin)
        m_services.relogin();
    if (LoggedIn) {
        writeStatusLabels();
        CheckPopedom();
    } else {
        // A failed or cancelled login ends the program.
        terminate();
    }
}

void TfrmRegisterMain::waitTimeTick()
{
    // Checked each second; the first idle result stops this check and starts the 200 ms
    // close-and-relogin tick.
    if (m_services.isIdleFor && m_services.isIdleFor(JCWaitTime)) {
        Tim_WaitTime.stop();
        Tmr_CloseFrom.start();
    }
}

void TfrmRegisterMain::closeFromTick()
{
    try {
        // A failing tick is dropped (and logged); the next idle period tries again.
        GuardDatabaseQuietly(QStringLiteral("TfrmRegisterMain.IdleRelogin"), [this] { closeWindowsAndRelogin(); });
    } catch (...) {
    }
}

void TfrmRegisterMain::closeWindowsAndRelogin()
{
    // Reads under way end first, cancelled on the server, their windows
    // showing nothing they would have led to; the next ticks close the
    // windows. The login never opens inside a read's wait.
    if (CancelLongReads())
        return;
    // Other windows are closed one per tick until this one is active.
    if (m_services.closeActiveWindowIfNotClass && m_services.closeActiveWindowIfNotClass(QStringLiteral("TfrmRegisterMain")))
        return;
    // The tick stops before the login opens, so the login is not opened a second time.
    Tmr_CloseFrom.stop();
    QThread::msleep(100);
    // This lets events from the window closes run before the login starts.
    QApplication::processEvents();
    // The idle check is stopped during the login and restarted afterwards, whatever the outcome.
    Tim_WaitTime.stop();
    if (m_services.idleRelogin)
        m_services.idleRelogin();
    hide();
    Tim_WaitTime.start();
    if (LoggedIn)
        show();
    else
        terminate();
}

void TfrmRegisterMain::terminate()
{
    // The default ends only the event loop, with exit code 0.
    if (m_services.terminate)
        m_services.terminate();
    else
        QCoreApplication::exit(0);
}

} // namespace dc::deposit
