// The root of the rule-management library's store objects: each store is
// made by its factory and destroyed through deleteDbObject, whatever its
// class.
#ifndef ZQ_RULES_RMGR_STORE_ZQRMGRDBOBJECT_H_
#define ZQ_RULES_RMGR_STORE_ZQRMGRDBOBJECT_H_

class ZQRMgrDbObject {
 public:
  virtual ~ZQRMgrDbObject() = default;
};

// Destroys a store through its virtual destructor; null is ignored.
inline void deleteDbObject(ZQRMgrDbObject* object) { delete object; }

#endif  // ZQ_RULES_RMGR_STORE_ZQRMGRDBOBJECT_H_
