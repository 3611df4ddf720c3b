#ifndef ZQ_TOOLS_TRANSPORT_ZQADDRESS_H_
#define ZQ_TOOLS_TRANSPORT_ZQADDRESS_H_

#include <iosfwd>

#include "tools/misc/ZQString.h"

class ZQADR;

// The local end of this process's communication: the user running it, the
// host it runs on, a free extra name and the process id. "?" marks an
// unknown name and -1 an unknown process id. The constructor looks nothing
// up; init() asks the system.
class ZQAddress {
 public:
  ZQAddress();
  virtual ~ZQAddress() = default;

  virtual void setUserName(const char* name);
  virtual const ZQString& userName() const;
  virtual void setHostName(const char* name);
  virtual const ZQString& hostName() const;
  virtual void setExtraName(const char* name);
  virtual const ZQString& extraName() const;
  virtual void setPid(int pid);
  virtual int pid() const;

  // initHost, initUser and initPid in turn, stopping at the first failure;
  // 1 when all three succeeded. A failure is reported as a warning.
  virtual int init();
  virtual int initHost();
  virtual int initUser();
  virtual int initPid();

  // Whether the first item of the buffer names this class. The buffer is
  // taken as a copy so the caller's read position does not move.
  virtual bool readTypeName(ZQADR buffer);
  // The class name item followed by the body, in either direction.
  virtual bool transfer(ZQADR& buffer);
  // [user,host,extra,pid]
  virtual bool print(std::ostream& out) const;
  virtual bool read(std::istream& in);
  virtual bool transferBody(ZQADR& buffer);
  virtual void dump() const;
  virtual const char* className() const;

  // False when any name known on both sides differs, or when both process
  // ids are known and differ.
  bool matches(const ZQAddress& other) const;

 protected:
  int debug_;  // "-ipcDebug" on the command line: failures also go to stderr

 private:
  ZQString userName_;
  ZQString hostName_;
  ZQString extraName_;
  int pid_;
};

// Helpers shared by the text forms of the address classes.
namespace zq_address_text {

// Reads one name: a quoted text as ZQString::read reads it, or else a run
// of letters, digits and the characters that host and user names use
// ("._-$@?"). Any other character ends the name and is left in the stream.
bool readName(std::istream& in, ZQString& name);
// Consumes the expected separator character; anything else sets the
// stream's fail state.
bool expect(std::istream& in, char separator);
// Moves a name through the buffer as one string item.
bool transferName(ZQADR& buffer, ZQString& name);

}  // namespace zq_address_text

#endif  // ZQ_TOOLS_TRANSPORT_ZQADDRESS_H_
