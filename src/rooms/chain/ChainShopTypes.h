/*
 * Declares fourteen value records, each a Q_GADGET whose Q_PROPERTY entries name its data members
 * through MEMBER, so Qt's meta-object system can read and write every field by name without
 * accessors. Numbers start at zero and text and date fields start empty, so a default-constructed
 * record holds no data until filled. Amounts use Money4, a fixed-point wrapper; the discount
 * record's rates are double, and the bill record keeps its times as text where other records use
 * QDateTime. The registry registers each class and its list alias by class name, so each alias
 * must stay the class name plus 's'.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

// The records exchanged with a chain's central service: members and their
// accounts, points cards, shops, rooms, room prices, areas, staff and room
// bills, each with its published properties in the service's order.
// Declarations only: no transport or service address is configured.
namespace dc::rooms::chain {

// Money as the service carries it: fixed-point with four decimals.
struct Money4 {
    // Four implied decimals: 12.3456 is stored as 123456 and 0.5 as 5000. An int64 holds up to
    // 9223372036854775807, about 922337203685477 whole units, and the value starts at zero.
    std::int64_t tenThousandths = 0;
    // Defaulted equality compares tenThousandths alone, so two amounts of 15000 are equal. No
    // ordering or arithmetic operators are declared, so sums and size comparisons go through
    // tenThousandths directly.
    friend bool operator==(Money4, Money4) = default;
};

// 36 properties, registered as TXSMember and its QList as TXSMembers, matching the alias at the
// end of the header.
struct TXSMember {
    // Q_GADGET gives the struct a staticMetaObject without deriving from QObject; recordName reads
    // its class name from there, and the struct stays copyable, so records sit by value in QList.
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t MemberID MEMBER MemberID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString CustomerID MEMBER CustomerID)
    Q_PROPERTY(QString CustomerName MEMBER CustomerName)
    Q_PROPERTY(QString Sex MEMBER Sex)
    Q_PROPERTY(QString PaperType MEMBER PaperType)
    Q_PROPERTY(QString PaperNumber MEMBER PaperNumber)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(std::int32_t CardTypeID MEMBER CardTypeID)
    Q_PROPERTY(QString CardNum MEMBER CardNum)
    Q_PROPERTY(QDateTime CreateDate MEMBER CreateDate)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QDateTime BirthDate MEMBER BirthDate)
    Q_PROPERTY(QString RelationPhone MEMBER RelationPhone)
    Q_PROPERTY(std::int32_t GradeID MEMBER GradeID)
    Q_PROPERTY(QString MemberPsw MEMBER MemberPsw)
    Q_PROPERTY(Money4 MemberAccountTotal MEMBER MemberAccountTotal)
    Q_PROPERTY(std::int32_t CardIntegral MEMBER CardIntegral)
    Q_PROPERTY(std::int32_t MemberAccountID MEMBER MemberAccountID)
    Q_PROPERTY(Money4 MemberAccountBalance MEMBER MemberAccountBalance)
    Q_PROPERTY(Money4 MemberAccountOverdraft MEMBER MemberAccountOverdraft)
    Q_PROPERTY(std::int32_t CardToolType MEMBER CardToolType)
    Q_PROPERTY(std::int32_t Status MEMBER Status)
    Q_PROPERTY(std::int32_t TotalIntegral MEMBER TotalIntegral)
    Q_PROPERTY(QString CarNum MEMBER CarNum)
    Q_PROPERTY(std::int32_t PeriodIntegral MEMBER PeriodIntegral)
    Q_PROPERTY(QString SellCardStaff MEMBER SellCardStaff)
    Q_PROPERTY(std::int32_t whetherDegrade MEMBER whetherDegrade)
    Q_PROPERTY(QString Email MEMBER Email)
    Q_PROPERTY(QString QQ MEMBER QQ)
    Q_PROPERTY(QString MSN MEMBER MSN)
    Q_PROPERTY(std::int32_t AcceptMoneySign MEMBER AcceptMoneySign)
    Q_PROPERTY(Money4 AcceptCardMoney MEMBER AcceptCardMoney)
    Q_PROPERTY(QString Operator MEMBER Operator)

public:
    // Like every int32 field here it starts at 0, so a zero cannot be told apart from a value
    // never set.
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
    // A default QDateTime is null and invalid, so an unset date reads back as invalid rather than
    // as some fixed day.
    QDateTime CreateDate;
    QString Remark;
    QDateTime BirthDate;
    QString RelationPhone;
    std::int32_t GradeID = 0;
    QString MemberPsw;
    // Money4 amounts in this record start at zero tenThousandths; compare them with == only, since
    // no other operator exists.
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
    // Each Q_PROPERTY reuses its member name, so the meta-object exposes this one with its
    // lower-case first letter; renaming the member means renaming the property with it.
    std::int32_t whetherDegrade = 0;
    QString Email;
    QString QQ;
    QString MSN;
    std::int32_t AcceptMoneySign = 0;
    Money4 AcceptCardMoney;
    QString Operator;
};

// 21 properties; its list alias is TXSMemberCardAccounts. Several fields from HappenIntegral
// onwards share names and types with TXSIntegralChange.
struct TXSMemberCardAccount {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t CardAccountChangeID MEMBER CardAccountChangeID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(std::int32_t CardAccountID MEMBER CardAccountID)
    Q_PROPERTY(QString HappenVoucher MEMBER HappenVoucher)
    Q_PROPERTY(QString CardAccountHappenSign MEMBER CardAccountHappenSign)
    Q_PROPERTY(Money4 CardAccountMoney MEMBER CardAccountMoney)
    Q_PROPERTY(Money4 RealCardAccountMoney MEMBER RealCardAccountMoney)
    Q_PROPERTY(std::int32_t HappenIntegral MEMBER HappenIntegral)
    Q_PROPERTY(Money4 CardAccountBalance MEMBER CardAccountBalance)
    Q_PROPERTY(std::int32_t IntegralBalance MEMBER IntegralBalance)
    Q_PROPERTY(QDateTime HappenDate MEMBER HappenDate)
    Q_PROPERTY(std::int32_t CheckOutID MEMBER CheckOutID)
    Q_PROPERTY(std::int32_t ChargeOperationID MEMBER ChargeOperationID)
    Q_PROPERTY(QString DealWithPerson MEMBER DealWithPerson)
    Q_PROPERTY(QString CardSort MEMBER CardSort)
    Q_PROPERTY(QString IntegralExchang MEMBER IntegralExchang)
    Q_PROPERTY(std::int32_t ChangeMode MEMBER ChangeMode)
    Q_PROPERTY(std::int32_t MaterialID MEMBER MaterialID)
    Q_PROPERTY(std::int32_t ChangeNum MEMBER ChangeNum)
    Q_PROPERTY(QString IntegralRemark MEMBER IntegralRemark)

public:
    std::int32_t ShopNo = 0;
    std::int32_t CardAccountChangeID = 0;
    std::int32_t DataDealState = 0;
    std::int32_t CardAccountID = 0;
    QString HappenVoucher;
    QString CardAccountHappenSign;
    // The two amounts are separate fields; nothing in the record ties one to the other, so any
    // rule between them is kept by the code that fills them.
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
    // Spelled as it stands, and TXSIntegralChange uses the same spelling, so a rename must cover
    // both records and their properties.
    QString IntegralExchang;
    std::int32_t ChangeMode = 0;
    std::int32_t MaterialID = 0;
    std::int32_t ChangeNum = 0;
    QString IntegralRemark;
};

// Nine properties; registered as TXSClient and TXSClients.
struct TXSClient {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t ClientID MEMBER ClientID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString ClientName MEMBER ClientName)
    Q_PROPERTY(QString Sex MEMBER Sex)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QDateTime BirthDate MEMBER BirthDate)
    Q_PROPERTY(QString RelationPhone MEMBER RelationPhone)
    Q_PROPERTY(std::int32_t MemberID MEMBER MemberID)

public:
    std::int32_t ShopNo = 0;
    std::int32_t ClientID = 0;
    std::int32_t DataDealState = 0;
    QString ClientName;
    QString Sex;
    QString Address;
    QDateTime BirthDate;
    QString RelationPhone;
    // Same name and int32 type as TXSMember::MemberID; no code here links the two records.
    std::int32_t MemberID = 0;
};

// 13 properties; registered as TXSIntegralCard and TXSIntegralCards.
struct TXSIntegralCard {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t IntegralCardID MEMBER IntegralCardID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString IntegralCardNum MEMBER IntegralCardNum)
    Q_PROPERTY(QDateTime CreateDate MEMBER CreateDate)
    Q_PROPERTY(QString CreateCarOperator MEMBER CreateCarOperator)
    Q_PROPERTY(QString SellCardStaff MEMBER SellCardStaff)
    Q_PROPERTY(std::int32_t CardToolType MEMBER CardToolType)
    Q_PROPERTY(std::int32_t Status MEMBER Status)
    Q_PROPERTY(std::int32_t CurrentIntegral MEMBER CurrentIntegral)
    Q_PROPERTY(std::int32_t AcceptMoneySign MEMBER AcceptMoneySign)
    Q_PROPERTY(Money4 AcceptCardMoney MEMBER AcceptCardMoney)
    Q_PROPERTY(QString Cardremark MEMBER Cardremark)

public:
    std::int32_t ShopNo = 0;
    std::int32_t IntegralCardID = 0;
    std::int32_t DataDealState = 0;
    QString IntegralCardNum;
    QDateTime CreateDate;
    QString CreateCarOperator;
    QString SellCardStaff;
    std::int32_t CardToolType = 0;
    std::int32_t Status = 0;
    // An int32, so it holds at most 2147483647 and can go negative; nothing here limits its range.
    std::int32_t CurrentIntegral = 0;
    std::int32_t AcceptMoneySign = 0;
    Money4 AcceptCardMoney;
    // Lower-case r, unlike Remark in TXSMember and TXSShop; property names follow the member
    // spelling exactly.
    QString Cardremark;
};

// 15 properties; IntegralCardID is the same int32 key as in TXSIntegralCard.
struct TXSIntegralChange {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t IntegralChangeID MEMBER IntegralChangeID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(std::int32_t IntegralCardID MEMBER IntegralCardID)
    Q_PROPERTY(QString HappenSign MEMBER HappenSign)
    Q_PROPERTY(std::int32_t HappenIntegral MEMBER HappenIntegral)
    Q_PROPERTY(std::int32_t IntegralBalance MEMBER IntegralBalance)
    Q_PROPERTY(QDateTime HappenDate MEMBER HappenDate)
    Q_PROPERTY(std::int32_t CheckOutID MEMBER CheckOutID)
    Q_PROPERTY(QString DealWithPerson MEMBER DealWithPerson)
    Q_PROPERTY(QString IntegralExchang MEMBER IntegralExchang)
    Q_PROPERTY(std::int32_t ChangeMode MEMBER ChangeMode)
    Q_PROPERTY(std::int32_t MaterialID MEMBER MaterialID)
    Q_PROPERTY(std::int32_t ChangeNum MEMBER ChangeNum)
    Q_PROPERTY(QString IntegralRemark MEMBER IntegralRemark)

public:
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

// 14 properties and, unlike every other record but TXSRoomState, no DataDealState field.
struct TXSShop {
    Q_GADGET
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(QString ShopCODE MEMBER ShopCODE)
    Q_PROPERTY(QString ShopName MEMBER ShopName)
    Q_PROPERTY(QString SpellCode MEMBER SpellCode)
    Q_PROPERTY(QString ShopAddress MEMBER ShopAddress)
    Q_PROPERTY(QString ShopTel MEMBER ShopTel)
    Q_PROPERTY(QString ShopFax MEMBER ShopFax)
    Q_PROPERTY(QString ShopPostalCode MEMBER ShopPostalCode)
    Q_PROPERTY(QString ShopLinkman MEMBER ShopLinkman)
    Q_PROPERTY(std::int32_t UpCatenationID MEMBER UpCatenationID)
    Q_PROPERTY(std::int32_t ShopLevel MEMBER ShopLevel)
    Q_PROPERTY(std::int32_t ShopIndexNo MEMBER ShopIndexNo)
    Q_PROPERTY(QString Remark MEMBER Remark)

public:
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
    // Same int32 type as CatenationID above.
    std::int32_t UpCatenationID = 0;
    std::int32_t ShopLevel = 0;
    std::int32_t ShopIndexNo = 0;
    QString Remark;
};

// Eight properties; RoomID is text here, as in TXSRoomAdd, TXSRoomState and TXSCheckOutVoucher, so
// room keys compare as strings while AreaID is an int32.
struct TXSRoom {
    Q_GADGET
    Q_PROPERTY(QString RoomID MEMBER RoomID)
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString RoomName MEMBER RoomName)
    Q_PROPERTY(QString RoomSpellCode MEMBER RoomSpellCode)
    Q_PROPERTY(std::int32_t AreaID MEMBER AreaID)
    Q_PROPERTY(std::int32_t RoomState MEMBER RoomState)
    Q_PROPERTY(std::int32_t RoomType MEMBER RoomType)

public:
    QString RoomID;
    std::int32_t CatenationID = 0;
    std::int32_t DataDealState = 0;
    QString RoomName;
    QString RoomSpellCode;
    std::int32_t AreaID = 0;
    // Same name and type as TXSRoomState::RoomState.
    std::int32_t RoomState = 0;
    std::int32_t RoomType = 0;
};

// 16 properties; registered as TXSRoomAdd and TXSRoomAdds.
struct TXSRoomAdd {
    Q_GADGET
    Q_PROPERTY(QString RoomID MEMBER RoomID)
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(std::int32_t RoomPriceSortID MEMBER RoomPriceSortID)
    Q_PROPERTY(std::int32_t GroudSortID MEMBER GroudSortID)
    Q_PROPERTY(std::int32_t LeastPeopleNum MEMBER LeastPeopleNum)
    Q_PROPERTY(std::int32_t HourCharge MEMBER HourCharge)
    Q_PROPERTY(Money4 AvgHourCharge MEMBER AvgHourCharge)
    Q_PROPERTY(Money4 RoomCharge MEMBER RoomCharge)
    Q_PROPERTY(Money4 LownessCharge MEMBER LownessCharge)
    Q_PROPERTY(std::int32_t CheckOutSign MEMBER CheckOutSign)
    Q_PROPERTY(std::int32_t Status MEMBER Status)
    Q_PROPERTY(Money4 BuyBreak MEMBER BuyBreak)
    Q_PROPERTY(std::int32_t OpenPresentId MEMBER OpenPresentId)
    Q_PROPERTY(std::int32_t CheckOutMode MEMBER CheckOutMode)
    Q_PROPERTY(std::int32_t CheckOutLock MEMBER CheckOutLock)

public:
    QString RoomID;
    std::int32_t CatenationID = 0;
    std::int32_t DataDealState = 0;
    std::int32_t RoomPriceSortID = 0;
    std::int32_t GroudSortID = 0;
    std::int32_t LeastPeopleNum = 0;
    // An int32 here, while TXSRoomDiscountRate declares a Money4 HourCharge, so a value cannot
    // move between them without converting to tenThousandths.
    std::int32_t HourCharge = 0;
    Money4 AvgHourCharge;
    Money4 RoomCharge;
    Money4 LownessCharge;
    std::int32_t CheckOutSign = 0;
    std::int32_t Status = 0;
    Money4 BuyBreak;
    std::int32_t OpenPresentId = 0;
    // An int32 here and in TXSCheckOutVoucher, but a QString in TXSRoomPriceSort.
    std::int32_t CheckOutMode = 0;
    std::int32_t CheckOutLock = 0;
};

// 12 properties; registered as TXSRoomPriceSort and TXSRoomPriceSorts.
struct TXSRoomPriceSort {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t RoomPriceSortID MEMBER RoomPriceSortID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString RoomPriceSortCode MEMBER RoomPriceSortCode)
    Q_PROPERTY(QString RoomPriceSortName MEMBER RoomPriceSortName)
    Q_PROPERTY(QString PriceType MEMBER PriceType)
    Q_PROPERTY(std::int32_t OrderSign MEMBER OrderSign)
    Q_PROPERTY(std::int32_t Status MEMBER Status)
    Q_PROPERTY(std::int32_t OpenPresentId MEMBER OpenPresentId)
    Q_PROPERTY(QString CheckOutMode MEMBER CheckOutMode)
    Q_PROPERTY(std::int32_t ContainCount MEMBER ContainCount)

public:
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
    // Text in this record, unlike the int32 CheckOutMode of TXSRoomAdd and TXSCheckOutVoucher.
    QString CheckOutMode;
    std::int32_t ContainCount = 0;
};

// Six properties; AreaID is the int32 that TXSRoom refers to through its own AreaID.
struct TXSArea {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t AreaID MEMBER AreaID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString AreaName MEMBER AreaName)
    Q_PROPERTY(QString AreaDescription MEMBER AreaDescription)

public:
    std::int32_t ShopNo = 0;
    std::int32_t CatenationID = 0;
    std::int32_t AreaID = 0;
    std::int32_t DataDealState = 0;
    QString AreaName;
    QString AreaDescription;
};

// Only two properties: a text RoomID and an int32 state, with no shop or DataDealState field.
struct TXSRoomState {
    Q_GADGET
    Q_PROPERTY(QString RoomID MEMBER RoomID)
    Q_PROPERTY(std::int32_t RoomState MEMBER RoomState)

public:
    QString RoomID;
    std::int32_t RoomState = 0;
};

// 25 properties; registered as TXSRoomDiscountRate and TXSRoomDiscountRates.
struct TXSRoomDiscountRate {
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t DiscountRateId MEMBER DiscountRateId)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(std::int32_t RoomPriceSortID MEMBER RoomPriceSortID)
    Q_PROPERTY(double Week1Rate MEMBER Week1Rate)
    Q_PROPERTY(double Week2Rate MEMBER Week2Rate)
    Q_PROPERTY(double Week3Rate MEMBER Week3Rate)
    Q_PROPERTY(double Week4Rate MEMBER Week4Rate)
    Q_PROPERTY(double Week5Rate MEMBER Week5Rate)
    Q_PROPERTY(double Week6Rate MEMBER Week6Rate)
    Q_PROPERTY(double Week7Rate MEMBER Week7Rate)
    Q_PROPERTY(double DifferentRate MEMBER DifferentRate)
    Q_PROPERTY(std::int32_t Begintime MEMBER Begintime)
    Q_PROPERTY(std::int32_t Endtime MEMBER Endtime)
    Q_PROPERTY(Money4 HourCharge MEMBER HourCharge)
    Q_PROPERTY(Money4 Week1HourCharge MEMBER Week1HourCharge)
    Q_PROPERTY(Money4 Week2HourCharge MEMBER Week2HourCharge)
    Q_PROPERTY(Money4 Week3HourCharge MEMBER Week3HourCharge)
    Q_PROPERTY(Money4 Week4HourCharge MEMBER Week4HourCharge)
    Q_PROPERTY(Money4 Week5HourCharge MEMBER Week5HourCharge)
    Q_PROPERTY(Money4 Week6HourCharge MEMBER Week6HourCharge)
    Q_PROPERTY(Money4 Week7HourCharge MEMBER Week7HourCharge)
    Q_PROPERTY(Money4 DifferentHourCharge MEMBER DifferentHourCharge)
    Q_PROPERTY(std::int32_t Status MEMBER Status)

public:
    std::int32_t ShopNo = 0;
    std::int32_t CatenationID = 0;
    std::int32_t DiscountRateId = 0;
    std::int32_t DataDealState = 0;
    std::int32_t RoomPriceSortID = 0;
    // Rates are binary floating point, unlike the Money4 charges below, so a rate such as 0.1 is
    // held only approximately; each starts at 0.
    double Week1Rate = 0;
    double Week2Rate = 0;
    double Week3Rate = 0;
    double Week4Rate = 0;
    double Week5Rate = 0;
    double Week6Rate = 0;
    double Week7Rate = 0;
    double DifferentRate = 0;
    // Plain int32 values with no date or time type.
    std::int32_t Begintime = 0;
    std::int32_t Endtime = 0;
    // The numbered charges that follow are seven separate fields rather than an array, so code
    // choosing one by number needs its own mapping from 1 to 7.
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
    // 88 properties, the largest record; registered as TXSCheckOutVoucher and TXSCheckOutVouchers.
    Q_GADGET
    Q_PROPERTY(std::int32_t ShopNo MEMBER ShopNo)
    Q_PROPERTY(std::int32_t CheckOutID MEMBER CheckOutID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString RoomID MEMBER RoomID)
    Q_PROPERTY(QString CheckOutVoucher MEMBER CheckOutVoucher)
    Q_PROPERTY(QString CheckOutVoucherF MEMBER CheckOutVoucherF)
    Q_PROPERTY(QString CheckOutGlide MEMBER CheckOutGlide)
    Q_PROPERTY(QString GuestName MEMBER GuestName)
    Q_PROPERTY(std::int32_t GuestNumber MEMBER GuestNumber)
    Q_PROPERTY(QString DestineDatetime MEMBER DestineDatetime)
    Q_PROPERTY(QString DestineRelation MEMBER DestineRelation)
    Q_PROPERTY(QString DestineMan MEMBER DestineMan)
    Q_PROPERTY(QString RoomAreaID MEMBER RoomAreaID)
    Q_PROPERTY(std::int32_t RoomTypeID MEMBER RoomTypeID)
    Q_PROPERTY(QString RoomPrincess MEMBER RoomPrincess)
    Q_PROPERTY(QString SellManager MEMBER SellManager)
    Q_PROPERTY(QString ServiceMan MEMBER ServiceMan)
    Q_PROPERTY(QString CheckOutOperator MEMBER CheckOutOperator)
    Q_PROPERTY(QString OpenDatetime MEMBER OpenDatetime)
    Q_PROPERTY(QString CloseDatetime MEMBER CloseDatetime)
    Q_PROPERTY(QString CheckOutDatetime MEMBER CheckOutDatetime)
    Q_PROPERTY(QString BookinDatetime MEMBER BookinDatetime)
    Q_PROPERTY(std::int32_t CheckOutSign MEMBER CheckOutSign)
    Q_PROPERTY(Money4 LownessCharge MEMBER LownessCharge)
    Q_PROPERTY(Money4 GroundCharge MEMBER GroundCharge)
    Q_PROPERTY(Money4 WineCharge MEMBER WineCharge)
    Q_PROPERTY(Money4 ServiceCharge MEMBER ServiceCharge)
    Q_PROPERTY(Money4 DeskCharge MEMBER DeskCharge)
    Q_PROPERTY(Money4 AdjustCharge MEMBER AdjustCharge)
    Q_PROPERTY(Money4 RoundCharge MEMBER RoundCharge)
    Q_PROPERTY(Money4 ChargeTotal MEMBER ChargeTotal)
    Q_PROPERTY(std::int32_t DiscountMode MEMBER DiscountMode)
    Q_PROPERTY(std::int32_t RoomRebate MEMBER RoomRebate)
    Q_PROPERTY(std::int32_t WineRebate MEMBER WineRebate)
    Q_PROPERTY(Money4 RoomDisCharge MEMBER RoomDisCharge)
    Q_PROPERTY(Money4 WineDisCharge MEMBER WineDisCharge)
    Q_PROPERTY(Money4 DiscountCharge MEMBER DiscountCharge)
    Q_PROPERTY(QString DiscountOperator MEMBER DiscountOperator)
    Q_PROPERTY(QString DiscountRemark MEMBER DiscountRemark)
    Q_PROPERTY(Money4 FactAcceptCharge MEMBER FactAcceptCharge)
    Q_PROPERTY(Money4 AdvanceCharge MEMBER AdvanceCharge)
    Q_PROPERTY(std::int32_t PresentTime MEMBER PresentTime)
    Q_PROPERTY(Money4 PresentTimeMoney MEMBER PresentTimeMoney)
    Q_PROPERTY(Money4 PresentMoney MEMBER PresentMoney)
    Q_PROPERTY(Money4 AnademMoney MEMBER AnademMoney)
    Q_PROPERTY(std::int32_t CheckOutMode MEMBER CheckOutMode)
    Q_PROPERTY(QString VoucherType MEMBER VoucherType)
    Q_PROPERTY(QString CheckMachineIp MEMBER CheckMachineIp)
    Q_PROPERTY(std::int32_t BlankoutSign MEMBER BlankoutSign)
    Q_PROPERTY(QString DayCheck MEMBER DayCheck)
    Q_PROPERTY(std::int32_t PrintCount MEMBER PrintCount)
    Q_PROPERTY(std::int32_t GroudTime MEMBER GroudTime)
    Q_PROPERTY(std::int32_t CurrentCheck MEMBER CurrentCheck)
    Q_PROPERTY(std::int32_t ConsumeMode MEMBER ConsumeMode)
    Q_PROPERTY(std::int32_t ContinueCheck MEMBER ContinueCheck)
    Q_PROPERTY(QString CalOpenTime MEMBER CalOpenTime)
    Q_PROPERTY(Money4 ExHourCharge MEMBER ExHourCharge)
    Q_PROPERTY(std::int32_t ExHourMinute MEMBER ExHourMinute)
    Q_PROPERTY(std::int32_t AllowExchange MEMBER AllowExchange)
    Q_PROPERTY(Money4 ExchangeRoomMoney MEMBER ExchangeRoomMoney)
    Q_PROPERTY(Money4 Exchangerealmoney MEMBER Exchangerealmoney)
    Q_PROPERTY(Money4 AllowExchangeMoney MEMBER AllowExchangeMoney)
    Q_PROPERTY(QString AllowStaff MEMBER AllowStaff)
    Q_PROPERTY(QString BlankoutRemark MEMBER BlankoutRemark)
    Q_PROPERTY(std::int32_t ExchangeRoomSign MEMBER ExchangeRoomSign)
    Q_PROPERTY(std::int32_t DestineSign MEMBER DestineSign)
    Q_PROPERTY(std::int32_t ASign MEMBER ASign)
    Q_PROPERTY(QString RemindDate MEMBER RemindDate)
    Q_PROPERTY(QString RemindFlag MEMBER RemindFlag)
    Q_PROPERTY(std::int32_t DestineDiscount MEMBER DestineDiscount)
    Q_PROPERTY(QString AvoidID MEMBER AvoidID)
    Q_PROPERTY(QString HangID MEMBER HangID)
    Q_PROPERTY(Money4 HangInvoiceSum MEMBER HangInvoiceSum)
    Q_PROPERTY(Money4 ALLInvoiceSum MEMBER ALLInvoiceSum)
    Q_PROPERTY(QString FactCheckOutDate MEMBER FactCheckOutDate)
    Q_PROPERTY(Money4 QuitsMoney MEMBER QuitsMoney)
    Q_PROPERTY(Money4 CheckHourMoney MEMBER CheckHourMoney)
    Q_PROPERTY(std::int32_t MemberID MEMBER MemberID)
    Q_PROPERTY(Money4 CustomDamageCharge MEMBER CustomDamageCharge)
    Q_PROPERTY(Money4 CombineCharge MEMBER CombineCharge)
    Q_PROPERTY(std::int32_t BuyBreakID MEMBER BuyBreakID)
    Q_PROPERTY(std::int32_t BuyBreakType MEMBER BuyBreakType)
    Q_PROPERTY(std::int32_t NoteDestineIsAwake MEMBER NoteDestineIsAwake)
    Q_PROPERTY(std::int32_t NoteCheckOutIsAwake MEMBER NoteCheckOutIsAwake)
    Q_PROPERTY(std::int32_t DestineType MEMBER DestineType)
    Q_PROPERTY(Money4 LownessChargeBalance MEMBER LownessChargeBalance)
    Q_PROPERTY(std::int32_t OpenRoomAutoPresentTime MEMBER OpenRoomAutoPresentTime)
    Q_PROPERTY(std::int32_t IsChecked MEMBER IsChecked)

public:
    // keys and state
    std::int32_t ShopNo = 0;
    // Same name and int32 type as CheckOutID in TXSMemberCardAccount and TXSIntegralChange.
    std::int32_t CheckOutID = 0;
    std::int32_t DataDealState = 0;
    QString RoomID;
    QString CheckOutVoucher;
    QString CheckOutVoucherF;
    QString CheckOutGlide;
    // guest and booking
    QString GuestName;
    std::int32_t GuestNumber = 0;
    // A date kept as text, not QDateTime, so it is neither parsed nor checked here.
    QString DestineDatetime;
    QString DestineRelation;
    QString DestineMan;
    // Text here, while TXSArea::AreaID and TXSRoom::AreaID are int32.
    QString RoomAreaID;
    std::int32_t RoomTypeID = 0;
    QString RoomPrincess;
    QString SellManager;
    QString ServiceMan;
    QString CheckOutOperator;
    // times, as text
    QString OpenDatetime;
    // As text, these times compare as strings unless parsed first, and they cannot be assigned to
    // the QDateTime fields of other records directly.
    QString CloseDatetime;
    QString CheckOutDatetime;
    QString BookinDatetime;
    // An int32 rather than a bool, like the other Sign fields of this record, so values other than
    // 0 and 1 pass through unchanged.
    std::int32_t CheckOutSign = 0;
    // charges
    Money4 LownessCharge;
    // Amounts add through tenThousandths: 100.0000 stored as 1000000 plus 50.0000 stored as 500000
    // gives 1500000, that is 150.0000.
    Money4 GroundCharge;
    Money4 WineCharge;
    Money4 ServiceCharge;
    Money4 DeskCharge;
    Money4 AdjustCharge;
    Money4 RoundCharge;
    // A stored field, not derived from the charges above; nothing in the record keeps it equal to
    // their sum.
    Money4 ChargeTotal;
    // discount
    std::int32_t DiscountMode = 0;
    // The rebates are whole int32 numbers with no scale given, while the discount amounts below
    // are Money4.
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
    // An int32 count beside the Money4 amount that follows; the record does not relate the two.
    std::int32_t PresentTime = 0;
    Money4 PresentTimeMoney;
    Money4 PresentMoney;
    Money4 AnademMoney;
    std::int32_t CheckOutMode = 0;
    QString VoucherType;
    // Held as plain text; no address type checks its form.
    QString CheckMachineIp;
    std::int32_t BlankoutSign = 0;
    QString DayCheck;
    std::int32_t PrintCount = 0;
    // Spelled Groud, as GroudSortID is in TXSRoomAdd.
    std::int32_t GroudTime = 0;
    std::int32_t CurrentCheck = 0;
    std::int32_t ConsumeMode = 0;
    std::int32_t ContinueCheck = 0;
    QString CalOpenTime;
    // extra hours and room exchange
    Money4 ExHourCharge;
    // An int32, paired with the Money4 ExHourCharge above; no unit beyond the name is given.
    std::int32_t ExHourMinute = 0;
    std::int32_t AllowExchange = 0;
    Money4 ExchangeRoomMoney;
    // Lower-case spelling, kept exactly by the property; ALLInvoiceSum below likewise keeps its
    // capitals.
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
    // Another date kept as text, like the times above.
    QString FactCheckOutDate;
    Money4 QuitsMoney;
    Money4 CheckHourMoney;
    // Same name and int32 type as MemberID in TXSMember and TXSClient; zero is the unset default.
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
    // An int32, not a bool, like the Sign fields; it starts at 0.
    std::int32_t IsChecked = 0;
};

// 15 properties; registered as TXSStaff and TXSStaffs.
struct TXSStaff {
    Q_GADGET
    Q_PROPERTY(QString StaffID MEMBER StaffID)
    Q_PROPERTY(std::int32_t CatenationID MEMBER CatenationID)
    Q_PROPERTY(std::int32_t DataDealState MEMBER DataDealState)
    Q_PROPERTY(QString StaffCode MEMBER StaffCode)
    Q_PROPERTY(QString StaffName MEMBER StaffName)
    Q_PROPERTY(QString StaffSpellCode MEMBER StaffSpellCode)
    Q_PROPERTY(QString DeptID MEMBER DeptID)
    Q_PROPERTY(QString Psw MEMBER Psw)
    Q_PROPERTY(QString Sex MEMBER Sex)
    Q_PROPERTY(QString PaperType MEMBER PaperType)
    Q_PROPERTY(QString PaperNumber MEMBER PaperNumber)
    Q_PROPERTY(QString PopedomGroup MEMBER PopedomGroup)
    Q_PROPERTY(QString StaffCard MEMBER StaffCard)
    Q_PROPERTY(std::int32_t StaffType MEMBER StaffType)
    Q_PROPERTY(QString Psw1 MEMBER Psw1)

public:
    // Text, as in TXSRoom, unlike the int32 IDs of most other records.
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
