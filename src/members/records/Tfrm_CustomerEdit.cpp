/*
 * Builds the member form: a basic page of member fields and a picture, plus a relatives page that
 * appears only after a save. saveClick gathers the fields into MemberFormValues and runs
 * checkMemberSave, then writeMember sends them through BL_HV_Customer. If the operator chooses to
 * go on, EditMode becomes 1 and the relatives tab opens for the new MemberID. fillFromAppMember
 * and readIdCard fill in fields from an app record or an identity card. EditMode, MemberID and
 * QBID are state shared by saving, clearing the picture and the relatives page.
 */
#include "members/records/Tfrm_CustomerEdit.h"

#include "core/settings/CodeLibrary.h"
#include "core/failures/DatabaseFailure.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/WindowFit.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/CardToolList.h"
#include "core/services/PaymentService.h"
#include "database/engine/Fixed2.h"
#include "database/engine/ServerClock.h"
#include "database/members/records/Members.h"
#include "members/records/MemberRecordQueries.h"
#include "members/records/MemberRelativesPage.h"
#include "members/records/MemberRules.h"
#include "members/records/TFrm_ReadSFZ.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace dc::records {

namespace {

const QString kDateFormat = QStringLiteral("yyyy年MM月dd日");

// Keys a mail or messenger address may hold (besides letters and digits).
const QString kAddressSigns = QStringLiteral("!#$&*+-./=?@\\^_{}~|`");

// ASCII digits always pass. The QQ field takes nothing else; the other fields also take ASCII
// letters and kAddressSigns. For example, '@' passes in the e-mail field and is refused in the QQ
// field.
bool acceptedKey(const QLineEdit *edit, QChar c, const QLineEdit *qq)
{
    // The check below 128 keeps out full-width and other non-ASCII digits that isDigit accepts.
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if (edit == qq)
        return false;
    return (c.unicode() < 128 && c.isLetter()) || kAddressSigns.contains(c);
}

// The form's settings are read quietly: a failure is logged and the form
// opens with the setting's default.
int parameterInt(const QString &name)
{
    int value = 0;
    // value stays 0 when the read fails.
    GuardDatabaseQuietly(QStringLiteral("Tfrm_CustomerEdit.") + name, [&] { value = systemParameterInt(name); });
    return value;
}

QDateTime todayStart()
{
    // Midnight of the server's date; the birth and validity checks compare against it.
    return QDateTime(db::serverNow().date(), QTime(0, 0));
}

} // namespace

Tfrm_CustomerEdit::Tfrm_CustomerEdit(CustomerEditServices services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("会员信息设置"));
    pages = new QTabWidget(this);
    auto *basic = new QWidget(pages);
    buildBasicPage(basic);
    pages->addTab(basic, QStringLiteral("基本信息[ALT+1]"));
    relatives = new MemberRelativesPage(pages);
    pages->addTab(relatives, QStringLiteral("亲友信息[ALT+2]"));
    // The relatives tab stays hidden until writeMember shows it.
    pages->setTabVisible(1, false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    // The relatives are reloaded for the current MemberID each time their tab is entered.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            relatives->enter(MemberID);
    });
    // Exit on the relatives page accepts the whole form.
    connect(relatives, &MemberRelativesPage::exitRequested, this, &QDialog::accept);

    // Shop number and member code share 13 characters, which replaces the 7 set at construction.
    // For example, ShopNo "001" leaves 10; a shop number of 13 or more characters leaves 0.
    const int maxRemainder = std::max(0, 13 - int(ShopNo.size()));
    // MultipleShopMode "0" shows the shop number and code pair; any other value shows the single
    // edit_Code.
    const bool shopCodes = MultipleShopMode == QLatin1String("0");
    for (QWidget *w : std::initializer_list<QWidget *>{lblShopNo, edtShopNo, lblCode, edtCode})
        w->setVisible(shopCodes);
    edit_Code->setVisible(!shopCodes);
    edtCode->setMaxLength(maxRemainder);
    edtShopNo->setText(ShopNo);

    loadLists();
    CardUseLimitValue = parameterInt(QStringLiteral("MemberCardUseLimitValue"));
    CardUseLimitUnit = parameterInt(QStringLiteral("MemberCardUseLimitUnit"));
    // A negative setting counts as 0, which makes the default validity the current moment itself.
    CardUseLimitValue = std::max(CardUseLimitValue, 0);
    // The initial password goes into both boxes, so the confirmation matches unless the operator
    // changes one.
    const QString initial = DecryptCode(MemberInitPsw);
    edit_Carde_Pass->setText(initial);
    edtConfirmPass->setText(initial);
    dtp_date->setDateTime(todayStart());
    // Any date set after an app birthday that did not convert is a real one.
    connect(dtp_date, &QDateTimeEdit::dateTimeChanged, this, [this] { m_birthUnknown = false; });
    rbSolar->setChecked(true);
    // For example, value 2 with unit 1 proposes two months from the server's current time.
    dtp_CardUseLimitDate->setDateTime(defaultValidity(db::serverNow(), CardUseLimitValue, CardUseLimitUnit));
    setPhoto({});
    MaximizeForm(this);
}

void Tfrm_CustomerEdit::buildBasicPage(QWidget *page)
{
    QGroupBox *group = buildMemberGroup(page);
    QGroupBox *pictureGroup = buildPictureGroup(page);
    btnSave = new QPushButton(QStringLiteral("保存[F4]"), page);
    btnCancel = new QPushButton(QStringLiteral("取消[Esc]"), page);
    for (QPushButton *b : {btnSave, btnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto *top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addWidget(pictureGroup);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // activated fires only on the operator's choice, not on setCurrentIndex; fillFromAppMember
    // calls CB_GradeSelect itself.
    connect(CB_Grade, &QComboBox::activated, this, &Tfrm_CustomerEdit::CB_GradeSelect);
    connect(CB_kjlx, &QComboBox::activated, this, &Tfrm_CustomerEdit::CB_kjlxSelect);
    connect(btnSave, &QPushButton::clicked, this, &Tfrm_CustomerEdit::saveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLoadPicture, &QPushButton::clicked, this, &Tfrm_CustomerEdit::loadPicture);
    connect(btnClearPicture, &QPushButton::clicked, this, &Tfrm_CustomerEdit::clearPicture);
    connect(btnReadIdCard, &QPushButton::clicked, this, &Tfrm_CustomerEdit::readIdCard);
}

QGroupBox *Tfrm_CustomerEdit::buildMemberGroup(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("会员基本信息"), page);
    auto line = [group](int maxLength) {
        auto *e = new QLineEdit(group);
        e->setMaxLength(maxLength);
        return e;
    };
    auto dateEdit = [group] {
        auto *d = new QDateTimeEdit(group);
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
        return d;
    };
    edit_Code = line(8);
    edit_Code->setEnabled(false);
    edtShopNo = line(10);
    edtShopNo->setReadOnly(true);
    edtShopNo->setEnabled(false);
    edtCode = line(7);
    edtCode->setEnabled(false);
    edt_CardNum = line(20);
    // The card number takes ASCII letters and digits only.
    edt_CardNum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), edt_CardNum));
    // The card number comes from the card sale that opens the form: every
    // opener keeps the form's own card-read button hidden.
    btnReadCard = new QPushButton(QStringLiteral("刷卡[F6]"), group);
    btnReadCard->setAutoDefault(false);
    btnReadCard->hide();
    CB_kjlx = new QComboBox(group);
    edit_name = line(20);
    CB_Sex = new QComboBox(group);
    CB_Sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    dtp_date = dateEdit();
    rbSolar = new QRadioButton(QStringLiteral("公历"), group);
    rbLunar = new QRadioButton(QStringLiteral("农历"), group);
    auto *calendarKind = new QButtonGroup(group);
    calendarKind->addButton(rbSolar);
    calendarKind->addButton(rbLunar);
    CB_Grade = new TComboBoxCode(group);
    CB_Status = new QComboBox(group);
    CB_Status->addItem(QStringLiteral("启用"), 0);
    CB_Status->addItem(QStringLiteral("停用"), 1);
    CB_Status->addItem(QStringLiteral("挂失"), 3);
    edit_Carde_Pass = line(20);
    edit_Carde_Pass->setEchoMode(QLineEdit::Password);
    edtConfirmPass = line(20);
    edtConfirmPass->setEchoMode(QLineEdit::Password);
    Edit_phone = line(20);
    CB_Staff_Type = new QComboBox(group);
    Edit_Staff_typeCode = line(20);
    btnReadIdCard = new QPushButton(QStringLiteral("刷身份证"), group);
    btnReadIdCard->setAutoDefault(false);
    btnReadIdCard->hide();
    Edit_CompanyName = line(100);
    Edit_Address = line(100);
    // The columns hold 60, 60 and 80 characters: nothing is cut on saving.
    EdtQQ = line(60);
    EdtMSN = line(60);
    EdtEmail = line(80);
    // eventFilter refuses keys in these fields according to acceptedKey.
    for (QLineEdit *e : {EdtQQ, EdtMSN, EdtEmail})
        e->installEventFilter(this);
    Edit_CarNum = line(20);
    EdtAcceptCardMoney = line(12);
    EdtAcceptCardMoney->setEnabled(false);
    EdtAcceptCardMoney->setText(QStringLiteral("0"));
    NE_Overdraft = line(10);
    // Overdraft from 0 to 99999999 with up to 2 decimals.
    NE_Overdraft->setValidator(new QDoubleValidator(0, 99999999, 2, NE_Overdraft));
    NE_Overdraft->setText(QStringLiteral("0"));
    dtp_CardUseLimitDate = dateEdit();
    cb_ReceMultiSMS = new QComboBox(group);
    cb_ReceMultiSMS->addItems({QStringLiteral("是"), QStringLiteral("否")});
    cb_EnableFriendBirthBless = new QComboBox(group);
    cb_EnableFriendBirthBless->addItems({QStringLiteral("是"), QStringLiteral("否")});
    // Birthday wishes default to 否 (index 1); the index itself is what gets saved.
    cb_EnableFriendBirthBless->setCurrentIndex(1);
    mmo_Remark = new QPlainTextEdit(group);
    mmo_Remark->setFixedHeight(60);
    connect(mmo_Remark, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = mmo_Remark->toPlainText();
        // The remark is cut at 40 characters with a beep. Signals are blocked so that setPlainText
        // does not re-enter this handler.
        if (t.size() > 40) {
            QSignalBlocker block(mmo_Remark);
            mmo_Remark->setPlainText(t.left(40));
            mmo_Remark->moveCursor(QTextCursor::End);
            QApplication::beep();
        }
    });
    placeMemberFields(group);
    return group;
}

// The member's fields in two columns of label and field.
void Tfrm_CustomerEdit::placeMemberFields(QGroupBox *group)
{
    auto *grid = new QGridLayout(group);
    int row = 0;
    // The label goes in column col*2 and the field in col*2+1, so each row holds two pairs across
    // columns 0 to 3.
    auto pair = [&](int r, int col, const QString &label, QWidget *w, QLabel **labelOut = nullptr) {
        auto *l = new QLabel(label, group);
        grid->addWidget(l, r, col * 2);
        grid->addWidget(w, r, col * 2 + 1);
        if (labelOut)
            *labelOut = l;
        return l;
    };
    auto *codeRow = new QWidget(group);
    auto *codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    lblShopNo = new QLabel(QStringLiteral("分店号"), codeRow);
    lblCode = new QLabel(QStringLiteral("会员编码"), codeRow);
    codeLayout->addWidget(edit_Code);
    codeLayout->addWidget(lblShopNo);
    codeLayout->addWidget(edtShopNo);
    codeLayout->addWidget(lblCode);
    codeLayout->addWidget(edtCode);
    auto *cardRow = new QWidget(group);
    auto *cardLayout = new QHBoxLayout(cardRow);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(edt_CardNum, 1);
    cardLayout->addWidget(btnReadCard);
    pair(row, 0, QStringLiteral("会员编号:"), codeRow);
    pair(row++, 1, QStringLiteral("会员卡号:"), cardRow);
    pair(row, 0, QStringLiteral("卡具类型:"), CB_kjlx);
    pair(row++, 1, QStringLiteral("会员姓名:"), edit_name);
    auto *birthRow = new QWidget(group);
    auto *birthLayout = new QHBoxLayout(birthRow);
    birthLayout->setContentsMargins(0, 0, 0, 0);
    birthLayout->addWidget(dtp_date, 1);
    birthLayout->addWidget(rbSolar);
    birthLayout->addWidget(rbLunar);
    pair(row, 0, QStringLiteral("性    别:"), CB_Sex);
    pair(row++, 1, QStringLiteral("出生日期:"), birthRow);
    pair(row, 0, QStringLiteral("会员等级:"), CB_Grade);
    pair(row++, 1, QStringLiteral("卡 状 态:"), CB_Status);
    pair(row, 0, QStringLiteral("卡 密 码:"), edit_Carde_Pass);
    pair(row++, 1, QStringLiteral("确认密码:"), edtConfirmPass);
    auto *paperRow = new QWidget(group);
    auto *paperLayout = new QHBoxLayout(paperRow);
    paperLayout->setContentsMargins(0, 0, 0, 0);
    paperLayout->addWidget(Edit_Staff_typeCode, 1);
    paperLayout->addWidget(btnReadIdCard);
    pair(row, 0, QStringLiteral("联系电话:"), Edit_phone);
    pair(row++, 1, QStringLiteral("证件类型:"), CB_Staff_Type);
    pair(row, 0, QStringLiteral("证 件 号:"), paperRow);
    pair(row++, 1, QStringLiteral("工作单位:"), Edit_CompanyName);
    pair(row, 0, QStringLiteral("联系地址:"), Edit_Address);
    pair(row++, 1, QStringLiteral("QQ 号 码:"), EdtQQ);
    pair(row, 0, QStringLiteral("MSN 号码:"), EdtMSN);
    pair(row++, 1, QStringLiteral("  E-mail:"), EdtEmail);
    pair(row, 0, QStringLiteral("车牌号码:"), Edit_CarNum);
    pair(row++, 1, QStringLiteral("制卡费用:"), EdtAcceptCardMoney);
    // The overdraft label is kept so that showEvent can enable or disable it along with the field.
    pair(row, 0, QStringLiteral("可透支额:"), NE_Overdraft, &lblOverdraft);
    pair(row++, 1, QStringLiteral("有效期限:"), dtp_CardUseLimitDate);
    pair(row, 0, QStringLiteral("接收群发短信:"), cb_ReceMultiSMS);
    pair(row++, 1, QStringLiteral("代发亲友生日祝福:"), cb_EnableFriendBirthBless);
    grid->addWidget(new QLabel(QStringLiteral("备注:"), group), row, 0, Qt::AlignTop);
    // The remark spans columns 1 to 3.
    grid->addWidget(mmo_Remark, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QGroupBox *Tfrm_CustomerEdit::buildPictureGroup(QWidget *page)
{
    auto *pictureGroup = new QGroupBox(QStringLiteral("会员图片"), page);
    img_Head = new QLabel(pictureGroup);
    img_Head->setFixedSize(148, 126);
    img_Head->setScaledContents(true);
    img_Head->setFrameShape(QFrame::Box);
    lblNoPicture = new QLabel(QStringLiteral("无图片"), img_Head);
    lblNoPicture->setGeometry(0, 0, 148, 126);
    lblNoPicture->setAlignment(Qt::AlignCenter);
    btnLoadPicture = new QPushButton(QStringLiteral("加载会员图片"), pictureGroup);
    btnClearPicture = new QPushButton(QStringLiteral("清除图片"), pictureGroup);
    // Loading a picture needs the editPicture service.
    btnLoadPicture->setEnabled(bool(m_services.editPicture));
    auto *pictureLayout = new QVBoxLayout(pictureGroup);
    pictureLayout->addWidget(img_Head, 0, Qt::AlignHCenter);
    pictureLayout->addWidget(new QLabel(QStringLiteral("规格:148*126"), pictureGroup), 0, Qt::AlignHCenter);
    pictureLayout->addWidget(btnLoadPicture);
    pictureLayout->addWidget(btnClearPicture);
    pictureLayout->addStretch();
    for (QPushButton *b : {btnLoadPicture, btnClearPicture})
        b->setAutoDefault(false);
    return pictureGroup;
}

void Tfrm_CustomerEdit::loadLists()
{
    // Logged only: the form opens with the lists that could be read.
    GuardDatabaseQuietly(QStringLiteral("Tfrm_CustomerEdit.loadLists"), [this] {
        CB_Staff_Type->addItems(paperTypes());
        CB_Grade->FillFromSQL(activeGradesSql());
        FillCardToolList(CB_kjlx);
    });
    // Paper type defaults to 身份证 when that entry is listed, and stays blank otherwise.
    CB_Staff_Type->setCurrentIndex(CB_Staff_Type->findText(QStringLiteral("身份证")));
    CB_Grade->setCurrentIndex(-1);
    CB_kjlx->setCurrentIndex(-1);
}

void Tfrm_CustomerEdit::fillFromAppMember(const QSqlRecord &m)
{
    // An app member always makes a new member.
    EditMode = 0;
    edit_name->setText(m.value(QStringLiteral("membername")).toString());
    CB_Sex->setCurrentIndex(CB_Sex->findText(m.value(QStringLiteral("Sex")).toString()));
    Edit_phone->setText(m.value(QStringLiteral("mobile")).toString());
    const QString paperType = m.value(QStringLiteral("PaperType")).toString();
    // An unlisted paper type from the app is added so that it can be selected; an empty one leaves
    // no selection.
    if (CB_Staff_Type->findText(paperType) < 0 && !paperType.isEmpty())
        CB_Staff_Type->addItem(paperType);
    CB_Staff_Type->setCurrentIndex(CB_Staff_Type->findText(paperType));
    Edit_Staff_typeCode->setText(m.value(QStringLiteral("PaperNumber")).toString());
    // The grade is matched by its code in CodeItems; an unknown code selects none.
    CB_Grade->setCurrentIndex(int(CB_Grade->CodeItems.indexOf(m.value(QStringLiteral("GradeID")).toString())));
    Edit_Address->setText(m.value(QStringLiteral("Address")).toString());
    const QString birthday = m.value(QStringLiteral("birthday")).toString().trimmed();
    // Parsed as an ISO date and time first, and as an ISO date only when that fails.
    QDateTime birth = QDateTime::fromString(birthday, Qt::ISODate);
    if (!birth.isValid())
        birth = QDate::fromString(birthday, Qt::ISODate).startOfDay();
    // A birthday the app did not give as a date: the current moment stands
    // in, and the birth-date check refuses it until the operator picks the
    // real day.
    dtp_date->setDateTime(birth.isValid() ? birth : db::serverNow());
    // Set after setDateTime, because the dateTimeChanged connection clears the flag.
    m_birthUnknown = !birth.isValid();
    // The e-mail is cut to the field's 80 characters.
    EdtEmail->setText(m.value(QStringLiteral("Email")).toString().left(EdtEmail->maxLength()));
    QBID = m.value(QStringLiteral("QBID")).toString();
    // Called directly so that the fee and card tool follow the app's grade.
    CB_GradeSelect();
}

void Tfrm_CustomerEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs once, and only for a new member.
    if (m_shown || EditMode != 0)
        return;
    m_shown = true;
    // The layout asks for its final width only once the form is on the
    // screen in its style: the form takes the screen again then, so that
    // it never keeps a width beyond the screen from before.
    QTimer::singleShot(0, this, [this] { MaximizeForm(this); });
    pages->setTabVisible(1, false);
    pages->setCurrentIndex(0);
    edit_name->setFocus();
    const int lock = phoneLockNum();
    // 0 keeps the length of 20; a negative value lifts the limit to 32767; a positive value
    // becomes the limit.
    if (lock != 0)
        Edit_phone->setMaxLength(lock < 0 ? 32767 : lock);
    // Overdraft can be edited only when MemberAccountOverdraft is 0.
    NE_Overdraft->setEnabled(MemberAccountOverdraft == 0);
    lblOverdraft->setEnabled(MemberAccountOverdraft == 0);
    // Logged only: without the setting the reader's button stays hidden.
    if (m_services.openIdCardPort)
        GuardDatabaseQuietly(QStringLiteral("Tfrm_CustomerEdit.idCardReader"),
                             [this] { btnReadIdCard->setVisible(hasIdCardReader(MachineIP)); });
    services::payments().DeleteTempAlipayInfo(MachineIP, services::kAllNetPayPlatforms, services::kNetPayCardSale);
}

int Tfrm_CustomerEdit::phoneLockNum() const
{
    return parameterInt(QStringLiteral("MemberPhoneLockNum"));
}

int Tfrm_CustomerEdit::cardToolId() const
{
    // With no selection this gives -1, which checkMemberSave refuses as no card tool.
    return CB_kjlx->currentIndex() < 0 ? -1 : CB_kjlx->currentData().toInt();
}

void Tfrm_CustomerEdit::CB_GradeSelect()
{
    const QString grade = CB_Grade->GetSelectedCode();
    // With no grade, the fee is 0.
    if (grade.isEmpty()) {
        EdtAcceptCardMoney->setText(QStringLiteral("0"));
        return;
    }
    // Logged only: the fee and the card tool stay as they are.
    GuardDatabaseQuietly(QStringLiteral("Tfrm_CustomerEdit.CB_GradeSelect"), [&] {
        const GradeCardTerms terms = gradeCardTerms(grade.toInt());
        // A negative fee shows as 0.00; the card tool follows the grade's terms.
        EdtAcceptCardMoney->setText(QString::number(std::max(terms.fee, 0.0), 'f', 2));
        CB_kjlx->setCurrentIndex(CB_kjlx->findData(terms.cardTool));
    });
    // Checks the card number against the new tool's limit. For example, tool 17 allows 10
    // characters, so a 12-character number is warned about and focused.
    CB_kjlxSelect();
}

void Tfrm_CustomerEdit::CB_kjlxSelect()
{
    if (const auto tooLong = cardNumberTooLong(cardToolId(), edt_CardNum->text())) {
        ShowMsg(*tooLong);
        focusField(int(MemberField::CardNum));
    }
}

void Tfrm_CustomerEdit::focusField(int field)
{
    QWidget *w = nullptr;
    switch (MemberField(field)) {
    // Which code field gets focus depends on the shop mode, as in saveClick.
    case MemberField::Code: w = MultipleShopMode == QLatin1String("0") ? edtCode : edit_Code; break;
    case MemberField::CardNum: w = edt_CardNum; break;
    case MemberField::Name: w = edit_name; break;
    case MemberField::Status: w = CB_Status; break;
    case MemberField::Confirmation: w = edtConfirmPass; break;
    case MemberField::Birth: w = dtp_date; break;
    case MemberField::Calendar: w = rbSolar; break;
    case MemberField::Grade: w = CB_Grade; break;
    case MemberField::Phone: w = Edit_phone; break;
    case MemberField::CardTool: w = CB_kjlx; break;
    case MemberField::Validity: w = dtp_CardUseLimitDate; break;
    case MemberField::Sms: w = cb_ReceMultiSMS; break;
    case MemberField::Wishes: w = cb_EnableFriendBirthBless; break;
    case MemberField::None: break;
    }
    // Only a field that is enabled and visible takes focus.
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

void Tfrm_CustomerEdit::saveClick()
{
    MemberFormValues v;
    v.editMode = EditMode;
    v.memberCode = (MultipleShopMode == QLatin1String("0") ? edtCode : edit_Code)->text();
    v.cardNum = edt_CardNum->text();
    v.cardToolId = cardToolId();
    v.name = edit_name->text();
    v.status = CB_Status->currentData().toInt();
    v.password = edit_Carde_Pass->text();
    v.confirmation = edtConfirmPass->text();
    v.birth = dtp_date->dateTime();
    v.birthUnknown = m_birthUnknown;
    // -1 when neither calendar button is checked.
    v.calendar = rbSolar->isChecked() ? 0 : rbLunar->isChecked() ? 1 : -1;
    bool gradeOk = false;
    // A non-numeric grade code becomes -1.
    v.gradeId = CB_Grade->GetSelectedCode().toInt(&gradeOk);
    if (!gradeOk)
        v.gradeId = -1;
    v.phone = Edit_phone->text();
    v.phoneLockNum = phoneLockNum();
    v.validUntil = dtp_CardUseLimitDate->dateTime();
    v.receiveSms = cb_ReceMultiSMS->currentIndex();
    v.birthdayWishes = cb_EnableFriendBirthBless->currentIndex();
    // checkMemberSave calls this only after the phone's own checks. When editing, the member's own
    // MemberID is left out of the lookup. A failed lookup counts as not allowed, and an empty
    // message ends the save without a second message.
    const auto failure = checkMemberSave(v, todayStart(), [this] {
        bool held = false;
        if (!GuardDatabase(QStringLiteral("Tfrm_CustomerEdit.phone"), [&] {
                held = phoneHeldByLivingMember(acnRAZCharge(), Edit_phone->text(), EditMode == 1 ? MemberID : 0);
            }))
            return false;
        return !held || ShowMsg(QStringLiteral("联系电话已存在，是否允许重复？(Y/N)"), 2) == mrYes;
    });
    if (failure) {
        if (!failure->message.isEmpty())
            ShowMsg(failure->message);
        // A refused 挂失 status is put back to 启用.
        if (failure->focus == MemberField::Status)
            CB_Status->setCurrentIndex(0);
        focusField(int(failure->focus));
        return;
    }
    writeMember();
}

bool Tfrm_CustomerEdit::writeMember()
{
    db::CustomerInput in;
    in.shopNo = ShopNo;
    in.memberId = MemberID;
    in.customerId = edit_Code->text();
    in.customerName = edit_name->text();
    in.sex = CB_Sex->currentText();
    in.paperType = CB_Staff_Type->currentText();
    in.paperNumber = Edit_Staff_typeCode->text();
    in.address = Edit_Address->text();
    in.companyName = Edit_CompanyName->text();
    in.cardNum = edt_CardNum->text();
    in.birthDate = dtp_date->dateTime();
    in.relationPhone = Edit_phone->text();
    in.gradeId = CB_Grade->GetSelectedCode().toInt();
    in.overdraft = Fixed2::parse(NE_Overdraft->text());
    in.status = CB_Status->currentData().toInt();
    in.cardToolType = cardToolId();
    // The password is trimmed before encoding, matching the trimmed comparison in the checks.
    in.memberPsw = EncryptCode(edit_Carde_Pass->text().trimmed());
    in.carNum = Edit_CarNum->text();
    // EditMode is the deal sign: 0 for a new member, 1 for a saved one.
    in.dealSign = EditMode;
    in.email = EdtEmail->text();
    in.qq = EdtQQ->text();
    in.msn = EdtMSN->text();
    in.acceptCardMoney = Fixed2::parse(EdtAcceptCardMoney->text());
    in.acceptMoneySign = AcceptMoneySign;
    in.operatorId = CurrentStaffID;
    // The validity is sent as midnight of the chosen day.
    in.cardUseLimitDate = QDateTime(dtp_CardUseLimitDate->date(), QTime(0, 0));
    // Any state other than solar checked is sent as lunar.
    in.lunarFlag = rbSolar->isChecked() ? 0 : 1;
    in.isReceMultiSMS = cb_ReceMultiSMS->currentIndex();
    in.enableFriendBirthBless = cb_EnableFriendBirthBless->currentIndex();
    // The photo is sent only when one is set, as BMP bytes.
    if (!m_photo.isNull()) {
        QBuffer buffer(&in.photo);
        buffer.open(QIODevice::WriteOnly);
        m_photo.save(&buffer, "BMP");
    }
    in.machineIp = MachineIP;
    in.relationPhoneFlag = 1;
    in.remark = mmo_Remark->toPlainText();
    in.qbid = QBID;

    const db::ProcResult r = db::BL_HV_Customer(acnRAZCharge(), in);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("BL_HV_Customer"));
        return false;
    }
    // The returned in_MemberID stays in MemberID for the relatives page and any later save.
    MemberID = r.outputs.value(QStringLiteral("in_MemberID")).toInt();
    // No accepts the form. Yes keeps it open in update mode with the relatives tab.
    if (ShowMsg(QStringLiteral("会员信息保存成功,是否继续录入其他信息？"), 2) != mrYes) {
        accept();
        return true;
    }
    EditMode = 1;
    const QString code = r.outputs.value(QStringLiteral("CustomerID")).toString();
    edit_Code->setText(code);
    if (MultipleShopMode == QLatin1String("0"))
        edtCode->setText(code.mid(edtShopNo->text().size()));
    pages->setTabVisible(1, true);
    pages->setCurrentIndex(1);
    return true;
}

void Tfrm_CustomerEdit::setPhoto(const QImage &image)
{
    m_photo = image;
    // A null image clears the picture and shows the 无图片 label.
    img_Head->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    lblNoPicture->setVisible(image.isNull());
}

void Tfrm_CustomerEdit::loadPicture()
{
    if (!m_services.editPicture)
        return;
    // Nothing changes when the service gives no image.
    if (const auto picture = m_services.editPicture(this, MemberID, edit_name->text()))
        setPhoto(*picture);
}

void Tfrm_CustomerEdit::clearPicture()
{
    // For a saved member the photo is cleared in the database first, and a refusal keeps the
    // picture shown. A new member's photo is only dropped from the form.
    if (MemberID > 0) {
        const db::ProcResult r = db::BL_HV_ClearMemberPhoto(acnRAZCharge(), MemberID, CurrentStaffID, MachineIP);
        if (!r.ok()) {
            showRefusal(r, QStringLiteral("BL_HV_ClearMemberPhoto"));
            return;
        }
    }
    setPhoto({});
}

void Tfrm_CustomerEdit::readIdCard()
{
    // Needs the port service and a yes from the operator.
    if (!m_services.openIdCardPort || ShowMsg(QStringLiteral("请放入身份证！"), 2) != mrYes)
        return;
    const std::unique_ptr<drivers::idcard::IdCardPort> port = m_services.openIdCardPort();
    if (!port)
        return;
    // These buttons are off during the read and on again afterwards, whatever the read returned.
    for (QPushButton *b : {btnSave, btnCancel, btnReadIdCard})
        b->setEnabled(false);
    drivers::idcard::TpersonInfo person;
    {
        // The wait dialog holds a reference to *port; its scope ends before port is released.
        TFrm_ReadSFZ wait(*port, this);
        wait.exec();
        person = wait.PersonInfo;
    }
    // An ID number shorter than 18 characters counts as no read and leaves the fields as they are.
    if (person.idNumber.size() >= 18) {
        edit_name->setText(person.name.trimmed());
        // The ID number fills both the card number and the paper number.
        edt_CardNum->setText(person.idNumber);
        // Any sex other than 男 selects 女.
        CB_Sex->setCurrentIndex(person.sex == QStringLiteral("男") ? 0 : 1);
        Edit_Staff_typeCode->setText(person.idNumber);
        Edit_Address->setText(person.address.trimmed());
        // A birth date that does not convert leaves the one the form holds.
        const QDate birth = QDate::fromString(person.birthDate, QStringLiteral("yyyy-MM-dd"));
        if (birth.isValid())
            dtp_date->setDateTime(birth.startOfDay());
        CB_Staff_Type->setCurrentIndex(CB_Staff_Type->findText(QStringLiteral("身份证")));
    }
    for (QPushButton *b : {btnSave, btnCancel, btnReadIdCard})
        b->setEnabled(true);
}

bool Tfrm_CustomerEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only single printable characters typed without Ctrl are filtered, so editing keys and
        // shortcuts pass.
        if (edit && text.size() == 1 && text[0].isPrint() && !(key->modifiers() & Qt::ControlModifier)
            && !acceptedKey(edit, text[0], EdtQQ)) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_CustomerEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Alt+1 and Alt+2 switch pages; Alt+2 does nothing while the relatives tab is hidden.
    if (event->modifiers() & Qt::AltModifier) {
        if (key == Qt::Key_1) {
            pages->setCurrentIndex(0);
            return;
        }
        if (key == Qt::Key_2) {
            if (pages->isTabVisible(1))
                pages->setCurrentIndex(1);
            return;
        }
    }
    // On the relatives page the page handles keys first, and those it does not use go to QDialog.
    if (pages->currentIndex() == 1) {
        if (relatives->handleKey(key))
            return;
        QDialog::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_Escape:
        if (btnCancel->isEnabled() && btnCancel->isVisible())
            btnCancel->click();
        else
            reject();
        return;
    case Qt::Key_F4:
        if (btnSave->isEnabled() && btnSave->isVisible())
            btnSave->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace dc::records
