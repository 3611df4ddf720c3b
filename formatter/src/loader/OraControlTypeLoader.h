// Reads the control type of output controls: of one control id
// (ZQF_GET_CNTL) or of every control (ZQF_GET_ALL_DSCR), for the
// process-wide control-type table.
#ifndef ZQ_FORMATTER_SRC_LOADER_ORACONTROLTYPELOADER_H_
#define ZQ_FORMATTER_SRC_LOADER_ORACONTROLTYPELOADER_H_

class ControlTypeTable;
class DbmsSession;

// 1 when the block ran and returned 0 (the type is then in *controlType;
// it may have been written even when the result is 0), else 0.
int oraGetControlType(DbmsSession* session, int controlId, int* controlType);

// Places every stored control description in the table by its control id.
// 1 when both blocks ran and returned 0 (an empty schema gives 1 and places
// nothing); 0 otherwise, and for a control id below 0, which the table
// cannot be addressed by (the rows placed before it stay).
int oraGetAllControlDescs(DbmsSession* session, ControlTypeTable* table);

#endif  // ZQ_FORMATTER_SRC_LOADER_ORACONTROLTYPELOADER_H_
