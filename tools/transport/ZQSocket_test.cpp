#include "tools/transport/ZQSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tools/transport/ZQSelector.h"
#include "tools/transport/ZQSocketTCP.h"
#include "tools/transport/ZQSocketUDP.h"
#include "tools/transport/ZQTestSupport.h"

namespace {

// Lines of the captured log that carry the originator.
int reportsOf(const ZQCapturedLog& log, const std::string& originator) {
  int count = 0;
  for (const std::string& line : log.lines()) {
    // The bar after the originator makes the match exact, so a longer name that merely starts the
    // same is not counted.
    if (line.rfind("CRIT|", 0) == 0 && line.find("|SCOMP=" + originator + "|") != std::string::npos) {
      ++count;
    }
  }
  return count;
}

// A port nobody listens on: the system picks it, then it is given back.
int freePort() {
  ZQTestPeer peer;
  // The port is read before the peer's destructor closes the socket and frees it.
  return peer.port();
}

TEST(ZQSocketTCP, ConnectsSendsAndIsWatched) {
  ZQCapturedLog log;
  ZQTestPeer listener;
  ZQSocketTCP client("127.0.0.1", listener.port());
  ASSERT_GE(client.handle(), 0);
  ASSERT_EQ(client.connect(1), 1);
  // The connect has already completed through the listen queue, so one thread can play both sides.
  int server = listener.accept();
  ASSERT_GE(server, 0);

  EXPECT_EQ(client.write("hello", 5), 5);
  EXPECT_EQ(readExactly(server, 5), "hello");

  ZQSelector selector;
  // Becomes a poll time-out of 100 ms; the handle is writable at once, so the wait does not last
  // that long.
  selector.setTimeout(0, 100000);
  selector.add(client.handle(), ZQSelector::kRead | ZQSelector::kWrite);
  EXPECT_EQ(selector.wait(client.handle()), 1);  // writable, nothing to read
  EXPECT_EQ(selector.test(client.handle()), ZQSelector::kWrite);

  ASSERT_EQ(send(server, "back", 4, 0), 4);
  // The last wait left the handle in the write set. Without clearing, it would be ready there as
  // well and the count would be 2. The time-out is kept.
  selector.clear();
  selector.add(client.handle(), ZQSelector::kRead);
  EXPECT_EQ(selector.wait(client.handle()), 1);
  EXPECT_EQ(selector.test(client.handle()), ZQSelector::kRead);
  EXPECT_EQ(client.canRead(), 4);
  EXPECT_EQ(readExactly(client.handle(), 4), "back");
  close(server);
  EXPECT_TRUE(log.lines().empty());
}

TEST(ZQSocketTCP, ServerAcceptsOnlyWhenAClientWaits) {
  ZQCapturedLog log;
  int port = freePort();
  ZQSocketTCP server("127.0.0.1", port);
  // The address that a client would connect to serves here as the one to bind.
  ASSERT_EQ(server.initServer(), 1);
  // Nobody waiting yet: no connection, but the listener stays open.
  EXPECT_LT(server.accept(), 0);
  EXPECT_GE(server.handle(), 0);

  ZQSocketTCP client("127.0.0.1", port);
  ASSERT_EQ(client.connect(1), 1);
  ZQSelector selector;
  // An upper bound only: the wait ends as soon as the pending connection makes the listener
  // readable.
  selector.setTimeout(2, 0);
  selector.add(server.handle(), ZQSelector::kRead);
  ASSERT_EQ(selector.wait(server.handle()), 1);
  int accepted = server.accept();
  EXPECT_GE(accepted, 0);
  close(accepted);
  EXPECT_TRUE(log.lines().empty());
}

TEST(ZQSocketTCP, FailuresAreReportedOnce) {
  ZQCapturedLog log;
  ZQSocketTCP quiet("127.0.0.1", freePort());
  // Returns before the handle is used, so it does not matter that the socket is not connected yet.
  EXPECT_EQ(quiet.write(nullptr, 5), 0);  // a null buffer is no failure
  EXPECT_EQ(quiet.connect(0), 0);
  EXPECT_EQ(quiet.handle(), -1);
  EXPECT_NE(quiet.lastError(), 0);
  EXPECT_EQ(reportsOf(log, "ZQSocket::connect()"), 0);

  ZQSocketTCP loud("127.0.0.1", freePort());
  EXPECT_EQ(loud.connect(1), 0);
  // The failed connect closed the handle, so send is called with -1 and fails, which makes the
  // second report.
  EXPECT_LT(loud.write("x", 1), 1);  // the handle is gone
  EXPECT_EQ(reportsOf(log, "ZQSocket::connect()"), 1);
  EXPECT_EQ(reportsOf(log, "ZQSocket::write->send()"), 1);
  // One connect and one write report, both from the second socket; the quiet one added nothing.
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(ZQSocketTCP, UnknownServiceLeavesSocketUnconnectable) {
  ZQCapturedLog log;
  ZQSocketTCP socket(nullptr, "no-such-service");
  // The failed look-up leaves -1, which fillPeer refuses, so no connection is tried.
  EXPECT_EQ(socket.address().port(), -1);
  EXPECT_EQ(socket.connect(0), 0);  // never port 65535
  EXPECT_EQ(reportsOf(log, "ZQAddressIP::initPort()->getservbyname"), 1);

  // A null host keeps the local host's own name.
  char host[256] = {};
  // The last byte stays zero, so the name is terminated even if it is cut short.
  gethostname(host, sizeof host - 1);
  EXPECT_STREQ(socket.address().hostName().data(), host);
}

TEST(ZQSocketTCP, SendToClosedPeerFailsWithoutSignal) {
  ZQCapturedLog log;
  ZQTestPeer listener;
  ZQSocketTCP client("127.0.0.1", listener.port());
  ASSERT_EQ(client.connect(1), 1);
  close(listener.accept());
  // The first send may still be taken before the reset arrives; a signal
  // would end the test program here.
  int result = 1;
  // At most 50 tries 10 ms apart, about half a second for the reset to arrive. The loop stops at
  // the first failure, which is why exactly one report is expected.
  for (int i = 0; i < 50 && result > 0; ++i) {
    result = client.write("data", 4);
    usleep(10000);
  }
  EXPECT_LT(result, 1);
  EXPECT_EQ(reportsOf(log, "ZQSocket::write->send()"), 1);
}

TEST(ZQSocketTCP, ShortSendsAreCompletedOrFailWhole) {
  ZQCapturedLog log;
  ZQTestPeer listener;
  int window = 65536;  // bounds what the peer takes without reading
  // Set on the listener before the client connects, because an accepted socket takes its buffer
  // size from the listener.
  setsockopt(listener.handle(), SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
  ZQSocketTCP client("127.0.0.1", listener.port());
  ASSERT_EQ(client.connect(1), 1);
  int small = 4096;
  setsockopt(client.handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  // A blocking socket would wait inside send; non-blocking mode makes it take part of the buffer
  // and exercises the loop in sendAll.
  ASSERT_EQ(client.setNonBlocking(), 1);
  int server = listener.accept();
  const std::string big(1 << 20, 'x');

  // The small send buffer takes the bytes piecemeal while a reader drains.
  std::string received;
  // The reader has to run beside the write: 1 MiB exceeds what the buffers hold, and without
  // draining the write would time out.
  std::thread reader([&] { received = readExactly(server, big.size()); });
  EXPECT_EQ(client.write(big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
  reader.join();
  EXPECT_EQ(received.size(), big.size());

  // Nobody reads now: what does not fit is not counted as sent.
  EXPECT_LT(client.write(big.data(), static_cast<int>(big.size())), 1);
  // The buffers fill, the wait for room runs out after one second, and the partly sent buffer
  // counts as one failure.
  EXPECT_EQ(reportsOf(log, "ZQSocket::write->send()"), 1);
  close(server);
}

TEST(ZQSocketUDP, SendsDatagramsToHostAndPort) {
  ZQCapturedLog log;
  ZQTestPeer receiver(SOCK_DGRAM);
  // The UDP constructor stops the process for a port of 2000 or less.
  ASSERT_GT(receiver.port(), 2000);
  ZQSocketUDP socket("127.0.0.1", receiver.port());
  EXPECT_EQ(socket.address().socketType(), 2);
  EXPECT_STREQ(socket.address().protocolName().data(), "udp");

  ZQSelector selector;
  selector.setTimeout(0, 50000);
  selector.add(receiver.handle(), ZQSelector::kRead);
  EXPECT_EQ(selector.wait(receiver.handle()), 0);  // nothing sent yet
  EXPECT_EQ(selector.test(receiver.handle()), 0);

  // Five bytes: the four letters and the terminating zero, which lets the received datagram be
  // compared as a string.
  EXPECT_EQ(socket.write("stat", 5), 5);
  // Added again because the timed-out wait emptied the set; the time-out set above still holds.
  selector.add(receiver.handle(), ZQSelector::kRead);
  EXPECT_EQ(selector.wait(receiver.handle()), 1);
  EXPECT_EQ(selector.test(receiver.handle()), ZQSelector::kRead);
  char datagram[16] = {};
  EXPECT_EQ(recv(receiver.handle(), datagram, sizeof datagram, 0), 5);
  EXPECT_STREQ(datagram, "stat");
  EXPECT_TRUE(log.lines().empty());
}

TEST(ZQSelector, SetsHoldAtMost64Handles) {
  ZQSelector selector;
  // 100 to 164 are 65 numbers, so 163 takes the last place. They need not be open, as add and test
  // only handle the stored numbers.
  for (int handle = 100; handle < 165; ++handle) selector.add(handle, ZQSelector::kRead);
  EXPECT_EQ(selector.test(163), ZQSelector::kRead);
  EXPECT_EQ(selector.test(164), 0);  // the 65th was ignored
  // Each set has its own count, so the full read set does not keep the handle out of the other
  // two.
  selector.add(7, ZQSelector::kWrite | ZQSelector::kException);
  EXPECT_EQ(selector.test(7), ZQSelector::kWrite | ZQSelector::kException);
  EXPECT_EQ(selector.test(8), 0);
  selector.clear();
  EXPECT_EQ(selector.test(100), 0);
}

using ZQSocketDeathTest = ::testing::Test;

TEST(ZQSocketDeathTest, PreconditionsStopTheProcess) {
  // The threadsafe style runs the test program anew for each child instead of continuing from a
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("ZQ_ALERT", "OFF", 1);
  // 2000 is the highest port refused. The pattern is matched against the child's standard error,
  // with the parentheses and the star escaped to stand for themselves.
  EXPECT_EXIT(ZQSocketUDP("127.0.0.1", 2000), ::testing::ExitedWithCode(255), "host != \\(char \\*\\)0 && port > 2000");
  EXPECT_EXIT(ZQSocketTCP(nullptr, static_cast<const char*>(nullptr)), ::testing::ExitedWithCode(255),
              "serviceName != \\(char \\*\\)0");
  unsetenv("ZQ_ALERT");
}

}  // namespace
