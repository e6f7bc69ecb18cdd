#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dc::members {

// "添加售卡人": adds a card seller as a staff member with no rights in one
// step. SavedName holds the new seller's name once saved.
class TfrmAddSendMan : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddSendMan(QWidget *parent = nullptr);

    QLineEdit *edit_Staff_Code, *edit_Staff_name, *edt_py;
    QComboBox *CB_Staff_Sex, *CB_Staff_Dept;
    QPushButton *btnBtnOk, *btnBtnCancel;
    QString SavedName;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void InitAddSendMan();
    bool CheckAddSendMan();
    bool SaveAddSendMan();

    QStringList m_deptIds;
};

} // namespace dc::members
