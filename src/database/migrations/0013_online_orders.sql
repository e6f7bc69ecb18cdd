-- Online orders at the counter.
--
-- Which workstation has been told of which pending order, and when: the
-- reminder shows an order to a workstation until that workstation closes
-- the reminder, and again after the repeat period when repeats are on.
CREATE TABLE BL_TBL_WXConsignationReminder (
    onlinebillid INTEGER NOT NULL REFERENCES BL_TBL_WXConsignation (onlinebillid),
    MachineIP VARCHAR(100) NOT NULL CHECK (MachineIP <> ''),
    AckTime {{DATETIME}} NOT NULL,
    PRIMARY KEY (onlinebillid, MachineIP)
);

-- The print queue of online vouchers: a workstation claims a voucher before
-- printing it, so two workstations never both print it, and gives the claim
-- back when printing fails. A claim left by a workstation that stopped
-- mid-print runs out, so the voucher is printed elsewhere.
ALTER TABLE BL_TBL_Consignation ADD COLUMN PrintClaimIP VARCHAR(100);
ALTER TABLE BL_TBL_Consignation ADD COLUMN PrintClaimTime {{DATETIME}};
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN PrintClaimIP VARCHAR(100);
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN PrintClaimTime {{DATETIME}};
