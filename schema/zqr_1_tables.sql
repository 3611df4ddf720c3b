-- Rules tables (ZQR_*).
--
-- Written by the rule-management store with its own statements, read by the
-- rules engine's loaders through the ZQR_GET_* routines. A message type is
-- a format of ZQF_FMT: its MSG_ID is that format's FMT_ID.
--
-- Conventions:
-- * Integer columns hold 32-bit values. Texts are refused when longer than
--   the readers' fields: names, actions, options and field names 32
--   characters, subscription names, owners, comments and argument values 64.
--   The store writes " " for a text that has no value, so no text is empty.
-- * DT_TM_CHG is the time the row was written (the store never sets it),
--   CHG_ACT 0; both are kept by the schema. Every DATE column holds the
--   14 digits YYYYMMDDHHMMSS or NULL.
-- * Rules, arguments and subscriptions carry an active flag; effective and
--   expiry dates, when set, bound the time in which a rule or subscription
--   is loaded (see the ZQR_GET_* routines). The store reads but never writes
--   the dates.
-- * Positions (ZQR_ARG.SEQ_NUM, ZQR_BOOLEAN.BOOLEAN_SEQ_NUM, the action and
--   option positions of ZQR_SUBN_ACT) count from 1 and are kept dense by the
--   store. The action and option positions are not a key: the store
--   renumbers them with set-wise updates that pass through equal positions.
-- * No foreign keys: the store deletes in its own order and the readers
--   skip rows whose rule or subscription is gone.

-- The last application-group id given out (ID_TYPE 'APP_ID').
CREATE TABLE ZQR_APP_CNTR (
  ID_TYPE VARCHAR2(32) NOT NULL PRIMARY KEY,
  SEQ_NUM NUMBER(10) NOT NULL,
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0
);

CREATE TABLE ZQR_APP (
  APP_ID NUMBER(10) NOT NULL PRIMARY KEY,
  APP_NAME VARCHAR2(32) NOT NULL UNIQUE CHECK (length(APP_NAME) BETWEEN 1 AND 32),
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0
);

-- The message types of an application group; MSG_ID is the FMT_ID of the
-- format whose name is the message type's name.
CREATE TABLE ZQR_MSG (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID)
);

-- The last rule, operation and subscription id given out per message type.
CREATE TABLE ZQR_RULESET_CNTR (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  ID_TYPE VARCHAR2(32) NOT NULL CHECK (ID_TYPE IN ('RULE_ID', 'OPERN_ID', 'SUBN_ID')),
  SEQ_NUM NUMBER(10) NOT NULL,
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, ID_TYPE)
);

-- ARG_CNT is the rule's number of arguments. OR_CND and SUBR_ID are read by
-- the store and used by nothing else.
CREATE TABLE ZQR_RULE (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  RULE_ID NUMBER(10) NOT NULL CHECK (RULE_ID >= 1),
  RULE_NAME VARCHAR2(32) NOT NULL CHECK (length(RULE_NAME) BETWEEN 1 AND 32),
  ARG_CNT NUMBER(10) NOT NULL DEFAULT 0 CHECK (ARG_CNT >= 0),
  OR_CND NUMBER(10) NOT NULL DEFAULT 0,
  SUBR_ID NUMBER(10) NOT NULL DEFAULT 0,
  RULE_ACTIVE NUMBER(10) NOT NULL DEFAULT 1,
  RULE_EFF_DT_TM DATE CHECK (RULE_EFF_DT_TM IS NULL OR (length(RULE_EFF_DT_TM) = 14 AND RULE_EFF_DT_TM NOT GLOB '*[^0-9]*')),
  RULE_EXPIR_DT_TM DATE CHECK (RULE_EXPIR_DT_TM IS NULL OR (length(RULE_EXPIR_DT_TM) = 14 AND RULE_EXPIR_DT_TM NOT GLOB '*[^0-9]*')),
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, RULE_ID),
  UNIQUE (APP_ID, MSG_ID, RULE_NAME)
);

-- The inner nodes of a rule's condition. ARG_CNT is the number of children
-- that must hit; PARNT_SEQ_NUM 0 marks the root. BOOLEAN_OPER ('&' or '|')
-- is printed between the children in the expression text.
CREATE TABLE ZQR_BOOLEAN (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  RULE_ID NUMBER(10) NOT NULL,
  BOOLEAN_SEQ_NUM NUMBER(10) NOT NULL CHECK (BOOLEAN_SEQ_NUM >= 1),
  BOOLEAN_OPER VARCHAR2(32) NOT NULL CHECK (length(BOOLEAN_OPER) BETWEEN 1 AND 32),
  ARG_CNT NUMBER(10) NOT NULL CHECK (ARG_CNT >= 0),
  PARNT_SEQ_NUM NUMBER(10) NOT NULL DEFAULT 0 CHECK (PARNT_SEQ_NUM >= 0),
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, RULE_ID, BOOLEAN_SEQ_NUM)
);

-- One comparison value of a rule. The value sits in ARG_VAL (texts, second
-- field operators: right-trimmed, ARG_VAL_LEN giving its length with the
-- trailing blanks the caller gave) or in WHOLE_NUM_PART and DECIMAL_PART
-- (integers and decimals). BOOLEAN_SEQ_NUM 0: the argument is the rule's
-- whole condition.
CREATE TABLE ZQR_ARG (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  RULE_ID NUMBER(10) NOT NULL,
  SEQ_NUM NUMBER(10) NOT NULL CHECK (SEQ_NUM >= 1),
  OPERN_ID NUMBER(10) NOT NULL CHECK (OPERN_ID >= 1),
  ARG_VAL VARCHAR2(64) NOT NULL DEFAULT ' ' CHECK (length(ARG_VAL) BETWEEN 1 AND 64),
  WHOLE_NUM_PART NUMBER(10) NOT NULL DEFAULT 0,
  DECIMAL_PART VARCHAR2(32) NOT NULL DEFAULT ' ' CHECK (length(DECIMAL_PART) BETWEEN 1 AND 32),
  ARG_ACTIVE NUMBER(10) NOT NULL DEFAULT 1,
  BOOLEAN_SEQ_NUM NUMBER(10) NOT NULL DEFAULT 0 CHECK (BOOLEAN_SEQ_NUM >= 0),
  ARG_VAL_LEN NUMBER(10) NOT NULL DEFAULT 1 CHECK (ARG_VAL_LEN BETWEEN 0 AND 64),
  ARG_EFF_DT_TM DATE CHECK (ARG_EFF_DT_TM IS NULL OR (length(ARG_EFF_DT_TM) = 14 AND ARG_EFF_DT_TM NOT GLOB '*[^0-9]*')),
  ARG_EXPIR_DT_TM DATE CHECK (ARG_EXPIR_DT_TM IS NULL OR (length(ARG_EXPIR_DT_TM) = 14 AND ARG_EXPIR_DT_TM NOT GLOB '*[^0-9]*')),
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, RULE_ID, SEQ_NUM)
);
CREATE INDEX ZQR_ARG_OPERN ON ZQR_ARG (APP_ID, MSG_ID, OPERN_ID);

-- A comparison without its value, shared by every argument of the message
-- type that compares the same field by the same operator with the same
-- second field (" " when the operator compares with a value); REF_CNT
-- counts those arguments.
CREATE TABLE ZQR_OPERATION (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  OPERN_ID NUMBER(10) NOT NULL CHECK (OPERN_ID >= 1),
  FLD_NAME1 VARCHAR2(32) NOT NULL CHECK (length(FLD_NAME1) BETWEEN 1 AND 32),
  OPER_ID NUMBER(10) NOT NULL CHECK (OPER_ID BETWEEN 0 AND 129),
  FLD_NAME2 VARCHAR2(32) NOT NULL DEFAULT ' ' CHECK (length(FLD_NAME2) BETWEEN 1 AND 32),
  REF_CNT NUMBER(10) NOT NULL DEFAULT 1,
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, OPERN_ID),
  UNIQUE (APP_ID, MSG_ID, FLD_NAME1, OPER_ID, FLD_NAME2)
);

-- The operator catalogue (zqr_2_seed.sql): name and value-type code of each
-- operator id; SUPPORTED 0 keeps an id out of the editor's operator list.
CREATE TABLE ZQR_OPERATOR (
  OPER_ID NUMBER(10) NOT NULL PRIMARY KEY CHECK (OPER_ID BETWEEN 0 AND 129),
  OPER_SYMBOL VARCHAR2(32) NOT NULL CHECK (length(OPER_SYMBOL) BETWEEN 1 AND 32),
  OPER_TYPE NUMBER(10) NOT NULL,
  SUPPORTED NUMBER(10) NOT NULL DEFAULT 1,
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0
);

CREATE TABLE ZQR_SUBN_LIST (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  SUBN_ID NUMBER(10) NOT NULL CHECK (SUBN_ID >= 1),
  SUBN_NAME VARCHAR2(64) NOT NULL CHECK (length(SUBN_NAME) BETWEEN 1 AND 64),
  SUBN_OWNER VARCHAR2(64) NOT NULL DEFAULT ' ' CHECK (length(SUBN_OWNER) BETWEEN 1 AND 64),
  SUBN_COMMENT VARCHAR2(64) NOT NULL DEFAULT ' ' CHECK (length(SUBN_COMMENT) BETWEEN 1 AND 64),
  SUBN_ACTIVE NUMBER(10) NOT NULL DEFAULT 1,
  SUBN_EFF_DT_TM DATE CHECK (SUBN_EFF_DT_TM IS NULL OR (length(SUBN_EFF_DT_TM) = 14 AND SUBN_EFF_DT_TM NOT GLOB '*[^0-9]*')),
  SUBN_EXPIR_DT_TM DATE CHECK (SUBN_EXPIR_DT_TM IS NULL OR (length(SUBN_EXPIR_DT_TM) = 14 AND SUBN_EXPIR_DT_TM NOT GLOB '*[^0-9]*')),
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, SUBN_ID),
  UNIQUE (APP_ID, MSG_ID, SUBN_NAME)
);

-- Links of subscriptions to rules, many to many.
CREATE TABLE ZQR_SUBN_MSTR (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  RULE_ID NUMBER(10) NOT NULL,
  SUBN_ID NUMBER(10) NOT NULL,
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0,
  PRIMARY KEY (APP_ID, MSG_ID, RULE_ID, SUBN_ID)
);
CREATE INDEX ZQR_SUBN_MSTR_SUBN ON ZQR_SUBN_MSTR (APP_ID, MSG_ID, SUBN_ID);

-- One option of one action of a subscription; every row of an action
-- carries its name, and the row with OPT_SEQ_NUM 1 stands for the action
-- (option name and value 'default' when it was created without one).
CREATE TABLE ZQR_SUBN_ACT (
  APP_ID NUMBER(10) NOT NULL,
  MSG_ID NUMBER(10) NOT NULL,
  SUBN_ID NUMBER(10) NOT NULL,
  ACT_SEQ_NUM NUMBER(10) NOT NULL,
  ACT_NAME VARCHAR2(32) NOT NULL CHECK (length(ACT_NAME) BETWEEN 1 AND 32),
  OPT_SEQ_NUM NUMBER(10) NOT NULL,
  OPT_NAME VARCHAR2(32) NOT NULL CHECK (length(OPT_NAME) BETWEEN 1 AND 32),
  OPT_VAL VARCHAR2(32) NOT NULL CHECK (length(OPT_VAL) BETWEEN 1 AND 32),
  DT_TM_CHG DATE DEFAULT (SYSDATE) CHECK (DT_TM_CHG IS NULL OR (length(DT_TM_CHG) = 14 AND DT_TM_CHG NOT GLOB '*[^0-9]*')),
  CHG_ACT NUMBER(10) NOT NULL DEFAULT 0
);
CREATE INDEX ZQR_SUBN_ACT_SEQ ON ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, OPT_SEQ_NUM);
