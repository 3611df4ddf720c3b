-- Seed rows of the product and component-permission tables.

INSERT INTO ZQ_PRODUCT_MSTR (NAME_VER) VALUES ('4.0');

-- The node name of this database; an installation may rename it.
INSERT INTO ZQ_NODE_MSTR (ATTR_NAME, ATTR_VAL) VALUES ('ZQDatabaseName', 'ZQDB');

-- The five component types: level 1 is the component itself.
INSERT INTO ZQ_HIERARCHY (HIERARCHY_ID, HIERARCHY_LVL, CMPNT_TYPE) VALUES (1, 1, 'Rule');
INSERT INTO ZQ_HIERARCHY (HIERARCHY_ID, HIERARCHY_LVL, CMPNT_TYPE) VALUES (2, 1, 'Subscription');
INSERT INTO ZQ_HIERARCHY (HIERARCHY_ID, HIERARCHY_LVL, CMPNT_TYPE) VALUES (3, 2, 'MessageType');
INSERT INTO ZQ_HIERARCHY (HIERARCHY_ID, HIERARCHY_LVL, CMPNT_TYPE) VALUES (4, 3, 'ApplicationGroup');
INSERT INTO ZQ_HIERARCHY (HIERARCHY_ID, HIERARCHY_LVL, CMPNT_TYPE) VALUES (5, 4, 'Node');
