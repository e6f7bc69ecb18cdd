-- The movement reports find the bookings of deposits into stock ('A'
-- documents) of a period among every stock document, by kind and time,
-- from this index alone.
CREATE INDEX IX_MaterialInOut_KindTime ON BL_TBL_MaterialInOut (InOutType, OperationDatetime, ConsignationID);
