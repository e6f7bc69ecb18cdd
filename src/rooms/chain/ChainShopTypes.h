#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

// The records exchanged with a chain's central service: members and their
// accounts, points cards, shops, rooms, room prices, areas, staff and room
// bills. Declarations only: no transport or service address is configured.
namespace dc::rooms::chain {

// Money as the service carries it: fixed-point with four decimals.
struct Money4 {
    std::int64_t tenThousandths = 0;
    friend bool operator==(Money4, Money4) = default;
};

struct TXSMember {
    std::int32_t ShopNo = 0;
    std::int32_t MemberID = 0;
    std::int32_t DataDealState = 0;
    QString CustomerID;
    QString CustomerName;
    QString Sex;
    QString PaperType;
    QString PaperNumber;
    QString Address;
    QString CompanyName;
    std::int32_t CardTypeID = 0;
    QString CardNum;
    QDateTime CreateDate;
    QString Remark;
    QDateTime BirthDate;
    QString RelationPhone;
    std::int32_t GradeID = 0;
    QString MemberPsw;
    Money4 MemberAccountTotal;
    std::int32_t CardIntegral = 0;
    std::int32_t MemberAccountID = 0;
    Money4 MemberAccountBalance;
    Money4 MemberAccountOverdraft;
    std::int32_t CardToolType = 0;
    std::int32_t Status = 0;
    std::int32_t TotalIntegral = 0;
    QString CarNum;
    std::int32_t PeriodIntegral = 0;
    QString SellCardStaff;
    std::int32_t whetherDegrade = 0;
    QString Email;
    QString QQ;
    QString MSN;
    std::int32_t AcceptMoneySign = 0;
    Money4 AcceptCardMoney;
    QString Operator;
};

struct TXSMemberCardAccount {
    std::int32_t ShopNo = 0;
    std::int32_t CardAccountChangeID = 0;
    std::int32_t DataDealState = 0;
    std::int32_t CardAccountID = 0;
    QString HappenVoucher;
    QString CardAccountHappenSign;
    Money4 CardAccountMoney;
    Money4 RealCardAccountMoney;
    std::int32_t HappenIntegral = 0;
    Money4 CardAccountBalance;
    std::int32_t IntegralBalance = 0;
    QDateTime HappenDate;
    std::int32_t CheckOutID = 0;
    std::int32_t ChargeOperationID = 0;
    QString DealWithPerson;
    QString CardSort;
    QString IntegralExchang;
    std::int32_t ChangeMode = 0;
    std::int32_t MaterialID = 0;
    std::int32_t ChangeNum = 0;
    QString IntegralRemark;
};

struct TXSClient {
    std::int32_t ShopNo = 0;
    std::int32_t ClientID = 0;
    std::int32_t DataDealState = 0;
    QString ClientName;
    QString Sex;
    QString Address;
    QDateTime BirthDate;
    QString RelationPhone;
    std::int32_t MemberID = 0;
};

struct TXSIntegralCard {
    std::int32_t ShopNo = 0;
    std::int32_t IntegralCardID = 0;
    std::int32_t DataDealState = 0;
    QString IntegralCardNum;
    QDateTime CreateDate;
    QString CreateCarOperator;
    QString SellCardStaff;
    std::int32_t CardToolType = 0;
    std::int32_t Status = 0;
    std::int32_t CurrentIntegral = 0;
    std::int32_t AcceptMoneySign = 0;
    Money4 AcceptCardMoney;
    QString Cardremark;
};

struct TXSIntegralChange {
    std::int32_t ShopNo = 0;
    std::int32_t IntegralChangeID = 0;
    std::int32_t DataDealState = 0;
    std::int32_t IntegralCardID = 0;
    QString HappenSign;
    std::int32_t HappenIntegral = 0;
    std::int32_t IntegralBalance = 0;
    QDateTime HappenDate;
    std::int32_t CheckOutID = 0;
    QString DealWithPerson;
    QString IntegralExchang;
    std::int32_t ChangeMode = 0;
    std::int32_t MaterialID = 0;
    std::int32_t ChangeNum = 0;
    QString IntegralRemark;
};

struct TXSShop {
    std::int32_t CatenationID = 0;
    std::int32_t ShopNo = 0;
    QString ShopCODE;
    QString ShopName;
    QString SpellCode;
    QString ShopAddress;
    QString ShopTel;
    QString ShopFax;
    QString ShopPostalCode;
    QString ShopLinkman;
    std::int32_t UpCatenationID = 0;
    std::int32_t ShopLevel = 0;
    std::int32_t ShopIndexNo = 0;
    QString Remark;
};

struct TXSRoom {
    QString RoomID;
    std::int32_t CatenationID = 0;
    std::int32_t DataDealState = 0;
    QString RoomName;
    QString RoomSpellCode;
    std::int32_t AreaID = 0;
    std::int32_t RoomState = 0;
    std::int32_t RoomType = 0;
};

struct TXSRoomAdd {
    QString RoomID;
    std::int32_t CatenationID = 0;
    std::int32_t DataDealState = 0;
    std::int32_t RoomPriceSortID = 0;
    std::int32_t GroudSortID = 0;
    std::int32_t LeastPeopleNum = 0;
    std::int32_t HourCharge = 0;
    Money4 AvgHourCharge;
    Money4 RoomCharge;
    Money4 LownessCharge;
    std::int32_t CheckOutSign = 0;
    std::int32_t Status = 0;
    Money4 BuyBreak;
    std::int32_t OpenPresentId = 0;
    std::int32_t CheckOutMode = 0;
    std::int32_t CheckOutLock = 0;
};

struct TXSRoomPriceSort {
    std::int32_t ShopNo = 0;
    std::int32_t CatenationID = 0;
    std::int32_t RoomPriceSortID = 0;
    std::int32_t DataDealState = 0;
    QString RoomPriceSortCode;
    QString RoomPriceSortName;
    QString PriceType;
    std::int32_t OrderSign = 0;
    std::int32_t Status = 0;
    std::int32_t OpenPresentId = 0;
    QString CheckOutMode;
    std::int32_t ContainCount = 0;
};

struct TXSArea {
    std::int32_t ShopNo = 0;
    std::int32_t CatenationID = 0;
    std::int32_t AreaID = 0;
    std::int32_t DataDealState = 0;
    QString AreaName;
    QString AreaDescription;
};

struct TXSRoomState {
    QString RoomID;
    std::int32_t RoomState = 0;
};

struct TXSRoomDiscountRate {
    std::int32_t ShopNo = 0;
    std::int32_t CatenationID = 0;
    std::int32_t DiscountRateId = 0;
    std::int32_t DataDealState = 0;
    std::int32_t RoomPriceSortID = 0;
    double Week1Rate = 0;
    double Week2Rate = 0;
    double Week3Rate = 0;
    double Week4Rate = 0;
    double Week5Rate = 0;
    double Week6Rate = 0;
    double Week7Rate = 0;
    double DifferentRate = 0;
    std::int32_t Begintime = 0;
    std::int32_t Endtime = 0;
    Money4 HourCharge;
    Money4 Week1HourCharge;
    Money4 Week2HourCharge;
    Money4 Week3HourCharge;
    Money4 Week4HourCharge;
    Money4 Week5HourCharge;
    Money4 Week6HourCharge;
    Money4 Week7HourCharge;
    Money4 DifferentHourCharge;
    std::int32_t Status = 0;
};

// One room bill of the room-billing system.
struct TXSCheckOutVoucher {
    // keys and state
    std::int32_t ShopNo = 0;
    std::int32_t CheckOutID = 0;
    std::int32_t DataDealState = 0;
    QString RoomID;
    QString CheckOutVoucher;
    QString CheckOutVoucherF;
    QString CheckOutGlide;
    // guest and booking
    QString GuestName;
    std::int32_t GuestNumber = 0;
    QString DestineDatetime;
    QString DestineRelation;
    QString DestineMan;
    QString RoomAreaID;
    std::int32_t RoomTypeID = 0;
    QString RoomPrincess;
    QString SellManager;
    QString ServiceMan;
    QString CheckOutOperator;
    // times, as text
    QString OpenDatetime;
    QString CloseDatetime;
    QString CheckOutDatetime;
    QString BookinDatetime;
    std::int32_t CheckOutSign = 0;
    // charges
    Money4 LownessCharge;
    Money4 GroundCharge;
    Money4 WineCharge;
    Money4 ServiceCharge;
    Money4 DeskCharge;
    Money4 AdjustCharge;
    Money4 RoundCharge;
    Money4 ChargeTotal;
    // discount
    std::int32_t DiscountMode = 0;
    std::int32_t RoomRebate = 0;
    std::int32_t WineRebate = 0;
    Money4 RoomDisCharge;
    Money4 WineDisCharge;
    Money4 DiscountCharge;
    QString DiscountOperator;
    QString DiscountRemark;
    // takings
    Money4 FactAcceptCharge;
    Money4 AdvanceCharge;
    std::int32_t PresentTime = 0;
    Money4 PresentTimeMoney;
    Money4 PresentMoney;
    Money4 AnademMoney;
    std::int32_t CheckOutMode = 0;
    QString VoucherType;
    QString CheckMachineIp;
    std::int32_t BlankoutSign = 0;
    QString DayCheck;
    std::int32_t PrintCount = 0;
    std::int32_t GroudTime = 0;
    std::int32_t CurrentCheck = 0;
    std::int32_t ConsumeMode = 0;
    std::int32_t ContinueCheck = 0;
    QString CalOpenTime;
    // extra hours and room exchange
    Money4 ExHourCharge;
    std::int32_t ExHourMinute = 0;
    std::int32_t AllowExchange = 0;
    Money4 ExchangeRoomMoney;
    Money4 Exchangerealmoney;
    Money4 AllowExchangeMoney;
    QString AllowStaff;
    QString BlankoutRemark;
    std::int32_t ExchangeRoomSign = 0;
    std::int32_t DestineSign = 0;
    std::int32_t ASign = 0;
    QString RemindDate;
    QString RemindFlag;
    std::int32_t DestineDiscount = 0;
    QString AvoidID;
    QString HangID;
    Money4 HangInvoiceSum;
    Money4 ALLInvoiceSum;
    QString FactCheckOutDate;
    Money4 QuitsMoney;
    Money4 CheckHourMoney;
    std::int32_t MemberID = 0;
    Money4 CustomDamageCharge;
    Money4 CombineCharge;
    std::int32_t BuyBreakID = 0;
    std::int32_t BuyBreakType = 0;
    std::int32_t NoteDestineIsAwake = 0;
    std::int32_t NoteCheckOutIsAwake = 0;
    std::int32_t DestineType = 0;
    Money4 LownessChargeBalance;
    std::int32_t OpenRoomAutoPresentTime = 0;
    std::int32_t IsChecked = 0;
};

struct TXSStaff {
    QString StaffID;
    std::int32_t CatenationID = 0;
    std::int32_t DataDealState = 0;
    QString StaffCode;
    QString StaffName;
    QString StaffSpellCode;
    QString DeptID;
    QString Psw;
    QString Sex;
    QString PaperType;
    QString PaperNumber;
    QString PopedomGroup;
    QString StaffCard;
    std::int32_t StaffType = 0;
    QString Psw1;
};

using TXSMembers = QList<TXSMember>;
using TXSMemberCardAccounts = QList<TXSMemberCardAccount>;
using TXSClients = QList<TXSClient>;
using TXSIntegralCards = QList<TXSIntegralCard>;
using TXSIntegralChanges = QList<TXSIntegralChange>;
using TXSShops = QList<TXSShop>;
using TXSRooms = QList<TXSRoom>;
using TXSRoomAdds = QList<TXSRoomAdd>;
using TXSRoomPriceSorts = QList<TXSRoomPriceSort>;
using TXSAreas = QList<TXSArea>;
using TXSRoomStates = QList<TXSRoomState>;
using TXSRoomDiscountRates = QList<TXSRoomDiscountRate>;
using TXSCheckOutVouchers = QList<TXSCheckOutVoucher>;
using TXSStaffs = QList<TXSStaff>;

} // namespace dc::rooms::chain
