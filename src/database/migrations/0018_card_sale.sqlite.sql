CREATE TRIGGER TR_Customer_AcceptMoneySign_Insert BEFORE INSERT ON RAZ_TBL_Customer
WHEN NEW.AcceptMoneySign NOT IN (0, 1)
BEGIN
    SELECT RAISE(ABORT, 'AcceptMoneySign must be 0 or 1');
END;
CREATE TRIGGER TR_Customer_AcceptMoneySign_Update BEFORE UPDATE OF AcceptMoneySign ON RAZ_TBL_Customer
WHEN NEW.AcceptMoneySign NOT IN (0, 1)
BEGIN
    SELECT RAISE(ABORT, 'AcceptMoneySign must be 0 or 1');
END;
