/*
 * Checks both address classes against the live system and through their text and buffer forms. The
 * expected host, user and process id come from system calls made by the test itself, and the
 * lookups need "localhost" and an "ssh" service entry on the machine. The captured log tells
 * failures that are reported from those that stay quiet.
 */
#include "tools/transport/ZQAddress.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <sstream>

#include "tools/misc/ZQADR.h"
#include "tools/transport/ZQAddressIP.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

std::string printed(const ZQAddress& address) {
  std::ostringstream out;
  address.print(out);
  return out.str();
}

TEST(ZQAddress, FreshAddressIsUnknownAndInitFindsThisProcess) {
  ZQAddress address;
  EXPECT_EQ(printed(address), "[?,?,?,-1]");

  ASSERT_EQ(address.init(), 1);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_STREQ(address.hostName().data(), host);
  EXPECT_STREQ(address.userName().data(), getpwuid(geteuid())->pw_name);
  EXPECT_EQ(address.pid(), getpid());
}

TEST(ZQAddress, MatchesIgnoresUnknownParts) {
  // Each row leaves at most one part unknown. The pair 6 and 7 fails although the names are equal,
  // while -1 against 7 passes.
  struct Case {
    const char* userA;
    int pidA;
    const char* userB;
    int pidB;
    bool matches;
  } cases[] = {
      {"?", 5, "bob", 5, true},    {"bob", 5, "ann", 5, false}, {"bob", -1, "bob", 7, true},
      {"bob", 6, "bob", 7, false}, {"bob", 7, "bob", 7, true},
  };
  for (const Case& c : cases) {
    ZQAddress a, b;
    a.setUserName(c.userA);
    a.setPid(c.pidA);
    b.setUserName(c.userB);
    b.setPid(c.pidB);
    EXPECT_EQ(a.matches(b), c.matches) << c.userA << c.pidA << " vs " << c.userB << c.pidB;
  }
}

TEST(ZQAddress, ReadsItsPrintedForm) {
  // Blanks between items and quoted names are accepted. In "[a;b,c,5]" the name ends at the
  // semicolon where a comma is due, and "[a,b,c]" closes where the comma before the process id is
  // due.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"[a,b,c,5]", true},  {"[ \"x y\" , host.example-1 ,?, 42 ]", true},
      {"[a;b,c,5]", false}, {"[a,b,c]", false},
      {"(a,b,c,5]", false}, {"[a,b,c,5", false},
  };
  for (const Case& c : cases) {
    ZQAddress address;
    std::istringstream in(c.text);
    EXPECT_EQ(address.read(in), c.ok) << c.text;
    EXPECT_EQ(in.fail(), !c.ok) << c.text;
  }
  ZQAddress address;
  std::istringstream in("[a,b,c,5]");
  address.read(in);
  EXPECT_EQ(printed(address), "[a,b,c,5]");
}

TEST(ZQAddress, NulByteEndsAName) {
  ZQAddress address;
  // The array size less its final NUL is used as the length, so the embedded NUL stays in the
  // text. It is no name character, so the name ends after "a" and expect() meets the NUL instead
  // of a comma.
  const char text[] = "[a\0b,h,c,5]";
  std::istringstream in(std::string(text, sizeof text - 1));
  EXPECT_FALSE(address.read(in));
  EXPECT_EQ(printed(address), "[?,?,?,-1]");
}

// The IPv4 address is a 32-bit value: a buffer stating a larger one is
// refused, not cut down to its low bits.
TEST(ZQAddressIP, BufferWithAddressBeyond32BitsIsRefused) {
  // The first value is 2^32 - 1, the largest that fits; the second is 2^32 + 1, whose low 32 bits
  // are just 1.
  for (const char* ipv4 : {"4294967295", "4294967297"}) {
    ZQADR buffer;
    buffer.setDirection(ZQADR::kWriting);
    // The items follow the order of transfer(): class name, user, host, extra name, process id,
    // then family, socket type, address type, IPv4 address, port, protocol and service.
    for (const char* item : {"ZQAddressIP", "u", "h", "x", "7", "2", "1", "2", ipv4, "5632", "tcp", "ssh"}) {
      ASSERT_EQ(buffer.appendItem(item), 1);
    }
    buffer.setDirection(ZQADR::kReading);
    ZQAddressIP address;
    bool fits = std::string(ipv4) == "4294967295";
    EXPECT_EQ(address.transfer(buffer), fits) << ipv4;
    if (fits) {
      EXPECT_EQ(address.ipv4(), 4294967295u);
    }
  }
}

TEST(ZQAddressIP, TextAndBufferFormsRoundTrip) {
  ZQCapturedLog log;
  ZQAddressIP sent;
  // A numeric host resolves without a name server, so the expected address is known.
  sent.setHostName("127.0.0.1");
  ASSERT_EQ(sent.initAddress(), 1);
  sent.setServiceName("ssh");
  ASSERT_EQ(sent.initPort(), 1);
  sent.setExtraName("monitor one");

  std::ostringstream out;
  sent.print(out);
  // Address and port are printed as stored, in network byte order, hence htonl and htons on the
  // expected side.
  EXPECT_EQ(out.str(),
            "[2,1,2," + std::to_string(htonl(INADDR_LOOPBACK)) + "," + std::to_string(htons(22)) + ",tcp,ssh]");
  ZQAddressIP fromText;
  std::istringstream in(out.str());
  ASSERT_TRUE(fromText.read(in));
  EXPECT_EQ(fromText.ipv4(), sent.ipv4());
  EXPECT_EQ(fromText.port(), sent.port());

  ZQADR buffer;
  buffer.setDirection(ZQADR::kWriting);
  ASSERT_TRUE(sent.transfer(buffer));
  ZQADR received;
  received = buffer;
  received.setDirection(ZQADR::kReading);
  ZQAddress plain;
  ZQAddressIP copy;
  // Each check reads from its own copy of the buffer, so transfer() below still finds the class
  // name first.
  EXPECT_FALSE(plain.readTypeName(received));
  ASSERT_TRUE(copy.readTypeName(received));
  ASSERT_TRUE(copy.transfer(received));
  EXPECT_TRUE(copy.equals(sent));
  // The text form above does not carry the extra name, so its arrival, blank included, is checked
  // on the buffer copy.
  EXPECT_STREQ(copy.extraName().data(), "monitor one");
  EXPECT_TRUE(log.lines().empty());
}

TEST(ZQAddressIP, ResolvesHostsAndServices) {
  ZQCapturedLog log;
  ZQAddressIP address;
  address.setHostName("localhost");
  ASSERT_EQ(address.initAddress(), 1);
  EXPECT_EQ(address.addressType(), AF_INET);
  EXPECT_EQ(address.ipv4(), htonl(INADDR_LOOPBACK));
  EXPECT_EQ(ZQAddressIP::lookupServicePort("ssh", "tcp"), htons(22));
  EXPECT_EQ(ZQAddressIP::lookupServicePort("no-such-service", "tcp"), -1);

  // Unset names fail quietly: only the first character is looked at.
  address.setHostName("?unknown");
  EXPECT_EQ(address.initAddress(), 0);
  EXPECT_EQ(address.initPort(), 0);  // the service name is still "?"
  EXPECT_TRUE(log.lines().empty());

  address.setServiceName("no-such-service");
  EXPECT_EQ(address.initPort(), 0);
  // The failed lookup leaves the port at its initial -1.
  EXPECT_EQ(address.port(), -1);
  // The .invalid domain is reserved, so this name is not expected to resolve anywhere.
  address.setHostName("no-such-host.invalid");
  EXPECT_EQ(address.initAddress(), 0);
  std::vector<std::string> lines = log.lines();
  // One line for each reported failure, in call order: the service first, then the host.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("CRIT|", 0), 0u);
  EXPECT_NE(lines[0].find("|SCOMP=ZQAddressIP::initPort()->getservbyname|"), std::string::npos);
  EXPECT_NE(lines[1].find("|SCOMP=ZQAddressIP::initAddress->gethostbyname|"), std::string::npos);
}

}  // namespace
