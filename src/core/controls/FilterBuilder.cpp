/*
 * Builds the filter dialog over a grid's fields and edits a FilterCombination built from that
 * grid. Picking a field in the list loads its editor by the field's type code (1 a date and time
 * range, 2 a digit value or range, 3 a value matched exactly or by prefix); each editor signal
 * then writes a condition into the combination, and m_loading suppresses those writes while the
 * dialog sets the editors itself. TFrm_Filtrate lists and deletes the gathered conditions, and
 * SelectFilterCombination hands the filter back only when the dialog is accepted.
 */
#include "core/controls/FilterBuilder.h"

#include "core/grid/ColumnFit.h"
#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "database/engine/ServerClock.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace dc {

namespace {

// Tab positions in suiPC_Query: the value page is added first, the range page second.
constexpr int kValueTab = 0;
constexpr int kRangeTab = 1;

// Seconds and milliseconds are dropped, so two pickers showing the same HH:mm compare equal in
// dateChanged.
QDateTime joined(const QDateEdit *date, const QTimeEdit *time)
{
    const QTime t = time->time();
    return QDateTime(date->date(), QTime(t.hour(), t.minute()));
}

} // namespace

// Editors created without a parent are reparented when the pages' layouts take them.
Tfrm_FiltrateCombination::Tfrm_FiltrateCombination(const DataGrid &grid, QWidget *parent)
    : QDialog(parent)
    , LV_HavingField(new QTableWidget(this))
    , Lab_FieldValue(new QLabel(this))
    , suiPC_Query(new QTabWidget(this))
    , edt_FieldValue(new QLineEdit)
    , btn_FieldValue(new QPushButton(QStringLiteral("清除")))
    , suiRG_Query(new QGroupBox(QStringLiteral("查询类型")))
    , exactItem(new QRadioButton(QStringLiteral("精确查询")))
    , prefixItem(new QRadioButton(QStringLiteral("开头部份匹配")))
    , edt_StarBound(new QLineEdit)
    , edt_EndBound(new QLineEdit)
    , btn_StarBound(new QPushButton(QStringLiteral("清除")))
    , btn_EndBound(new QPushButton(QStringLiteral("清除")))
    , DTP_Star(new QDateEdit)
    , DTP_StarTime(new QTimeEdit)
    , DTP_End(new QDateEdit)
    , DTP_EndTime(new QTimeEdit)
    , btn_ensure(new QPushButton(QStringLiteral("确定"), this))
    , btn_filtrate(new QPushButton(QStringLiteral("内容"), this))
    , btn_Close(new QPushButton(QStringLiteral("取消"), this))
    , m_combination(grid)
{
    setWindowTitle(QStringLiteral("过滤查询"));
    setFixedSize(562, 307);

    QWidget *fieldList = buildFieldList();
    suiPC_Query->addTab(buildValuePage(), QStringLiteral("按值"));
    suiPC_Query->addTab(buildRangePage(), QStringLiteral("按范围"));

    auto *caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("字段名称:")));
    caption->addWidget(Lab_FieldValue, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(caption);
    right->addWidget(suiPC_Query, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(fieldList, 1);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ensure);
    buttons->addWidget(btn_filtrate);
    buttons->addWidget(btn_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connectEditors();

    exactItem->setChecked(true);
    // Selecting row 0 after connectEditors fires currentCellChanged, so selectField loads the
    // first field's editor; with no fields nothing is selected and no editor is loaded.
    if (LV_HavingField->rowCount() > 0)
        LV_HavingField->setCurrentCell(0, 0);
}

QWidget *Tfrm_FiltrateCombination::buildFieldList()
{
    LV_HavingField->setColumnCount(1);
    LV_HavingField->setHorizontalHeaderLabels({QStringLiteral("   字段名称")});
    LV_HavingField->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_HavingField->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_HavingField->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row per field in the combination's order, so a row number indexes fields() directly, as
    // currentField relies on.
    LV_HavingField->setRowCount(int(m_combination.fields().size()));
    for (int r = 0; r < m_combination.fields().size(); ++r)
        LV_HavingField->setItem(r, 0, new QTableWidgetItem(m_combination.fields().at(r).caption));
    FitGridColumns(LV_HavingField);
    auto *fieldTabs = new QTabWidget(this);
    fieldTabs->addTab(LV_HavingField, QStringLiteral("所有"));
    return fieldTabs;
}

// "按值": the value, its clear button and the match mode.
QWidget *Tfrm_FiltrateCombination::buildValuePage()
{
    // The value may not contain a single quote; any other text is accepted.
    edt_FieldValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), edt_FieldValue));
    auto *modeLayout = new QVBoxLayout(suiRG_Query);
    modeLayout->addWidget(exactItem);
    modeLayout->addWidget(prefixItem);
    auto *valuePage = new QWidget;
    auto *valueLayout = new QGridLayout(valuePage);
    valueLayout->addWidget(edt_FieldValue, 0, 0);
    valueLayout->addWidget(btn_FieldValue, 0, 1);
    valueLayout->addWidget(suiRG_Query, 1, 0, 1, 2);
    valueLayout->setRowStretch(2, 1);
    return valuePage;
}

// "按范围": number edits or date and time pickers at the same places.
QWidget *Tfrm_FiltrateCombination::buildRangePage()
{
    // Bounds accept only digits, up to 15 of them, so no sign or decimal point can be typed.
    const auto digits = QRegularExpression(QStringLiteral("[0-9]*"));
    for (QLineEdit *e : {edt_StarBound, edt_EndBound}) {
        e->setMaxLength(15);
        e->setValidator(new QRegularExpressionValidator(digits, e));
    }
    DTP_StarTime->setDisplayFormat(QStringLiteral("HH:mm"));
    DTP_EndTime->setDisplayFormat(QStringLiteral("HH:mm"));
    DTP_Star->setCalendarPopup(true);
    DTP_End->setCalendarPopup(true);
    auto *rangePage = new QWidget;
    auto *rangeLayout = new QGridLayout(rangePage);
    rangeLayout->addWidget(new QLabel(QStringLiteral("起始范围")), 0, 0);
    rangeLayout->addWidget(edt_StarBound, 1, 0);
    rangeLayout->addWidget(DTP_Star, 1, 1);
    rangeLayout->addWidget(DTP_StarTime, 1, 2);
    rangeLayout->addWidget(btn_StarBound, 1, 3);
    rangeLayout->addWidget(new QLabel(QStringLiteral("结束范围")), 2, 0);
    rangeLayout->addWidget(edt_EndBound, 3, 0);
    rangeLayout->addWidget(DTP_End, 3, 1);
    rangeLayout->addWidget(DTP_EndTime, 3, 2);
    rangeLayout->addWidget(btn_EndBound, 3, 3);
    rangeLayout->setRowStretch(4, 1);
    return rangePage;
}

void Tfrm_FiltrateCombination::connectEditors()
{
    // Only the new row is taken from currentCellChanged; the other arguments are ignored.
    connect(LV_HavingField, &QTableWidget::currentCellChanged, this, [this](int row) { selectField(row); });
    // The value is stored when editing finishes or a match mode is clicked, not on every
    // keystroke; textChanged only refreshes the clear buttons.
    connect(edt_FieldValue, &QLineEdit::editingFinished, this, &Tfrm_FiltrateCombination::valueChanged);
    connect(exactItem, &QRadioButton::clicked, this, &Tfrm_FiltrateCombination::valueChanged);
    connect(prefixItem, &QRadioButton::clicked, this, &Tfrm_FiltrateCombination::valueChanged);
    connect(edt_StarBound, &QLineEdit::editingFinished, this, &Tfrm_FiltrateCombination::numberRangeChanged);
    connect(edt_EndBound, &QLineEdit::editingFinished, this, &Tfrm_FiltrateCombination::numberRangeChanged);
    for (QLineEdit *e : {edt_FieldValue, edt_StarBound, edt_EndBound})
        connect(e, &QLineEdit::textChanged, this, &Tfrm_FiltrateCombination::updateClearButtons);
    // Each picker reports its side, so dateChanged knows which one to move back when the range is
    // reversed.
    connect(DTP_Star, &QDateEdit::dateTimeChanged, this, [this] { dateChanged(true); });
    connect(DTP_StarTime, &QTimeEdit::dateTimeChanged, this, [this] { dateChanged(true); });
    connect(DTP_End, &QDateEdit::dateTimeChanged, this, [this] { dateChanged(false); });
    connect(DTP_EndTime, &QTimeEdit::dateTimeChanged, this, [this] { dateChanged(false); });
    connect(btn_FieldValue, &QPushButton::clicked, this, [this] {
        edt_FieldValue->clear();
        valueChanged();
    });
    // The start clear button goes through clearStart because for dates it removes the whole
    // condition instead of emptying an edit.
    connect(btn_StarBound, &QPushButton::clicked, this, &Tfrm_FiltrateCombination::clearStart);
    connect(btn_EndBound, &QPushButton::clicked, this, [this] {
        edt_EndBound->clear();
        numberRangeChanged();
    });
    connect(btn_ensure, &QPushButton::clicked, this, &Tfrm_FiltrateCombination::confirm);
    connect(btn_filtrate, &QPushButton::clicked, this, &Tfrm_FiltrateCombination::showConditions);
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

const FilterCombination::Field *Tfrm_FiltrateCombination::currentField() const
{
    // nullptr while no row is selected (m_row below 0) or the row lies past the fields; the
    // handlers test for it.
    return m_row >= 0 && m_row < m_combination.fields().size() ? &m_combination.fields().at(m_row) : nullptr;
}

void Tfrm_FiltrateCombination::selectField(int row)
{
    m_row = row;
    // The test avoids a second currentCellChanged when the call came from the list itself.
    if (LV_HavingField->currentRow() != row)
        LV_HavingField->setCurrentCell(row, 0);
    loadEditor();
}

void Tfrm_FiltrateCombination::resetEditors()
{
    const QDateTime now = db::serverNow();
    edt_FieldValue->clear();
    for (QDateEdit *d : {DTP_Star, DTP_End})
        d->setDate(now.date());
    for (QTimeEdit *t : {DTP_StarTime, DTP_EndTime})
        t->setTime(now.time());
    edt_StarBound->clear();
    edt_EndBound->clear();
    exactItem->setChecked(true);
}

void Tfrm_FiltrateCombination::loadEditor()
{
    const FilterCombination::Field *field = currentField();
    // A field without a caption or with type code 0 leaves the editors as they were.
    if (!field || field->caption.isEmpty() || field->typeCode() == 0)
        return;
    // m_loading stays set to the end, so the dateTimeChanged signals from setting the pickers
    // below write no condition back.
    m_loading = true;
    Lab_FieldValue->setText(field->caption);
    const int code = field->typeCode();
    const bool dates = code == 1;
    // Type 1 shows only the range tab, type 3 only the value tab, type 2 both; type 2 opens on the
    // range tab.
    suiPC_Query->setTabVisible(kValueTab, code != 1);
    suiPC_Query->setTabVisible(kRangeTab, code != 3);
    suiPC_Query->setCurrentIndex(code == 3 ? kValueTab : kRangeTab);
    for (QWidget *w : std::initializer_list<QWidget *>{DTP_Star, DTP_StarTime, DTP_End, DTP_EndTime})
        w->setVisible(dates);
    edt_StarBound->setVisible(!dates);
    edt_EndBound->setVisible(!dates);
    // btn_StarBound stays visible for dates, where it clears the whole condition; btn_EndBound has
    // no date use and is hidden.
    btn_EndBound->setVisible(!dates);
    suiRG_Query->setVisible(code == 3);

    // Editors are reset before any existing condition for the field, looked up by its caption, is
    // loaded into them.
    resetEditors();
    if (const GridCondition *c = m_combination.conditionOf(field->caption)) {
        if (c->mode == GridCondition::Range) {
            suiPC_Query->setCurrentIndex(kRangeTab);
            if (dates) {
                // Date bounds are parsed as "yyyy-MM-dd hh:mm" text and split back into a date
                // picker and a time picker.
                const QDateTime from = QDateTime::fromString(c->lower, QStringLiteral("yyyy-MM-dd hh:mm"));
                const QDateTime to = QDateTime::fromString(c->upper, QStringLiteral("yyyy-MM-dd hh:mm"));
                DTP_Star->setDate(from.date());
                DTP_StarTime->setTime(from.time());
                DTP_End->setDate(to.date());
                DTP_EndTime->setTime(to.time());
            } else {
                edt_StarBound->setText(c->lower.trimmed());
                edt_EndBound->setText(c->upper.trimmed());
            }
        } else {
            // Exact and Prefix conditions both load into the value tab; only Prefix checks
            // prefixItem.
            edt_FieldValue->setText(c->value);
            suiPC_Query->setCurrentIndex(kValueTab);
            (c->mode == GridCondition::Prefix ? prefixItem : exactItem)->setChecked(true);
        }
    }
    // Refreshed here too, because for a date field btn_StarBound must be enabled although its edit
    // is empty.
    updateClearButtons();
    m_loading = false;
}

void Tfrm_FiltrateCombination::updateClearButtons()
{
    const FilterCombination::Field *field = currentField();
    btn_FieldValue->setEnabled(!edt_FieldValue->text().trimmed().isEmpty());
    // For dates the start button is always enabled, since it clears the date condition that no
    // edit text reflects.
    btn_StarBound->setEnabled((field && field->typeCode() == 1) || !edt_StarBound->text().trimmed().isEmpty());
    btn_EndBound->setEnabled(!edt_EndBound->text().trimmed().isEmpty());
}

void Tfrm_FiltrateCombination::valueChanged()
{
    const FilterCombination::Field *field = currentField();
    if (m_loading || !field || field->typeCode() == 0 || field->typeCode() == 1)
        return;
    // Type 2 values are always stored as Exact; only type 3 reads the match mode.
    const bool prefix = field->typeCode() == 3 && prefixItem->isChecked();
    m_combination.setValue(*field, edt_FieldValue->text(), prefix ? GridCondition::Prefix : GridCondition::Exact);
}

void Tfrm_FiltrateCombination::numberRangeChanged()
{
    const FilterCombination::Field *field = currentField();
    // Only type 2 has number bounds; both edits' texts go to setNumberRange together, empty ones
    // included.
    if (m_loading || !field || field->typeCode() != 2)
        return;
    m_combination.setNumberRange(*field, edt_StarBound->text(), edt_EndBound->text());
}

void Tfrm_FiltrateCombination::dateChanged(bool startSide)
{
    const FilterCombination::Field *field = currentField();
    if (m_loading || !field || field->typeCode() != 1)
        return;
    const QDateTime from = joined(DTP_Star, DTP_StarTime);
    const QDateTime to = joined(DTP_End, DTP_EndTime);
    // A reversed range is refused: the moved side is set equal to the other, so a start moved past
    // an end of 10:00 becomes the end's date at 10:00.
    if (from > to) {
        ShowMsg(QStringLiteral("起始时间不可以大于结束时间"), 1);
        // m_loading keeps the corrective setDate and setTime from re-entering dateChanged, and the
        // combination keeps its previous range.
        m_loading = true;
        if (startSide) {
            DTP_Star->setDate(DTP_End->date());
            DTP_StarTime->setTime(DTP_EndTime->time());
            DTP_Star->setFocus();
        } else {
            DTP_End->setDate(DTP_Star->date());
            DTP_EndTime->setTime(DTP_StarTime->time());
            DTP_End->setFocus();
        }
        m_loading = false;
        return;
    }
    m_combination.setDateRange(*field, from, to);
}

void Tfrm_FiltrateCombination::clearStart()
{
    const FilterCombination::Field *field = currentField();
    if (!field)
        return;
    if (field->typeCode() == 1) {
        // For dates the condition is removed by caption and the pickers go back to the current
        // time, with m_loading keeping them from storing a new range.
        m_combination.remove(field->caption);
        m_loading = true;
        resetEditors();
        m_loading = false;
        return;
    }
    // For numbers only the start edit is cleared; the end bound is kept and both are stored again.
    edt_StarBound->clear();
    numberRangeChanged();
}

void Tfrm_FiltrateCombination::showConditions()
{
    // Both the content button and OK refuse an empty combination with a message.
    if (m_combination.conditions().isEmpty()) {
        ShowMsg(QStringLiteral("无过滤内容"), 1);
        return;
    }
    TFrm_Filtrate list(m_combination, this);
    list.exec();
    // Conditions may have been deleted in the list, so the current field's editor is reloaded from
    // the combination.
    loadEditor();
}

void Tfrm_FiltrateCombination::confirm()
{
    if (m_combination.conditions().isEmpty()) {
        ShowMsg(QStringLiteral("无过滤内容"), 1);
        return;
    }
    // Only an accepted dialog lets SelectFilterCombination take the filter.
    accept();
}

TFrm_Filtrate::TFrm_Filtrate(FilterCombination &combination, QWidget *parent)
    : QDialog(parent)
    , Grid_Provision(new QTableWidget(this))
    , btn_ensure(new QPushButton(QStringLiteral("确定"), this))
    , m_combination(combination)
{
    setWindowTitle(QStringLiteral("过滤条件"));
    setFixedSize(554, 224);
    Grid_Provision->setColumnCount(3);
    Grid_Provision->setHorizontalHeaderLabels(
        {QStringLiteral("   字段名称"), QStringLiteral("   查询类型"), QStringLiteral("        值")});
    Grid_Provision->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_Provision->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Provision->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *N1 = new QAction(QStringLiteral("删除"), Grid_Provision);
    Grid_Provision->addAction(N1);
    connect(N1, &QAction::triggered, this, [this] { deleteRow(Grid_Provision->currentRow()); });
    connect(btn_ensure, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Provision, 1);
    layout->addWidget(btn_ensure, 0, Qt::AlignRight);
    fill();
}

void TFrm_Filtrate::fill()
{
    // fill rebuilds every row from the conditions, so it also refreshes the list after a deletion.
    Grid_Provision->setRowCount(int(m_combination.conditions().size()));
    for (int r = 0; r < m_combination.conditions().size(); ++r) {
        const GridCondition &c = m_combination.conditions().at(r);
        Grid_Provision->setItem(r, 0, new QTableWidgetItem(c.caption));
        Grid_Provision->setItem(r, 1, new QTableWidgetItem(c.modeName()));
        Grid_Provision->setItem(r, 2, new QTableWidgetItem(c.valueText()));
    }
    FitGridColumns(Grid_Provision);
}

void TFrm_Filtrate::deleteRow(int row)
{
    // The menu can be used with no current row; row -1 does nothing.
    if (row < 0 || row >= Grid_Provision->rowCount())
        return;
    if (ShowMsg(QStringLiteral("是否删除条件"), 2) != mrYes)
        return;
    // The condition is removed by the caption in column 0, then the list is rebuilt.
    m_combination.remove(Grid_Provision->item(row, 0)->text());
    fill();
}

bool SelectFilterCombination(const DataGrid &grid, GridFilter &filter)
{
    // The dialog is parented to the grid's window so it opens over it; `filter` changes only on
    // acceptance.
    Tfrm_FiltrateCombination builder(grid, grid.window());
    if (builder.exec() != QDialog::Accepted)
        return false;
    filter = builder.combination().filter();
    return true;
}

} // namespace dc
