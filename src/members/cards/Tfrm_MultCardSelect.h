#pragma once

#include "members/cards/MultCardSelectModel.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace dc::cards {

// "读卡器选择": the operator picks one of the workstation's member-card
// tools, by click, by the tool's hot key or with F4 on the preselected one.
class Tfrm_MultCardSelect : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_MultCardSelect(QWidget *parent = nullptr);

    // The tool of the confirmed row (after Accepted).
    int selectedToolId() const;
    int selectedRow() const;
    QGroupBox *group() const { return RG_CustomerCard; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Btn_OkClick();

    MultCardSelectModel m_model;
    QGroupBox *RG_CustomerCard = nullptr;
    QButtonGroup *m_buttons = nullptr;
    QList<QRadioButton *> m_items;
    QPushButton *Btn_Ok = nullptr;
    QPushButton *Btn_Close = nullptr;
};

} // namespace dc::cards
