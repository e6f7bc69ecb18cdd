/*
 * Small helpers shared by the take-out windows: buttons that Return does not press, text edits
 * that refuse the apostrophe, selection by code in code combos, and preset lookup edits for staff,
 * vouchers and rooms. AreaCabinetPickers ties an area combo to a box combo. open fills the areas,
 * selects the preset box's area and then the box. fillCabinets refills the boxes for the current
 * area through the connection open stores. Both combos' change signals call the window's reload
 * callback, except while m_filling marks a fill done by the code itself.
 */
#include "deposit/takeout/TakeOutWidgets.h"

#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "deposit/takeout/PopQueries.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace dc::deposit {

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // Without auto-default a focused button does not become the dialog's default, so Return
    // reaches the window's own key handling instead of pressing it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *noApostrophe(QLineEdit *edit)
{
    // The pattern accepts any run of characters other than the apostrophe. The validator is
    // parented to the edit, so it is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), edit));
    return edit;
}

void selectCode(TComboBoxCode *picker, const QString &code)
{
    // An empty code selects the first item directly. An unknown code gives -1 from indexOf, which
    // the next line also maps to the first item. With CodeItems {"1","3","7"}, "7" selects index 2
    // and "9" selects index 0.
    const qsizetype i = code.isEmpty() ? 0 : picker->CodeItems.indexOf(code);
    picker->setCurrentIndex(i < 0 ? 0 : int(i));
}

void fillFixed(TComboBoxCode *combo, const QStringList &texts, const QStringList &codes)
{
    // selectCode treats the code at index i as belonging to the item at index i, so texts and
    // codes are passed as matching lists and replace the old contents together.
    combo->Clear();
    combo->addItems(texts);
    combo->CodeItems = codes;
}

AreaCabinetPickers::AreaCabinetPickers(TComboBoxCode *area, TComboBoxCode *cabinet, std::function<void()> reload)
    : m_area(area), m_cabinet(cabinet), m_reload(std::move(reload))
{
    // A new area first refills the boxes and then reloads once. fillCabinets sets m_filling while
    // it resets the box index, so that change does not trigger a second reload.
    connect(m_area, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        fillCabinets();
        m_reload();
    });
    connect(m_cabinet, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_reload();
    });
}

void AreaCabinetPickers::open(const QSqlDatabase &db, const QString &presetCabinetId)
{
    // The connection is stored because later area changes call fillCabinets, which queries through
    // m_db.
    m_db = db;
    // The flag keeps the area selection below from reloading. fillCabinets sets and clears the
    // flag itself, so it is cleared first and raised again around the box selection.
    m_filling = true;
    m_area->setConnection(db);
    m_area->FillFromSQL(areasInUseSql(), {}, true);
    // The preset id is trimmed and converted, so a blank or non-numeric id is looked up as 0. An
    // invalid result means no area was found, and both pickers stay on their first item.
    const QVariant area = areaOfCabinet(db, presetCabinetId.trimmed().toInt());
    selectCode(m_area, area.isValid() ? area.toString() : QString());
    m_filling = false;
    fillCabinets();
    m_filling = true;
    // The preset box is chosen only when its area was found; otherwise the first box item stays
    // selected.
    selectCode(m_cabinet, area.isValid() ? presetCabinetId.trimmed() : QString());
    m_filling = false;
}

void AreaCabinetPickers::fillCabinets()
{
    m_filling = true;
    // Area index 0 is passed as an empty code, so cabinetsOfAreaSql is asked for boxes without an
    // area filter.
    const db::BoundSql s = cabinetsOfAreaSql(m_area->currentIndex() > 0 ? m_area->GetSelectedCode() : QString());
    m_cabinet->setConnection(m_db);
    m_cabinet->FillFromSQL(s.sql, s.args, true);
    // When the query yields no boxes, a single "全部" item whose code is the same text keeps index 0
    // valid for the selection below.
    if (m_cabinet->count() == 0) {
        m_cabinet->addItem(QStringLiteral("全部"));
        m_cabinet->CodeItems << QStringLiteral("全部");
    }
    m_cabinet->setCurrentIndex(0);
    m_filling = false;
}

namespace {

// Builds one lookup column. A column is visible unless the caller passes false.
TDictionaryExColumn column(const char *field, const QString &caption, int width, bool visible = true)
{
    TDictionaryExColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Caption = caption;
    c.Width = width;
    c.Visible = visible;
    return c;
}

} // namespace

void setupStaffLookup(TDictionaryExEdit *edit, const QSqlDatabase &db, bool salesManagers)
{
    edit->setConnection(db);
    edit->SQL = staffLookupSql(salesManagers);
    edit->Columns = {column("StaffName", QStringLiteral("员工姓名"), 80), column("StaffCode", QStringLiteral("员工编号"), 70),
                     column("StaffSpellCode", QStringLiteral("简拼"), 60)};
    edit->setIndexFieldName(QStringLiteral("StaffSpellCode"));
    edit->ValueFieldName = QStringLiteral("StaffID");
}

void setupVoucherLookup(TDictionaryExEdit *edit, const QSqlDatabase &db)
{
    edit->setConnection(db);
    edit->SQL = voucherLookupSql();
    edit->Columns = {column("ConsignationVoucher", QStringLiteral("寄存单编号"), 100),
                     column("ClientName", QStringLiteral("寄存人"), 80)};
    edit->setIndexFieldName(QStringLiteral("ConsignationVoucher"));
    edit->ValueFieldName = QStringLiteral("ConsignationID");
}

void setupRoomLookup(TDictionaryExEdit *edit, const QSqlDatabase &db, bool allAreas)
{
    edit->setConnection(db);
    edit->SQL = roomLookupSql(allAreas);
    const TDictionaryExColumn name = column("RoomName", QStringLiteral("包房名称"), 80);
    const TDictionaryExColumn spell = column("RoomSpellCode", QStringLiteral("拼音码"), 60);
    // With allAreas the name column leads, otherwise the spell-code column does. Either way the
    // search index is the spell code and the value is RoomID, held in the hidden last column.
    edit->Columns = {allAreas ? name : spell, allAreas ? spell : name, column("AreaName", QStringLiteral("包房区域"), 80),
                     column("RoomPriceName", QStringLiteral("包房类型"), 80),
                     column("RoomID", QStringLiteral("包房编号"), 60, false)};
    edit->setIndexFieldName(QStringLiteral("RoomSpellCode"));
    edit->ValueFieldName = QStringLiteral("RoomID");
}

QString lookupValue(const TDictionaryExEdit *edit)
{
    // Blank text counts as nothing chosen even if SelectedValue still holds an earlier row, so a
    // cleared edit yields an empty id.
    return edit->text().trimmed().isEmpty() ? QString() : edit->SelectedValue.trimmed();
}

void setLookup(TDictionaryExEdit *edit, const QString &text, const QString &value)
{
    edit->setText(text);
    // Text and value are set together so that lookupValue reads a consistent pair; empty strings
    // clear both.
    edit->SelectedValue = value;
}

} // namespace dc::deposit
