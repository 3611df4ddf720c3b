-- The pool of free physical slots (queue id 0), empty until slots are
-- added: each free range is a ZQQ_SEG row of queue 0, section 0, with its
-- ZQQ_SLOT rows, and TOT_SLOTS counts them.
INSERT INTO ZQQ_CHARSTCS (QUE_ID, QUE_NAME, VER_INFO, TOT_SLOTS, FILLER1, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6)
VALUES (0, 'ZQQ_FREE_POOL', ' Kestrix Version 4.01 ', 0, ' ', ' ', ' ', ' ', ' ', ' ');
