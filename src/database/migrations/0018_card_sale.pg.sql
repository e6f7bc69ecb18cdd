ALTER TABLE RAZ_TBL_Customer ADD CONSTRAINT CK_Customer_AcceptMoneySign CHECK (AcceptMoneySign IN (0, 1));
