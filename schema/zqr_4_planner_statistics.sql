-- Statistics for the server's query planner on the tables the rule manager
-- reads and writes, as a message type of 10,000 rules would give them: each
-- rule with two arguments, one boolean node and one subscription of two
-- action rows, the rules and subscriptions registered as permission
-- components. They hold no data: without them the planner takes every
-- index for equally narrow and may walk all subscriptions (or rules) of a
-- message type to spare a sort of the few that one rule has, so that
-- reading a rule grows with the rules stored. Running ANALYZE later on a
-- server replaces them with what it finds there.
--
-- ANALYZE of one of them makes the statistics table (the table is empty
-- here, so it finds nothing); the rows below are then the statistics,
-- which every session opened afterwards reads.
ANALYZE ZQR_SUBN_MSTR;
DELETE FROM sqlite_stat1 WHERE tbl IN ('ZQR_RULE', 'ZQR_BOOLEAN', 'ZQR_ARG', 'ZQR_OPERATION', 'ZQR_SUBN_LIST',
  'ZQR_SUBN_MSTR', 'ZQR_SUBN_ACT', 'ZQ_CMPNT_GRANT', 'ZQ_PERMISSION_LIST');
-- Each row: the index's rows, then the rows one value of its first column,
-- of its first two columns, ... stands for on average.
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
  ('ZQR_RULE', 'sqlite_autoindex_ZQR_RULE_1', '10000 10000 10000 1'),
  ('ZQR_RULE', 'sqlite_autoindex_ZQR_RULE_2', '10000 10000 10000 1'),
  ('ZQR_RULE', 'ZQR_RULE_LOAD', '10000 10000 10000 1 1 1 1 1 1'),
  ('ZQR_BOOLEAN', 'sqlite_autoindex_ZQR_BOOLEAN_1', '10000 10000 10000 1 1'),
  ('ZQR_ARG', 'sqlite_autoindex_ZQR_ARG_1', '20000 20000 20000 2 1'),
  ('ZQR_ARG', 'ZQR_ARG_OPERN', '20000 20000 20000 20'),
  ('ZQR_ARG', 'ZQR_ARG_LOAD', '20000 20000 20000 20 2 1 1 1 1 1 1 1'),
  ('ZQR_OPERATION', 'sqlite_autoindex_ZQR_OPERATION_1', '1000 1000 1000 1'),
  ('ZQR_OPERATION', 'sqlite_autoindex_ZQR_OPERATION_2', '1000 1000 1000 10 1 1'),
  ('ZQR_SUBN_LIST', 'sqlite_autoindex_ZQR_SUBN_LIST_1', '10000 10000 10000 1'),
  ('ZQR_SUBN_LIST', 'sqlite_autoindex_ZQR_SUBN_LIST_2', '10000 10000 10000 1'),
  ('ZQR_SUBN_MSTR', 'sqlite_autoindex_ZQR_SUBN_MSTR_1', '10000 10000 10000 1 1'),
  ('ZQR_SUBN_MSTR', 'ZQR_SUBN_MSTR_SUBN', '10000 10000 10000 1'),
  ('ZQR_SUBN_ACT', 'ZQR_SUBN_ACT_SEQ', '20000 20000 20000 2 2 1'),
  ('ZQ_CMPNT_GRANT', 'sqlite_autoindex_ZQ_CMPNT_GRANT_1', '80000 4 1'),
  ('ZQ_CMPNT_GRANT', 'ZQ_CMPNT_GRANT_KEY', '80000 16000 4'),
  ('ZQ_PERMISSION_LIST', 'sqlite_autoindex_ZQ_PERMISSION_LIST_1', '80000 4 2 1');
