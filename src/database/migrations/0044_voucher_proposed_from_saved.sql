-- A voucher number is proposed from the deposits saved that day (the highest
-- plus one), so that only a saved deposit uses a number up: the day's
-- counter of numbers handed out is no longer kept.
DROP TABLE BL_TBL_VoucherCounter;
