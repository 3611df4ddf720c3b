/*
 * Exercises the message channel against real sockets: a loopback datagram receiver for sending,
 * and local socket pairs for the stream side. The pairs let one test both feed a message in and
 * read back what the channel forwards.
 */
#include "queue/qmon/src/ZQQMMsg.h"

#include <sys/socket.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "queue/qmon/src/ZQQMTestReceiver.h"
#include "tools/misc/ZQADR.h"

namespace {

TEST(ZQQMMsg, OpensOneDatagramSocketPerPort) {
  ZQQMTestReceiver receiver;
  ZQQMMsg msg;
  ASSERT_EQ(msg.open(receiver.port()), 1);
  ZQSocketUDP* first = msg.udp();
  EXPECT_EQ(msg.host(), "127.0.0.1");
  EXPECT_EQ(msg.open(receiver.port()), 1);
  // The same pointer shows that a repeated open to the same port keeps the socket instead of
  // making a second one.
  EXPECT_EQ(msg.udp(), first);
  EXPECT_EQ(msg.setSocketOptions(), 1);
  EXPECT_EQ(msg.open(2000), 0);  // refused instead of stopping the process
  EXPECT_EQ(msg.closeUdp(), 1);
  EXPECT_FALSE(msg.hasUdp());
  EXPECT_EQ(msg.setSocketOptions(), 0);
}

TEST(ZQQMMsg, SendsTheTextFormAndItsNulThenEmptiesTheBuffer) {
  ZQQMTestReceiver receiver;
  ZQQMMsg msg;
  ASSERT_EQ(msg.open(receiver.port()), 1);
  ZQADR buffer(64);
  ASSERT_EQ(msg.prepareWrite(&buffer), 1);
  int value = -7;
  buffer.transferInt(&value);
  EXPECT_EQ(msg.send(&buffer), 1);
  // The item count comes first, then the quoted item. The NUL is added separately because a string
  // built from a literal would stop before it.
  EXPECT_EQ(receiver.datagram(), std::string("[1,\"-7\"]") + '\0');
  EXPECT_EQ(buffer.count(), 0u);
  EXPECT_EQ(msg.send(nullptr), 0);
}

TEST(ZQQMMsg, ReceivesFromAStreamUpToItsNulOrEnd) {
  struct Case {
    std::string sent;
    unsigned int items;
  };
  // The first case must stop at the NUL and leave "junk" unread; the second has no NUL and ends
  // only because the writing end is closed before the receive.
  const Case cases[] = {{std::string("[1,\"ab\"]") + '\0' + "junk", 1}, {"[2,\"a\",\"b\"]", 2}};
  for (const Case& c : cases) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(::write(pair[1], c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size()));
    ::close(pair[1]);
    ZQQMMsg msg;
    EXPECT_EQ(msg.receiveFrom(pair[0]), 1);
    ASSERT_NE(msg.inBuf(), nullptr);
    EXPECT_EQ(msg.inBuf()->count(), c.items);
    ::close(pair[0]);
  }
}

TEST(ZQQMMsg, RefusesTheStandardDescriptors) {
  ZQQMMsg msg;
  EXPECT_EQ(msg.forward(2), 0);
  EXPECT_EQ(msg.receiveFrom(1), 0);
  // Without a socket the descriptor is -1, so this returns at once instead of blocking.
  EXPECT_EQ(msg.receive(), 0);  // no socket
}

TEST(ZQQMMsg, ForwardsTheLastMessageReceived) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const char text[] = "[1,\"42\"]";
  // sizeof includes the NUL: 8 characters and the terminator make 9 bytes.
  ASSERT_EQ(::write(pair[1], text, sizeof text), static_cast<ssize_t>(sizeof text));
  ZQQMMsg msg;
  ASSERT_EQ(msg.receiveFrom(pair[0]), 1);
  // A socket pair works both ways, so what is forwarded on pair[0] can be read at pair[1].
  EXPECT_EQ(msg.forward(pair[0]), 1);
  char back[32] = {};
  ASSERT_EQ(::read(pair[1], back, sizeof back), static_cast<ssize_t>(sizeof text));
  EXPECT_STREQ(back, text);
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
