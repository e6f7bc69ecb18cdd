-- A payment or refund order the platform refused for good (its answer
-- said so in final_refusal): it took no money and never will, so it is no
-- longer asked about. Every other order still unpaid or refund requested
-- has an unknown outcome and is asked about until it is known. Orders
-- marked failed before this rule existed may have been refused on a
-- passing error: they stay 0 and are asked about again.
ALTER TABLE BL_TBL_AlipayInfo ADD COLUMN Refused INTEGER NOT NULL DEFAULT 0;

-- The workstation's orders of unknown outcome.
CREATE INDEX IX_AlipayInfo_Unknown ON BL_TBL_AlipayInfo (IpAddress, PayStatus, Refused);
