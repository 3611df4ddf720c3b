-- The application group ORDERS with one message type, FLAT_CUST (the input
-- format that flat_cust.sql defines: run that first): a rule is saved and
-- evaluated under a group and a message type, and both must exist first.
--
--   zqdbadmin run-sql SERVER orders_group.sql
--
-- For a group and message type of your own, copy this file and change the
-- names ORDERS and FLAT_CUST below; the message type names an input format
-- the server holds. The file runs as one transaction: a group that exists
-- already, or a format that does not, fails it and leaves the server as it was.

-- The group takes the next id of the group counter.
UPDATE ZQR_APP_CNTR SET SEQ_NUM = SEQ_NUM + 1 WHERE ID_TYPE = 'APP_ID';
INSERT INTO ZQR_APP (APP_ID, APP_NAME)
  VALUES ((SELECT SEQ_NUM FROM ZQR_APP_CNTR WHERE ID_TYPE = 'APP_ID'), 'ORDERS');

-- A message type is known by the id of the input format of its name.
INSERT INTO ZQR_MSG (APP_ID, MSG_ID)
  VALUES ((SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = 'ORDERS'),
          (SELECT FMT_ID FROM ZQF_FMT WHERE FMT_NAME = 'FLAT_CUST' AND INPUT_IND = 1));
