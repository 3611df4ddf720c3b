#include "sqlobj/SQLrow.h"

SQLrow::SQLrow(SQLresult* owner, int count)
    : owner_(owner), values_(count > 0 ? new SQLvalue[count] : nullptr), count_(count > 0 ? count : 0) {}
