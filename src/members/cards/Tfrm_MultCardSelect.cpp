/*
 * Builds a modal dialog that lists the workstation's member-card tools from MultCardSelectModel,
 * with one radio button per model row. Each button's id in the button group is its row index, so
 * selectedRow maps straight back to m_model.rows(). The constructor loads the model, sizes the
 * group from the model's width and extra height, and checks the remembered tool's row when the
 * model finds one. Confirming by the OK button, F4 or a row's hot key stores that row's toolId as
 * the remembered tool before accepting, so the next dialog opens on it.
 */
#include "members/cards/Tfrm_MultCardSelect.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dc::cards {

Tfrm_MultCardSelect::Tfrm_MultCardSelect(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("读卡器选择"));
    // The model has to be loaded before the loop below creates one radio button per row.
    m_model.load();

    auto *title = new QLabel(QStringLiteral("读卡器选择"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    RG_CustomerCard = new QGroupBox(QStringLiteral("卡具类型"), this);
    auto *items = new QVBoxLayout(RG_CustomerCard);
    m_buttons = new QButtonGroup(this);
    for (int i = 0; i < m_model.rows().size(); ++i) {
        auto *item = new QRadioButton(m_model.rows()[i].text, RG_CustomerCard);
        items->addWidget(item);
        // The id is the row index, so checkedId returns the row, or -1 when nothing is checked.
        m_buttons->addButton(item, i);
        m_items << item;
    }
    const int w = m_model.groupWidth();
    RG_CustomerCard->setFixedWidth(w);
    RG_CustomerCard->setMinimumHeight(60 + m_model.extraHeight());

    Btn_Ok = new QPushButton(QStringLiteral("确定[F4]"), this);
    Btn_Close = new QPushButton(QStringLiteral("取消[Esc]"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Ok);
    buttons->addSpacing(20);
    buttons->addWidget(Btn_Close);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(RG_CustomerCard, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    setFixedWidth(w + 100);

    const int preselected = m_model.rowOfTool(MultCardSelectModel::rememberedTool());
    if (preselected >= 0)
        m_items[preselected]->setChecked(true);

    connect(Btn_Ok, &QPushButton::clicked, this, &Tfrm_MultCardSelect::Btn_OkClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

int Tfrm_MultCardSelect::selectedRow() const
{
    return m_buttons->checkedId();
}

int Tfrm_MultCardSelect::selectedToolId() const
{
    const int row = selectedRow();
    // The tool id is kept as text; -1 means no row is checked, and a non-numeric id becomes 0
    // through toInt.
    return row < 0 ? -1 : m_model.rows()[row].toolId.trimmed().toInt();
}

void Tfrm_MultCardSelect::Btn_OkClick()
{
    // With nothing checked the dialog stays open and nothing is remembered.
    if (selectedRow() < 0)
        return;
    MultCardSelectModel::rememberTool(m_model.rows()[selectedRow()].toolId);
    accept();
}

void Tfrm_MultCardSelect::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        Btn_OkClick();
        return;
    }
    // The Qt key goes through windowsVirtualKey before the model looks it up; a key that matches
    // no row (row -1) falls through to QDialog's own handling.
    const int row = m_model.rowOfHotKey(windowsVirtualKey(event->key()));
    if (row >= 0) {
        m_items[row]->setChecked(true);
        Btn_OkClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace dc::cards
