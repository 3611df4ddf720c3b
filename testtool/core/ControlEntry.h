// The one function a control library exports: a new control instance whose
// handles live in `handles` (the process-wide table, owned by the program).
#ifndef ZQ_TESTTOOL_CORE_CONTROLENTRY_H_
#define ZQ_TESTTOOL_CORE_CONTROLENTRY_H_

class HandleTable;
class ZQMgrs;
class ZQObjs;

inline constexpr const char* kObjsEntryName = "ZQCreateObjsControl";
inline constexpr const char* kMgrsEntryName = "ZQCreateMgrsControl";

extern "C" {
using ObjsEntry = ZQObjs* (*)(HandleTable* handles);
using MgrsEntry = ZQMgrs* (*)(HandleTable* handles);
}

#endif  // ZQ_TESTTOOL_CORE_CONTROLENTRY_H_
