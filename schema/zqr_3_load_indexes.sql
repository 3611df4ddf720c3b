-- Indexes that serve the rules engine's load (the ZQR_GET_* lists). They
-- hold no data of their own: a server made before them answers the same
-- rows, only more slowly. Running this file on such a server
-- (zqdbadmin run-sql SERVER schema/zqr_3_load_indexes.sql) adds them.

-- The rules of a message type by id with everything the load reads and
-- checks of them: the rules list and the rule ids that the argument and
-- subscription lists keep are read from the index alone.
CREATE INDEX IF NOT EXISTS ZQR_RULE_LOAD ON ZQR_RULE
  (APP_ID, MSG_ID, RULE_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM, ARG_CNT, RULE_NAME);

-- The arguments of a message type in the order the argument list hands them
-- out (operation, numeric value, rule, position), with every column it
-- reads: the list is read from the index without a sort. The value
-- expression must stay the one of the list's ORDER BY, or the index no
-- longer gives that order.
CREATE INDEX IF NOT EXISTS ZQR_ARG_LOAD ON ZQR_ARG
  (APP_ID, MSG_ID, OPERN_ID,
   (CASE WHEN DECIMAL_PART = ' ' THEN WHOLE_NUM_PART + 0 ELSE
    WHOLE_NUM_PART + CASE WHEN WHOLE_NUM_PART < 0 OR substr(ltrim(DECIMAL_PART), 1, 1) = '-'
    THEN -1 ELSE 1 END * CAST('0.' || replace(trim(DECIMAL_PART), '-', '') AS REAL) END),
   RULE_ID, SEQ_NUM, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, BOOLEAN_SEQ_NUM, ARG_VAL_LEN);
