#pragma once

#include "members/records/MemberRecordQueries.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace dc::records {

// "亲友信息": the relatives of a saved member, used for birthday wishes on
// the member's behalf. Browse state lists them; edit state changes one.
class MemberRelativesPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberRelativesPage(QWidget *parent = nullptr);

    // Loads the member's relatives and returns to browse state, standing on
    // the row `standOn` (a MemberFriendsInfoID) when it is listed.
    void enter(int memberId, int standOn = 0);
    bool editing() const { return m_editing; }
    int rowCount() const;
    int currentRelativeId() const;
    // The page's keys; true when consumed.
    bool handleKey(int key);

    QTableWidget *grid = nullptr;
    QGroupBox *editors = nullptr;
    QLineEdit *edtName = nullptr;
    QComboBox *cbSex = nullptr;
    QDateEdit *dtpBirthday = nullptr;
    QRadioButton *rbSolar = nullptr;
    QRadioButton *rbLunar = nullptr;
    QLineEdit *edtPhone = nullptr;
    QComboBox *cbRelation = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnChange = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnExit = nullptr;

Q_SIGNALS:
    // "退出": the whole member form ends as completed.
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Relative = MemberRelative;
    QGroupBox *buildListGroup();
    QGroupBox *buildEditorGroup();
    QVBoxLayout *buildButtons();
    void load(int standOn);
    void setEditing(bool editing);
    void showCurrentRow();
    void addClick();
    void changeClick();
    void deleteClick();
    void saveClick();
    void cancelClick();
    bool write(int op);

    int m_memberId = 0;
    int m_op = 0;     // 0 add, 1 change, 2 delete
    bool m_editing = false;
    bool m_listOpen = false;
    QList<Relative> m_rows;
};

} // namespace dc::records
