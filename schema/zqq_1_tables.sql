-- Database-table queue tables (ZQQ_*).
--
-- A queue keeps all of its state here: its characteristics, its sections,
-- three position rows per section, the segments that place a section's
-- logical slots on physical slots, the physical slots themselves (shared by
-- every queue) and the options of each section. The row classes of the
-- queue write single rows; the page routines ZQQ_PUT, ZQQ_GET and
-- ZQQ_GET_ARCH move the positions and the pages.
--
-- Conventions:
-- * Integer columns hold 32-bit values; every reader takes them as such.
-- * Text columns are refused when longer than the reader's buffer: names
--   32 characters, version text 64, option tag 64 and value 255, time
--   stamp 21. An option value is never empty (the writer stores a blank).
-- * Queue id 0 is the pool of free physical slots: its ZQQ_CHARSTCS row
--   counts them and its ZQQ_SEG rows of section 0 list them.
-- * Segments of the pool keep their logical columns when growth shrinks
--   them, so the equal-length rule of a section's segments is the writer's
--   duty and not a constraint here.

CREATE TABLE ZQQ_CHARSTCS (
  QUE_ID NUMBER(10) NOT NULL PRIMARY KEY CHECK (QUE_ID >= 0),
  QUE_NAME VARCHAR2(32) NOT NULL CHECK (length(QUE_NAME) <= 32),
  VER_INFO VARCHAR2(64) NOT NULL CHECK (length(VER_INFO) <= 64),
  TOT_SLOTS NUMBER(10) NOT NULL,
  FILLER1 VARCHAR2(8),
  FILLER2 VARCHAR2(8),
  FILLER3 VARCHAR2(8),
  FILLER4 VARCHAR2(8),
  FILLER5 VARCHAR2(8),
  FILLER6 VARCHAR2(8)
);
CREATE INDEX ZQQ_CHARSTCS_NAME ON ZQQ_CHARSTCS (QUE_NAME);

CREATE TABLE ZQQ_SECTN (
  QUE_ID NUMBER(10) NOT NULL,
  SECTN_NUM NUMBER(10) NOT NULL CHECK (SECTN_NUM >= 0),
  SECTN_SIZE NUMBER(10) NOT NULL,
  ALT_QUE VARCHAR2(32) NOT NULL CHECK (length(ALT_QUE) <= 32),
  ALT_SECTN_NUM NUMBER(10) NOT NULL,
  ALT_FLAG NUMBER(10) NOT NULL,
  PRIMARY KEY (QUE_ID, SECTN_NUM)
);

-- CNTL_TYPE 1 put, 2 get, 3 archive. QUE_OFFSET is the logical slot of the
-- last page written (put) or read (get, archive); (QUE_OFFSET, WRAP_CNT) is
-- the position, WRAP_CNT counting the passes over the end of the section.
CREATE TABLE ZQQ_CNTL (
  QUE_ID NUMBER(10) NOT NULL,
  SECTN_NUM NUMBER(10) NOT NULL,
  CNTL_TYPE NUMBER(10) NOT NULL CHECK (CNTL_TYPE BETWEEN 1 AND 3),
  CNTL_STYLE NUMBER(10) NOT NULL CHECK (CNTL_STYLE BETWEEN 0 AND 2),
  QUE_DISBL NUMBER(10) NOT NULL,
  QUE_OFFSET NUMBER(10) NOT NULL,
  WRAP_CNT NUMBER(10) NOT NULL,
  LUW_CNT NUMBER(10) NOT NULL,
  LUW_LOCK NUMBER(10) NOT NULL,
  SEG_NUM NUMBER(10) NOT NULL,
  SLOT_PHY_LOW NUMBER(10) NOT NULL,
  SLOT_PHY_HI NUMBER(10) NOT NULL,
  SLOT_LGCL_LOW NUMBER(10) NOT NULL,
  SLOT_LGCL_HI NUMBER(10) NOT NULL,
  REFRESH_OFFSET NUMBER(10) NOT NULL,
  REFRESH_WRAP NUMBER(10) NOT NULL,
  SECTN_SIZE NUMBER(10) NOT NULL,
  MSG_CNT NUMBER(10) NOT NULL,
  FILLER1 VARCHAR2(8),
  FILLER2 VARCHAR2(8),
  FILLER3 VARCHAR2(8),
  FILLER4 VARCHAR2(8),
  FILLER5 VARCHAR2(8),
  FILLER6 VARCHAR2(8),
  PRIMARY KEY (QUE_ID, SECTN_NUM, CNTL_TYPE)
);

CREATE TABLE ZQQ_SEG (
  QUE_ID NUMBER(10) NOT NULL,
  SECTN_NUM NUMBER(10) NOT NULL,
  SEG_NUM NUMBER(10) NOT NULL,
  SLOT_PHY_LOW NUMBER(10) NOT NULL,
  SLOT_PHY_HI NUMBER(10) NOT NULL,
  SLOT_LGCL_LOW NUMBER(10) NOT NULL,
  SLOT_LGCL_HI NUMBER(10) NOT NULL,
  FILLER1 VARCHAR2(8),
  FILLER2 VARCHAR2(8),
  FILLER3 VARCHAR2(8),
  FILLER4 VARCHAR2(8),
  FILLER5 VARCHAR2(8),
  FILLER6 VARCHAR2(8),
  FILLER7 VARCHAR2(8),
  PRIMARY KEY (QUE_ID, SECTN_NUM, SEG_NUM),
  CHECK (SLOT_PHY_LOW <= SLOT_PHY_HI AND SLOT_LGCL_LOW <= SLOT_LGCL_HI)
);

-- One page of 1880 bytes in eight blocks of 235.
CREATE TABLE ZQQ_SLOT (
  SLOT NUMBER(10) NOT NULL PRIMARY KEY CHECK (SLOT >= 0),
  SLOT_SKIP NUMBER(10) NOT NULL,
  DATA_SIZE NUMBER(10) NOT NULL,
  WRAP_CNT NUMBER(10) NOT NULL,
  MSG_SEG NUMBER(10) NOT NULL,
  MSG_TOT NUMBER(10) NOT NULL,
  LUW_IND NUMBER(10) NOT NULL,
  LUW_SEG NUMBER(10) NOT NULL,
  LUW_TOT NUMBER(10) NOT NULL,
  DT_TM VARCHAR2(21) NOT NULL CHECK (length(DT_TM) <= 21),
  DATA_BLK1 RAW(235),
  DATA_BLK2 RAW(235),
  DATA_BLK3 RAW(235),
  DATA_BLK4 RAW(235),
  DATA_BLK5 RAW(235),
  DATA_BLK6 RAW(235),
  DATA_BLK7 RAW(235),
  DATA_BLK8 RAW(235)
);

CREATE TABLE ZQQ_OPT (
  QUE_ID NUMBER(10) NOT NULL CHECK (QUE_ID > 0),
  SECTN_NUM NUMBER(10) NOT NULL CHECK (SECTN_NUM >= 0),
  OPT_TAG VARCHAR2(64) NOT NULL CHECK (length(OPT_TAG) BETWEEN 1 AND 64),
  OPT_VAL VARCHAR2(255) NOT NULL CHECK (length(OPT_VAL) BETWEEN 1 AND 255),
  PRIMARY KEY (QUE_ID, SECTN_NUM, OPT_TAG)
);
