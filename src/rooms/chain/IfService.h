/*
 * Declares the abstract contract through which the rooms code calls the chain's central service as
 * SOAP operations. The three constants say how calls are addressed and encoded. Each pure virtual
 * member stands for one remote operation, and a caller holds an implementation through this base.
 * The header itself sets no order in which operations must be called. The record and list types
 * used in the signatures come from ChainShopTypes.h.
 */
#pragma once

#include "rooms/chain/ChainShopTypes.h"

#include <QString>

namespace dc::rooms::chain {

// The chain's central service as an invokable contract. What it does with
// each operation, and the meaning of its state and flag codes, lie with the
// service. Parameters passed by reference may be changed by the service;
// every operation answers with a value.
class IfService {
public:
    // Namespace the operations are qualified with; kSoapAction begins with this same text followed
    // by "#".
    static constexpr const char *kNamespace = "urn:fServiceIntf-IfService";
    // Character encoding of the messages exchanged with the service.
    static constexpr const char *kEncoding = "utf-8";
    // The SOAP action of an operation: this text with the operation's name
    // in place of %operationName%.
    static constexpr const char *kSoapAction = "urn:fServiceIntf-IfService#%operationName%";

    // Virtual, so deleting an implementation through an IfService pointer runs the
    // implementation's destructor.
    virtual ~IfService() = default;

    virtual QString GetMsg() = 0;
    // Looks up one member by numeric ID; the overload below matches a named field against a value
    // and answers with a list type.
    virtual TXSMember QueryMemberInfo(std::int32_t aID) = 0;
    virtual TXSMembers QueryMemberInfo(const QString &aField, const QString &aValue) = 0;
    // The member is passed by non-const reference, so the service may write values back into it,
    // as ChangeToMember may as well.
    virtual bool InsertMemberInfo(TXSMember &aXSMember) = 0;
    virtual bool EdtDelMemberInfo(const TXSMember &aXSMember, std::int32_t aSign) = 0;
    // aCardAccountChangeID is an output the service may fill. The amount travels twice, once as a
    // double and once as Money4.
    virtual bool DealMemberAccount(std::int32_t aShopNo, std::int32_t aMemberID, double aMoneyNum,
                                   const QString &aOperator, const QString &aHappenVoucher,
                                   std::int32_t &aCardAccountChangeID, Money4 aRealMoneyNum) = 0;
    virtual bool DealMemberPoint(std::int32_t aShopNo, std::int32_t aMemberID, std::int32_t aPoint,
                                 const QString &aRemark, const QString &aOperator, std::int32_t aFlag,
                                 const QString &aHappenVoucher, std::int32_t &aCardAccountChangeID) = 0;
    // Of the two present exchanges, this one is keyed by member and the next by card. Only the
    // card form hands back an error code and error text through references.
    virtual bool ExchangePresent(std::int32_t aShopNo, std::int32_t aMemberID, std::int32_t aPoint,
                                 const QString &aRemark, const QString &aOperator, const QString &aHappenVoucher,
                                 std::int32_t &aCardAccountChangeID, std::int32_t aChangeMode,
                                 std::int32_t aMaterialID, std::int32_t aNum) = 0;
    virtual bool ExchangePresentByCard(std::int32_t aShopNo, std::int32_t &aChangeID, std::int32_t aCardID,
                                       std::int32_t aPoint, const QString &aChangeDetail, const QString &aOperator,
                                       std::int32_t aChangeMode, std::int32_t aMaterialID, std::int32_t aNum,
                                       std::int32_t &aErrCode, QString &aErrInfo) = 0;
    // aSign is passed through as given; its meaning lies with the service.
    virtual bool DealIntegralCardInfo(TXSIntegralCard &aXSCardInfo, std::int32_t aSign) = 0;
    virtual bool ChangeToMember(TXSMember &aXSMember) = 0;
    virtual bool PaymentByMemberCard(std::int32_t aShopNo, std::int32_t aMemberID, std::int32_t &aChangeID,
                                     double aCAMoney, std::int32_t aPoint, const QString &aOperator,
                                     const QString &aHappenVoucher, std::int32_t aCheckOutID) = 0;
    virtual bool AddPointToIntegralCard(std::int32_t aShopNo, std::int32_t &aChangeID, const QString &aCardNum,
                                        std::int32_t aPoint, const QString &aOperator, std::int32_t aCheckOutID) = 0;
    virtual TXSIntegralCard QueryIntegralCard(const QString &aCardNum, const QString &aValue) = 0;
    virtual bool WithdrawalOfHour(std::int32_t aCheckID, double aQuiteMoney) = 0;
    // Every argument is passed by value, so nothing comes back except the boolean.
    virtual bool DealReCheckOut(std::int32_t aConsumType, std::int32_t aFlag, std::int32_t aMemberID,
                                std::int32_t aPoint, std::int32_t aCheckOutID, double aPaymentMoney) = 0;
    virtual bool DealMemberMoneyandIntegral(std::int32_t aMemberID, std::int32_t aFlag, double aMoney,
                                            std::int32_t aIntegral) = 0;
    virtual TXSShops GetShopInfo() = 0;
    virtual std::int32_t GetCheckValue(const QString &aTable) = 0;
    virtual bool DealMemberAccountChangeInfoBefore(TXSMemberCardAccount &aXSMemberCA) = 0;
    // The Transmit operations each send one list by const reference and receive only a boolean
    // answer.
    virtual bool TransmitRoomStateInfo(const TXSRoomStates &aRoomStates) = 0;
    virtual bool TransmitAreaInfo(const TXSAreas &aAreas) = 0;
    virtual bool TransmitRoomInfo(const TXSRooms &aRooms) = 0;
    virtual bool TransmitRoomAddInfo(const TXSRoomAdds &aRoomAdds) = 0;
    virtual bool TransmitRoomdiscountRate(const TXSRoomDiscountRates &aRoomRates) = 0;
    virtual bool UndoDestineRoom(std::int32_t aID) = 0;
};

} // namespace dc::rooms::chain
