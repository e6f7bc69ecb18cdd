#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSqlRecord;
class QTabWidget;

namespace dc {
class TComboBoxCode;
}
namespace dc::drivers::idcard {
class IdCardPort;
}

namespace dc::records {

class MemberRelativesPage;

// What the member form asks of other windows and services.
struct CustomerEditServices {
    // Lets the operator take a picture for the member over `owner`;
    // nullopt when nothing was accepted. Unset: the photo button is off.
    std::function<std::optional<QImage>(QWidget *owner, int memberId, const QString &name)> editPicture;
    // The workstation's identity-card reader. Unset: no "刷身份证".
    std::function<std::unique_ptr<drivers::idcard::IdCardPort>()> openIdCardPort;
};

// "会员信息设置": a member created here for a person with an app account,
// then (after the first save) the member's relatives.
class Tfrm_CustomerEdit : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_CustomerEdit(CustomerEditServices services = {}, QWidget *parent = nullptr);

    // Fills the form from the app account's row of BL_TBL_WXMember and runs
    // the grade choice.
    void fillFromAppMember(const QSqlRecord &appMember);

    int EditMode = 0;
    int MemberID = 0;
    QString QBID;
    int AcceptMoneySign = 0;
    int CardUseLimitValue = 0;
    int CardUseLimitUnit = 0;

    void setPhoto(const QImage &image);
    QImage photo() const { return m_photo; }

    // Runs the grade choice as selecting a grade does.
    void CB_GradeSelect();

    QTabWidget *pages = nullptr;
    QLineEdit *edit_Code = nullptr;
    QLabel *lblShopNo = nullptr;
    QLineEdit *edtShopNo = nullptr;
    QLabel *lblCode = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edt_CardNum = nullptr;
    QPushButton *btnReadCard = nullptr;
    QComboBox *CB_kjlx = nullptr;
    QLineEdit *edit_name = nullptr;
    QComboBox *CB_Sex = nullptr;
    QDateTimeEdit *dtp_date = nullptr;
    QRadioButton *rbSolar = nullptr;
    QRadioButton *rbLunar = nullptr;
    TComboBoxCode *CB_Grade = nullptr;
    QComboBox *CB_Status = nullptr;
    QLineEdit *edit_Carde_Pass = nullptr;
    QLineEdit *edtConfirmPass = nullptr;
    QLineEdit *Edit_phone = nullptr;
    QComboBox *CB_Staff_Type = nullptr;
    QLineEdit *Edit_Staff_typeCode = nullptr;
    QPushButton *btnReadIdCard = nullptr;
    QLineEdit *Edit_CompanyName = nullptr;
    QLineEdit *Edit_Address = nullptr;
    QLineEdit *EdtQQ = nullptr;
    QLineEdit *EdtMSN = nullptr;
    QLineEdit *EdtEmail = nullptr;
    QLineEdit *Edit_CarNum = nullptr;
    QLineEdit *EdtAcceptCardMoney = nullptr;
    QLineEdit *NE_Overdraft = nullptr;
    QLabel *lblOverdraft = nullptr;
    QDateTimeEdit *dtp_CardUseLimitDate = nullptr;
    QComboBox *cb_ReceMultiSMS = nullptr;
    QComboBox *cb_EnableFriendBirthBless = nullptr;
    QPlainTextEdit *mmo_Remark = nullptr;
    QLabel *img_Head = nullptr;
    QLabel *lblNoPicture = nullptr;
    QPushButton *btnLoadPicture = nullptr;
    QPushButton *btnClearPicture = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    MemberRelativesPage *relatives = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBasicPage(QWidget *page);
    QGroupBox *buildMemberGroup(QWidget *page);
    void placeMemberFields(QGroupBox *group);
    QGroupBox *buildPictureGroup(QWidget *page);
    void loadLists();
    void CB_kjlxSelect();
    void saveClick();
    bool writeMember();
    void clearPicture();
    void readIdCard();
    void loadPicture();
    void focusField(int field);
    int cardToolId() const;
    int phoneLockNum() const;

    CustomerEditServices m_services;
    QImage m_photo;
    bool m_shown = false;
    bool m_birthUnknown = false;   // the birth date stands in for an app birthday that did not convert
};

} // namespace dc::records
