#pragma once

#include "deposit/registration/RegisterRegisterLogic.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dc {
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "添加": one deposit line — quantity, cabinet, end date, whole or part
// bottle, detail type and remark — with a number pad for touch screens.
// The caller fills the goods name, cabinet and end date before showing it
// and takes the line (or, in take-out mode, the quantity) after a result of
// 1 (mrOk); every other result is a cancel. With PopMode set before showing ("支取"), only the quantity is
// asked. The dialog writes nothing to the database.
class Tfrm_UnitRegisterSelect : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_UnitRegisterSelect(QWidget *parent = nullptr);

    // Take-out mode; decides the layout when the dialog shows.
    bool PopMode = false;

    QLineEdit *nedt_insum;
    QLineEdit *Edit_MaterName;
    TDictionaryExEdit *ConsignCabinetName;
    QDateEdit *dtp_Material;
    QRadioButton *RB_Whole;      // "整瓶", index 0 of RG_IsInt
    QRadioButton *RB_Part;       // "非整瓶", index 1
    QButtonGroup *RG_IsInt;
    TComboBoxCode *Cbc_DetailType;
    QLineEdit *Edit_DetailRemark;

    QPushButton *Btn_Number[10];
    QPushButton *Btn_Back;       // "退格"
    QPushButton *Btn_OK;         // "确认"
    QPushButton *Btn_Close;      // "关闭"

    // The caller's way to put a cabinet in the field (text and key together).
    void setCabinet(const QString &name, const QString &cabinetId);
    // Take-out callers: empty, disabled and silver.
    void disableCabinet();
    // The quantity as a whole number, 0 when it is not one (take-out callers).
    int quantity() const;
    // The line as entered: quantity, cabinet, end date, detail type and
    // remark (the goods are the caller's). None while the quantity is not a
    // whole number above zero, so such a text never becomes a line.
    std::optional<RegisterLine> line() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadDetailTypes();
    void enterPressed();
    void confirm();
    void checkCabinetLeft();
    void checkEndDateLeft();
    void applyPopLayout();

    QGroupBox *m_group;
    QFormLayout *m_form;
};

// The dialog in take-out mode for one goods item: true with the whole
// quantity confirmed (above 0).
bool askTakeOutQuantity(QWidget *parent, const QString &goodsName, int &quantity);

} // namespace dc::deposit
