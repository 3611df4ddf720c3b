-- Product and component-permission tables (ZQ_*).
--
-- Rules and subscriptions are permission components, each identified by
-- four named levels (rule or subscription, message type, application
-- group, node). The permission store of the rule-management library writes
-- and reads these tables; the product table is read by the rules store.
-- The role views the permission store also reads (DBA_ROLE_PRIVS,
-- USER_ROLE_PRIVS) belong to the server.
--
-- Conventions:
-- * Names and values are refused when longer than the store's fields:
--   component types, attribute names and values 32 characters, component
--   names and participant names 64.
-- * No foreign keys: the store deletes a component's key rows before its
--   permission rows.

-- The installed product's version (the rules store looks for '4.0%').
CREATE TABLE ZQ_PRODUCT_MSTR (
  NAME_VER VARCHAR2(64) NOT NULL CHECK (length(NAME_VER) BETWEEN 1 AND 64)
);

-- The last id given out per id type ('GRANT_ID', 'PARTICIPANT_ID'); the
-- store inserts a type's row when it draws the type's first id.
CREATE TABLE ZQ_CNTR (
  ID_TYPE VARCHAR2(32) NOT NULL PRIMARY KEY CHECK (length(ID_TYPE) BETWEEN 1 AND 32),
  SEQ_NUM NUMBER(10) NOT NULL
);

-- Attributes of this database as a node; 'ZQDatabaseName' names the node,
-- level 4 of every component key. The store requires exactly one such row,
-- so ATTR_NAME is deliberately not a key: a second row is an error the
-- store reports.
CREATE TABLE ZQ_NODE_MSTR (
  ATTR_NAME VARCHAR2(32) NOT NULL CHECK (length(ATTR_NAME) BETWEEN 1 AND 32),
  ATTR_VAL VARCHAR2(32) NOT NULL CHECK (length(ATTR_VAL) BETWEEN 1 AND 32)
);

-- The component types and the key level each stands at.
CREATE TABLE ZQ_HIERARCHY (
  HIERARCHY_ID NUMBER(10) NOT NULL PRIMARY KEY,
  HIERARCHY_LVL NUMBER(10) NOT NULL CHECK (HIERARCHY_LVL BETWEEN 1 AND 4),
  CMPNT_TYPE VARCHAR2(32) NOT NULL UNIQUE CHECK (length(CMPNT_TYPE) BETWEEN 1 AND 32)
);

-- The four key rows of a component: its name on each level (SEQ_NUM 1 to
-- 4) under the level's component type.
CREATE TABLE ZQ_CMPNT_GRANT (
  GRANT_ID NUMBER(10) NOT NULL,
  HIERARCHY_ID NUMBER(10) NOT NULL,
  CMPNT_KEY VARCHAR2(64) NOT NULL CHECK (length(CMPNT_KEY) BETWEEN 1 AND 64),
  SEQ_NUM NUMBER(10) NOT NULL CHECK (SEQ_NUM BETWEEN 1 AND 4),
  PRIMARY KEY (GRANT_ID, SEQ_NUM)
);
CREATE INDEX ZQ_CMPNT_GRANT_KEY ON ZQ_CMPNT_GRANT (HIERARCHY_ID, CMPNT_KEY);

-- 'PUBLIC' and the database users that own or were granted components.
CREATE TABLE ZQ_PARTICIPANT (
  PARTICIPANT_ID NUMBER(10) NOT NULL PRIMARY KEY,
  PARTICIPANT_NAME VARCHAR2(64) NOT NULL UNIQUE CHECK (length(PARTICIPANT_NAME) BETWEEN 1 AND 64)
);

-- One attribute of one participant on one component.
CREATE TABLE ZQ_PERMISSION_LIST (
  GRANT_ID NUMBER(10) NOT NULL,
  PARTICIPANT_ID NUMBER(10) NOT NULL,
  ATTR_NAME VARCHAR2(32) NOT NULL CHECK (ATTR_NAME IN ('Owner', 'Read', 'Update')),
  SEQ_NUM NUMBER(10) NOT NULL DEFAULT 1,
  ATTR_VAL VARCHAR2(32) NOT NULL CHECK (ATTR_VAL IN ('Granted', 'DenyAll')),
  PRIMARY KEY (GRANT_ID, PARTICIPANT_ID, ATTR_NAME)
);
