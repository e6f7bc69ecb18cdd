#include "deposit/cabinets/TfrmBatchAddBox.h"

#include "core/MessageBox.h"
#include "database/engine/Sql.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "deposit/cabinets/BaseSetWidgets.h"
#include "deposit/cabinets/BatchAddBoxRules.h"
#include "core/failures/DatabaseFailure.h"
#include "deposit/cabinets/CabinetQueries.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QSpinBox>

namespace dc::deposit {

namespace {

// A spin box that shows its number zero-padded to `digits`.
class PaddedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    // Shows at most `n` digits: the bound becomes the largest n-digit number
    // (a value above it is lowered to it) and the value is shown again.
    void setDigits(int n)
    {
        digits = n;
        setMaximum(BatchAddBoxRules::upperBound(n));
        lineEdit()->setMaxLength(n);
        lineEdit()->setText(textFromValue(value()));
    }

protected:
    int digits = 3;

    QString textFromValue(int value) const override
    {
        return BatchAddBoxRules::boxName(value, digits, {}, true);
    }
};

const QString kNoArea = QStringLiteral("寄存柜所属区域不能为空，请先维护区域字典!");
const QString kRunSource = QStringLiteral("TfrmBatchAddBox.run");
// What the operator reads, on a line of its own, before the words for a
// failure that ended the run.
const QString kBatchFailed = QStringLiteral("批量添加失败！\n");

} // namespace

TfrmBatchAddBox::TfrmBatchAddBox(const QSqlDatabase &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmBatchAddBox"));
    setWindowTitle(QStringLiteral("批量增加"));
    auto *root = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("批量处理信息"), this);
    auto *grid = new QGridLayout(box);

    auto spin = [box](int min, int max, int value) {
        auto *s = new PaddedSpinBox(box);
        s->setRange(min, max);
        s->setValue(value);
        return s;
    };
    SE_Begin = spin(1, 999, 1);
    SE_End = spin(1, 999, 9);
    SE_BitCount = new QSpinBox(box);
    SE_BitCount->setRange(1, 5);
    SE_BitCount->setValue(3);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("从"), box));
    numbers->addWidget(SE_Begin, 1);
    numbers->addWidget(new QLabel(QStringLiteral("至"), box));
    numbers->addWidget(SE_End, 1);
    grid->addWidget(new QLabel(QStringLiteral("寄存柜名称编号:"), box), 0, 0);
    grid->addLayout(numbers, 0, 1);
    auto *digits = new QHBoxLayout;
    digits->addWidget(SE_BitCount);
    digits->addWidget(new QLabel(QStringLiteral("位"), box));
    digits->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("编号位数:"), box), 1, 0);
    grid->addLayout(digits, 1, 1);

    Edit_RoomName = noApostrophe(new QLineEdit(box));
    Edit_RoomName->setMaxLength(8);
    RB_Front = new QRadioButton(QStringLiteral("前缀"), box);
    RB_Back = new QRadioButton(QStringLiteral("后缀"), box);
    RB_Front->setChecked(true);
    auto *affix = new QButtonGroup(this);
    affix->addButton(RB_Front);
    affix->addButton(RB_Back);
    auto *name = new QHBoxLayout;
    name->addWidget(Edit_RoomName, 1);
    name->addWidget(RB_Front);
    name->addWidget(RB_Back);
    grid->addWidget(new QLabel(QStringLiteral("寄存柜名称:"), box), 2, 0);
    grid->addLayout(name, 2, 1);

    cb_Area = new QComboBox(box);
    grid->addWidget(new QLabel(QStringLiteral("所属区域:"), box), 3, 0);
    grid->addWidget(cb_Area, 3, 1);

    auto *duplicates = new QGroupBox(QStringLiteral("寄存柜名称重复处理方式"), box);
    auto *dl = new QHBoxLayout(duplicates);
    RB_BoxSkip = new QRadioButton(QStringLiteral("直接跳过"), duplicates);
    RB_BoxInfo = new QRadioButton(QStringLiteral("弹出提示信息对话窗口"), duplicates);
    RB_BoxSkip->setChecked(true);
    dl->addWidget(RB_BoxSkip);
    dl->addWidget(RB_BoxInfo);
    grid->addWidget(duplicates, 4, 0, 1, 2);
    root->addWidget(box);

    PB_Main = new QProgressBar(this);
    PB_Main->setTextVisible(true);
    PB_Main->hide();
    root->addWidget(PB_Main);

    auto *buttons = new QHBoxLayout;
    btnConfirm = button(QStringLiteral("确定[F4]"), this);
    btnCancel = button(QStringLiteral("退出[Esc]"), this);
    buttons->addStretch();
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    connect(SE_BitCount, &QSpinBox::valueChanged, this, &TfrmBatchAddBox::bitCountChanged);
    connect(btnConfirm, &QPushButton::clicked, this, &TfrmBatchAddBox::btnConfirmClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // F4 confirms wherever the focus is: a shortcut comes before the area
    // list's own F4, which would open the list.
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, [this] {
        if (btnConfirm->isVisible() && btnConfirm->isEnabled())
            btnConfirm->click();
    });
    SE_BitCount->installEventFilter(this);
    resize(420, sizeHint().height());
}

void TfrmBatchAddBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    GuardDatabase(QStringLiteral("TfrmBatchAddBox.show"), [this] { fillEnabledAreas(m_db, cb_Area, AreaIDList); });
    bitCountChanged(SE_BitCount->value());
}

void TfrmBatchAddBox::bitCountChanged(int digits)
{
    for (QSpinBox *s : {SE_Begin, SE_End})
        static_cast<PaddedSpinBox *>(s)->setDigits(digits);
}

bool TfrmBatchAddBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SE_BitCount && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->text() == QLatin1String("-") || key->text() == QLatin1String("."))
            return true;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: focusNextChild(); return true;
        case Qt::Key_Up: focusPreviousChild(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmBatchAddBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmBatchAddBox::btnConfirmClick()
{
    if (m_running)
        return;
    const int begin = SE_Begin->value();
    const int end = SE_End->value();
    if (begin > end) {
        ShowMsg(QStringLiteral("开始编号不能大于结束编号！"), 1);
        SE_Begin->setFocus();
        return;
    }
    // Nothing chosen in a filled list is refused as well: no area is stored at random.
    const int area = cb_Area->currentIndex();
    if (cb_Area->count() == 0 || area < 0 || area >= AreaIDList.size()) {
        ShowMsg(kNoArea, 1);
        cb_Area->setFocus();
        return;
    }
    if (!run(begin, end, AreaIDList[area]))
        return;
    PB_Main->setValue(PB_Main->maximum());
    ShowMsg(QStringLiteral("批量添加成功！"), 1);
    accept();
}

bool TfrmBatchAddBox::run(int begin, int end, int areaId)
{
    m_running = true;
    btnConfirm->setEnabled(false);
    const auto idle = qScopeGuard([this] {
        m_running = false;
        btnConfirm->setEnabled(true);
    });
    PB_Main->setRange(0, end - begin + 1);
    PB_Main->setValue(0);
    PB_Main->show();
    bool added = false;
    if (!GuardDatabase(kRunSource, [&] { added = addBoxes(begin, end, areaId); }, kBatchFailed))
        PB_Main->hide();
    return added;
}

bool TfrmBatchAddBox::addBoxes(int begin, int end, int areaId)
{
    const int count = end - begin + 1;
    const int step = BatchAddBoxRules::progressStep(count, PB_Main->width());
    const int digits = SE_BitCount->value();
    const QString text = Edit_RoomName->text();
    const bool prefix = RB_Front->isChecked();
    const QSet<QString> existing = cabinetNames(m_db);
    // New names wait here and go in together; a transaction never waits for
    // the operator's answer.
    QStringList waiting;
    const auto addWaiting = [&] {
        if (waiting.isEmpty())
            return true;
        const db::ProcResult r = db::AddCabinets(m_db, waiting, areaId);
        waiting.clear();
        if (r.ok())
            return true;
        // A failure of the database ends the run as any other failure does;
        // a refusal keeps the bar where the run stopped.
        if (isDatabaseFailure(r))
            throw r.asFailure();
        showRefusal(r, kRunSource);
        return false;
    };
    int shownPercent = -1;
    for (int n = begin; n <= end; ++n) {
        const int done = n - begin + 1;
        if (done % step == 0 || done == count) {
            PB_Main->setValue(done);
            // The bar repaints itself when its percentage changes; the window
            // system's events go through at that pace, not at every step (the
            // operator's clicks wait for the end of the run).
            if (const int percent = int(qint64(done) * 100 / count); percent != shownPercent) {
                shownPercent = percent;
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        const QString name = BatchAddBoxRules::boxName(n, digits, text, prefix);
        if (!existing.contains(name)) {
            waiting << name;
            if (waiting.size() == db::kCabinetsPerRun && !addWaiting())
                return false;
            continue;
        }
        if (RB_BoxSkip->isChecked())
            continue;
        // The boxes before the question exist when it is asked, and remain
        // when the operator stops.
        if (!addWaiting())
            return false;
        const QString question = QStringLiteral("当前批量增加的寄存柜名称: [") + name
                               + QStringLiteral("]已存在！是否直接跳过？");
        if (ShowMsg(question, 2) == mrYes)
            continue;
        ShowMsg(QStringLiteral("用户取消批量增加操作！"), 1);
        PB_Main->hide();
        return false;
    }
    return addWaiting();
}

} // namespace dc::deposit
