-- Flat output format TAGGED_OUT over the tagged input format FLAT_TAGS (load
-- flat_parse.sql first): output fields that find their input by its tag.
--   1 FP_B  field type 2, tag 'B=' written before the value; optional
--   2 TO_COMMA  field type 3: the fixed value ','
--   3 FP_A  field type 1, found by the tag 'A=', no tag written
-- A field's tag literal is the key of its input, not a width: each value
-- keeps its own length, so that "B=bravo;A=alpha;\r\n" reformats into
-- "B=bravo,alpha" and "A=x;\r\n" into ",x".
-- Ids 3600 to 3699 belong to this fixture (see README.md).

INSERT INTO ZQF_LITRL (LITRL_ID, LITRL_NAME, LITRL_LEN, LITRL_VAL) VALUES (3600, 'TO_COMMA', 1, '2c');

INSERT INTO ZQF_FMT (FMT_ID, FMT_NAME, INPUT_IND, COMPOUND_IND) VALUES (3600, 'TAGGED_OUT', 0, 0);
INSERT INTO ZQF_FLAT_FMT (FMT_ID, DECOMPOSITION_ID, MSG_LEN, TERM_ID, DELIM_ID) VALUES (3600, 1, 0, 0, 0);

INSERT INTO ZQF_FLD (FLD_ID, FLD_NAME, FLD_COMMENT) VALUES (3600, 'TO_COMMA', 'fixed separator');

-- The tag literals are FLAT_TAGS's own (201 'A=', 202 'B=').
INSERT INTO ZQF_OUT_MSTR (OUTPUT_CNTL_ID, CNTL_NAME, FLD_TYPE_ID, DATA_TYPE_ID, OPTL_IND, TAG_ID, TAG_TYPE_ID, FLD_VAL, CNTL_ID)
  VALUES (3600, 'TO_B_TAGGED', 2, 1, 1, 202, 1, 0, 0);
INSERT INTO ZQF_OUT_MSTR (OUTPUT_CNTL_ID, CNTL_NAME, FLD_TYPE_ID, DATA_TYPE_ID, OPTL_IND, TAG_ID, TAG_TYPE_ID, FLD_VAL, CNTL_ID)
  VALUES (3601, 'TO_COMMA', 3, 1, 0, 0, 0, 3600, 0);
INSERT INTO ZQF_OUT_MSTR (OUTPUT_CNTL_ID, CNTL_NAME, FLD_TYPE_ID, DATA_TYPE_ID, OPTL_IND, TAG_ID, TAG_TYPE_ID, FLD_VAL, CNTL_ID)
  VALUES (3602, 'TO_A_BY_TAG', 1, 1, 0, 201, 0, 0, 0);

INSERT INTO ZQF_OUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, OUTPUT_CNTL_ID, ACCESS_MODE, SUBSCRIPT, IN_FLD_ID) VALUES (3600, 1, 201, 3600, 1, 0, 201);
INSERT INTO ZQF_OUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, OUTPUT_CNTL_ID, ACCESS_MODE, SUBSCRIPT, IN_FLD_ID) VALUES (3600, 2, 3600, 3601, 0, 0, 0);
INSERT INTO ZQF_OUT_FMT_FLD (FMT_ID, SEQ_NUM, FLD_ID, OUTPUT_CNTL_ID, ACCESS_MODE, SUBSCRIPT, IN_FLD_ID) VALUES (3600, 3, 200, 3602, 1, 0, 200);

-- Keep the id counters ahead of the ids used here.
UPDATE ZQF_ID_CNTR SET SEQ_NUM = max(SEQ_NUM, 3699)
  WHERE ID_TYPE IN ('ZQF_FMT', 'ZQF_FLD', 'ZQF_LITRL', 'ZQF_OUT_MSTR');
