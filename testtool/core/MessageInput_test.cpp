#include "testtool/core/MessageInput.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gtest/gtest.h"
#include "testsupport/OtherUser.h"
#include "testsupport/PipeWithoutWriter.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/TestDoubles.h"

namespace {

using namespace std::string_literals;

class MessageInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zqinput-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The input was already constructed at this point; it sees the session because it keeps a
    // reference to the handles, not a copy.
    handles.queueSession = 77;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Binary mode keeps NULs and newlines exactly as given. The stream is a temporary, so the file
  // is flushed and closed before the path is returned and can be read at once.
  std::string file(const std::string& name, const std::string& bytes) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Reads until the end-of-file question; the messages read before it.
  std::vector<std::string> readAll(const std::string& bytes) {
    // The source comes first because switching it drops the name: the missing-names test relies on
    // that when it goes from a file to the queue and is told that a name is needed.
    input.setSource(kSourceFile);
    input.nameField = file("in.txt", bytes);
    // The first read opens the file. The loop normally ends when the end-of-file question is
    // answered No; the limit of 20 ends it if a broken reader never reaches the end, so such a
    // fault fails the comparison instead of hanging the run.
    std::vector<std::string> messages;
    while (input.getMessage() && messages.size() < 20) messages.push_back(input.message().bytes());
    return messages;
  }

  FakeObjs objs;
  SessionHandles handles;
  ScriptedPrompt prompt;
  MemorySettings settings;
  // Declared after the doubles it refers to: members are built in order and destroyed in reverse,
  // so its destructor can still call them.
  MessageInput input{objs, handles, prompt, settings, "SOFTWARE\\Pelvar\\Vantivo\\Settings\\Test Format"};
  std::string folder_;
};

constexpr const char* kEndOfFile = "Error: The end of the input file has been reached.\nDo you want to reset the file?";

// One file and the options to read it with. The cases use designated initializers, which must
// follow the order of these fields, so a new field belongs where the existing cases still compile.
struct FileCase {
  const char* name;
  std::string bytes;
  std::string bufferSize = "2048";
  int recordMode = FormOptionsFDXStruct::kNewLine;
  std::string delimiter = "";
  std::string recordLength = "";
  bool append = false;
  std::vector<std::string> messages;
};

class FileRecords : public MessageInputTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileRecords, SplitTheFileIntoMessages) {
  // Starting from the current record leaves the options a case does not name, such as text mode,
  // at their defaults. They are applied before the file is opened.
  const FileCase& c = GetParam();
  FormOptionsFDXStruct record = input.optionsRecord();
  record.bufferSize = c.bufferSize;
  record.recordMode = c.recordMode;
  record.specialDelimiter = c.delimiter;
  record.recordLength = c.recordLength;
  record.appendDelimiter = c.append;
  input.applyOptions(record);
  EXPECT_EQ(readAll(c.bytes), c.messages);
  // Exactly one question shows that reading stopped at the real end of the file and not at the
  // limit in readAll().
  EXPECT_EQ(prompt.questions, (std::vector<std::string>{kEndOfFile}));
}

// A buffer size of 4 gives pieces of 3 bytes. "abc" fills one exactly, so its newline is still
// unread and comes back as an empty message. Fixed records of 5 split 12 bytes into two and drop
// "AB"; a record of 10 is not cut by the buffer size. Delimiters are hexadecimal: "7C" is '|', and
// "7" is byte 0x07, not 0x70 ('p'). The literals there are split because "\x07b" would be read as
// one escape, 0x7B. The s suffix keeps the bytes after a NUL.
INSTANTIATE_TEST_SUITE_P(
    Options, FileRecords,
    ::testing::Values(
        FileCase{.name = "LinesWithAnEmptyOneAndNoFinalNewLine", .bytes = "a\n\nb", .messages = {"a", "", "b"}},
        FileCase{.name = "LongLineInPiecesOfBufferSizeLessOne",
                 .bytes = "0123456789\n",
                 .bufferSize = "4",
                 .messages = {"012", "345", "678", "9"}},
        FileCase{.name = "LineOfTheLimitIsFollowedByAnEmptyOne",
                 .bytes = "abc\n",
                 .bufferSize = "4",
                 .messages = {"abc", ""}},
        FileCase{.name = "FixedLengthDropsAShortLastRecord",
                 .bytes = "0123456789AB",
                 .recordMode = FormOptionsFDXStruct::kFixedLength,
                 .recordLength = "5",
                 .messages = {"01234", "56789"}},
        FileCase{.name = "FixedLengthLongerThanTheBuffer",
                 .bytes = "0123456789",
                 .bufferSize = "4",
                 .recordMode = FormOptionsFDXStruct::kFixedLength,
                 .recordLength = "10",
                 .messages = {"0123456789"}},
        FileCase{.name = "SpecialDelimiter",
                 .bytes = "a|b\n|c",
                 .recordMode = FormOptionsFDXStruct::kSpecialDelimiter,
                 .delimiter = "7C",
                 .messages = {"a", "b\n", "c"}},
        FileCase{.name = "SingleDigitDelimiterIsTheByteItNames",
                 .bytes = "a\x07" "b\x70" "c\x07" "d",
                 .recordMode = FormOptionsFDXStruct::kSpecialDelimiter,
                 .delimiter = "7",
                 .messages = {"a", "b\x70" "c", "d"}},
        FileCase{.name = "AppendedDelimiterAlsoAfterACutAndTheLastLine",
                 .bytes = "abcd\nx",
                 .bufferSize = "4",
                 .append = true,
                 .messages = {"abc\n", "d\n", "x\n"}},
        FileCase{.name = "NulBytesStayInTheMessage", .bytes = "a\0b\n"s, .messages = {"a\0b"s}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Yes rewinds the file but that call still returns false; the next one delivers "a". The four
// questions are one in readAll(), one answered Yes, and two answered No, since a file left at its
// end asks again on each read.
TEST_F(MessageInputTest, YesAtTheEndReadsTheFileAgainNoLeavesItAtItsEnd) {
  readAll("a\n");
  prompt.answerYes = true;
  ASSERT_FALSE(input.getMessage());
  prompt.answerYes = false;
  EXPECT_TRUE(input.getMessage());
  EXPECT_EQ(input.message().bytes(), "a");
  EXPECT_FALSE(input.getMessage());
  EXPECT_FALSE(input.getMessage());
  EXPECT_EQ(prompt.questions.size(), 4u);
}

TEST_F(MessageInputTest, ANewNameOpensTheNewFileAndTheSameNameKeepsThePosition) {
  std::string first = file("one", "1a\n1b\n");
  std::string second = file("two", "2a\n");
  input.setSource(kSourceFile);
  input.nameField = first;
  ASSERT_TRUE(input.getMessage());
  // Leaving the field with its text unchanged must not reopen the file, or the next read would
  // give "1a" again.
  input.nameFieldLeft();
  ASSERT_TRUE(input.getMessage());
  EXPECT_EQ(input.message().bytes(), "1b");
  input.nameField = second;
  input.nameFieldLeft();
  EXPECT_EQ(input.message().bytes(), "1b");  // the message shown stays
  ASSERT_TRUE(input.getMessage());
  EXPECT_EQ(input.message().bytes(), "2a");
}

TEST_F(MessageInputTest, MissingNamesAndFilesAreReported) {
  input.setSource(kSourceFile);
  EXPECT_FALSE(input.getMessage());
  input.nameField = folder_ + "/missing";
  EXPECT_FALSE(input.getMessage());
  input.setSource(kSourceQueue);
  EXPECT_FALSE(input.getMessage());
  input.nameField = "NOQ";
  EXPECT_FALSE(input.getMessage());
  // One error per failed read, in order. The default input section is 0, which the last text
  // repeats.
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{
                "You must supply a File Name", "Could not open the specified file [" + folder_ + "/missing]",
                "You must supply a Queue Name",
                "Could not connect to queue[NOQ].\nError Code     = -29\nError Message  = queue error"
                "\n\nThe queue NOQ (section 0) does not exist or cannot be opened on the queue session."}));
  EXPECT_FALSE(input.sourceOpen());
}

TEST_F(MessageInputTest, QueueReadsCommitOrWithAutoRollbackLeaveTheMessage) {
  objs.queues["Q1"].messages = {{"first", {{"OPT_APP_GRP", "G1"}, {"OPT_MSG_TYPE", "T1"}}}, {"second", {}}};
  input.start();
  input.nameField = "Q1";
  input.options.autoRollback = true;
  // Each read is its own unit of work. Rolled back, it leaves "first" on the queue, so the second
  // read gets it again, over the same connection.
  ASSERT_TRUE(input.getMessage());
  ASSERT_TRUE(input.getMessage());
  EXPECT_EQ(input.message().bytes(), "first");
  EXPECT_EQ(input.appGroupField, "G1");
  EXPECT_EQ(input.msgTypeField, "T1");
  EXPECT_EQ(objs.calls, (std::vector<std::string>{"queueConnect Q1 0", "begin", "rollback", "begin", "rollback"}));

  input.options.autoRollback = false;
  // Committed reads remove their messages: the first takes "first", the second "second", and the
  // queue is then empty.
  ASSERT_TRUE(input.getMessage());
  ASSERT_TRUE(input.getMessage());
  // A message without the options empties the boxes.
  EXPECT_EQ(input.message().bytes(), "second");
  EXPECT_EQ(input.appGroupField, "");
  // An interactive read of an empty queue is reported as an error, and the unit of work begun for
  // it is rolled back.
  EXPECT_FALSE(input.getMessage());
  EXPECT_EQ(objs.calls.back(), "rollback");
  EXPECT_EQ(prompt.errors.back(),
            "Could not get message from queue[Q1].\nError Code     = -29\nError Message  = queue error");
}

TEST_F(MessageInputTest, WithoutQueueSessionsThePageStartsOnFiles) {
  // Has to be set before start(), which is where the source is chosen.
  objs.queueKinds = {3};
  input.start();
  EXPECT_EQ(input.sourceType(), kSourceFile);
  EXPECT_FALSE(input.queueChoiceEnabled());
  EXPECT_TRUE(input.look().browseVisible);
  EXPECT_EQ(input.look().nameGroup, "Input File");
}

TEST_F(MessageInputTest, ScreenInputTakesOnlyWhatTheUserTyped) {
  input.setSource(kSourceScreen);
  EXPECT_TRUE(input.look().messageEditable);
  input.messageFieldLeft("AB", true);
  input.setDisplayMode(kDisplayHex);
  EXPECT_EQ(input.messageField, "\\41\\42");
  // The field now holds the six characters of the hex display. Left unedited, they must not be
  // taken as the message, which would otherwise become that text instead of "AB".
  input.messageFieldLeft(input.messageField, false);
  EXPECT_EQ(input.message().bytes(), "AB");
  ASSERT_TRUE(input.getMessage());
  EXPECT_TRUE(input.messageLoaded);
}

TEST_F(MessageInputTest, OptionsRoundTripThroughTheDialogRecord) {
  FormOptionsFDXStruct record = input.optionsRecord();
  EXPECT_EQ(record.recordMode, FormOptionsFDXStruct::kNewLine);
  EXPECT_EQ(record.bufferSize, "2048");
  EXPECT_TRUE(record.autoReadQueue);
  record.recordMode = FormOptionsFDXStruct::kSpecialDelimiter;
  record.specialDelimiter = "7C";
  record.recache = true;
  EXPECT_TRUE(input.applyOptions(record));
  EXPECT_EQ(input.optionsRecord().specialDelimiter, "7C");
  // The text "7C" is also turned into the byte that the reader splits on.
  EXPECT_EQ(input.options.delimiter, 0x7C);

  // A new input section closes an open queue.
  objs.queues["Q1"].messages = {{"m", {}}};
  input.start();
  input.nameField = "Q1";
  ASSERT_TRUE(input.openSource());
  // The queue was connected on section 0, so it is disconnected; the name stays, and the next read
  // connects again on section 3.
  record.inputSection = "3";
  input.applyOptions(record);
  EXPECT_FALSE(input.sourceOpen());
  ASSERT_TRUE(input.getMessage());
  EXPECT_EQ(objs.calls,
            (std::vector<std::string>{"queueConnect Q1 0", "queueDisconnect", "queueConnect Q1 3", "begin", "commit"}));
}

TEST_F(MessageInputTest, BrowseRemembersThePathAndOpensTheNewFile) {
  prompt.chosenFile = file("picked", "p\n");
  input.setSource(kSourceFile);
  input.browse();
  EXPECT_EQ(input.nameField, prompt.chosenFile);
  // Stored under the settings key the page passed to the constructor.
  EXPECT_EQ(settings.value("SOFTWARE\\Pelvar\\Vantivo\\Settings\\Test Format", "FilePath"), prompt.chosenFile);
  ASSERT_TRUE(input.getMessage());
  EXPECT_EQ(input.message().bytes(), "p");
}

// A cancelled Browse leaves the box as the user had it (the dialog started
// in the current folder, which it keeps for the next one); a folder named
// as the input file is refused as a folder, not read as an empty file.
TEST_F(MessageInputTest, ACancelledBrowseChangesNothingAndAFolderIsRefusedAsOne) {
  const std::string key = "SOFTWARE\\Pelvar\\Vantivo\\Settings\\Test Format";
  input.setSource(kSourceFile);
  input.nameField = file("typed", "t\n");
  // No file was scripted for the prompt, which stands for a cancel.
  input.browse();
  EXPECT_EQ(input.nameField, folder_ + "/typed");
  EXPECT_EQ(prompt.presets, (std::vector<std::string>{std::filesystem::current_path().string()}));
  EXPECT_EQ(settings.value(key, "FilePath"), std::filesystem::current_path().string());
  ASSERT_TRUE(input.getMessage());
  EXPECT_EQ(input.message().bytes(), "t");

  input.nameField = folder_;
  // Drops the file opened above; the next read then tries the folder.
  input.nameFieldLeft();
  EXPECT_FALSE(input.getMessage());
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Could not open the specified file [" + folder_ +
                                                     "]\n\nIt is a folder, not a file: name a file in it, or "
                                                     "choose one with Browse."}));
  EXPECT_EQ(input.fieldAtFault, kNameBox);
  // An end-of-file question here would mean the folder had been opened as an empty file. The
  // streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(prompt.questions.empty()) << prompt.questions.front();
}

// What the name gives that is not a regular file is refused at once by
// name, saying what it is, and the user is sent back to the name; nothing
// waits on a pipe that no program writes to. A link to a file is read as
// the file.
TEST_F(MessageInputTest, WhatIsNotAFileIsRefusedAtOnceAsWhatItIs) {
  zqtest::PipeWithoutWriter pipe(folder_ + "/pipe");
  ASSERT_TRUE(pipe.made());
  const std::string socketPath = folder_ + "/socket";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and the copy leaves its last byte alone, so the path stays terminated.
  // Binding alone creates the socket's entry in the folder.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string target = file("target", "read\n");
  std::filesystem::create_symlink(target, folder_ + "/link");
  struct Case {
    std::string path;
    std::string refusal;  // empty: read
  };
  const Case cases[] = {
      {pipe.path(), "It is a named pipe (FIFO), not a file: name a file, or choose one with Browse."},
      {"/dev/zero", "It is a character device, not a file: name a file, or choose one with Browse."},
      {socketPath, "It is a socket, not a file: name a file, or choose one with Browse."},
      {folder_ + "/link", ""},
  };
  input.setSource(kSourceFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both are cleared for each case, so a refusal left from the case before cannot satisfy the
    // checks.
    prompt.errors.clear();
    input.fieldAtFault.clear();
    input.nameField = c.path;
    input.nameFieldLeft();
    if (c.refusal.empty()) {
      ASSERT_TRUE(input.getMessage());
      EXPECT_EQ(input.message().bytes(), "read");
      continue;
    }
    EXPECT_FALSE(input.getMessage());
    EXPECT_EQ(prompt.errors,
              (std::vector<std::string>{"Could not open the specified file [" + c.path + "]\n\n" + c.refusal}));
    EXPECT_EQ(input.fieldAtFault, kNameBox);
  }
  EXPECT_FALSE(pipe.waited());
  ::close(listening);
}

// A file the user may not read is refused saying so, whose it is and its
// mode, not as a missing file; another user's file that all may read is
// read.
TEST_F(MessageInputTest, AFileTheUserMayNotReadIsRefusedWithItsOwnerAndMode) {
  // The superuser can read a file whatever its mode, so the refusal shows only under another user,
  // and only the superuser can switch to one.
  if (geteuid() != 0) GTEST_SKIP() << "another user of its own needs the superuser";
  constexpr uid_t kUser = 65534;
  // mkdtemp makes the folder accessible to its owner alone. Without this the other user could not
  // reach either file, and the open one would fail too.
  ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
  const std::string closed = file("closed", "secret\n");
  const std::string open = file("open", "shared\n");
  ASSERT_EQ(chmod(closed.c_str(), 0600), 0);
  ASSERT_EQ(chmod(open.c_str(), 0644), 0);
  EXPECT_TRUE(zqtest::runAsUser(kUser, [&] {
    input.setSource(kSourceFile);
    input.nameField = closed;
    EXPECT_FALSE(input.getMessage());
    EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Could not open the specified file [" + closed +
                                                       "]\n\nYou may not read it (permission denied): it is owned "
                                                       "by root (user 0), with mode 0600."}));
    EXPECT_EQ(input.fieldAtFault, kNameBox);
    input.nameField = open;
    input.nameFieldLeft();
    ASSERT_TRUE(input.getMessage());
    EXPECT_EQ(input.message().bytes(), "shared");
  }));
}

TEST_F(MessageInputTest, ADroppedMessageBecomesScreenInput) {
  FakeObjs otherObjs;
  // A second page with its own queue double; it shares the prompt and settings, which a drop
  // between pages does not depend on.
  MessageInput other(otherObjs, handles, prompt, settings, "k");
  other.setSource(kSourceScreen);
  other.messageFieldLeft("\0Z"s, true);
  other.appGroupField = "G";
  other.msgTypeField = "T";
  other.setDisplayMode(kDisplayAscii);
  MessageDragData payload = other.dragData();
  other.messageFieldLeft("changed", true);  // the payload has its own copy

  input.setSource(kSourceFile);
  input.takeOver(payload);
  EXPECT_EQ(input.sourceType(), kSourceScreen);
  EXPECT_EQ(input.message().bytes(), "\0Z"s);
  // The display mode travels with the payload: this input was never switched to ASCII itself, yet
  // shows the NUL as [\00].
  EXPECT_EQ(input.messageField, "[\\00]Z");
  EXPECT_EQ(input.appGroupField, "G");
  // A dropped message does not count as loaded yet; a load would first call getMessage().
  EXPECT_FALSE(input.messageLoaded);

  // Its own message dropped on its own tab: no copy, but the boxes are set.
  MessageDragData own = input.dragData();
  own.appGroup = "G2";
  // Changed so that a copy would be noticed: the bytes would then read "ignored".
  own.message = "ignored";
  input.takeOver(own);
  EXPECT_EQ(input.message().bytes(), "\0Z"s);
  EXPECT_EQ(input.appGroupField, "G2");
}

}  // namespace
