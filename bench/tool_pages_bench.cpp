// The test tool's four pages with messages of 1 MB and 4 MB, on a server
// made as the admin program makes it (the customer formats, reformat and
// rules, and a queue), through the control libraries as the program loads
// them: the real formatter and rule engine. Each workload is one step a
// user takes on one page (paste, Test or Load, a display mode, coming back
// to the tab, a drop on the tab, scrolling the field list, the value
// column's header), timed until the window is painted again and no event
// waits: what the user waits for. The message's first field holds nearly
// all of it, so the field list shows a value of megabytes.
//
//   build/bench/tool_pages_bench --benchmark_filter=/1048576
//
// The workload memory/<size> reports the process's memory (MB) with the
// message shown in hex on Test Format, and its peak over that walk.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "schema/queue_routines/QueueTestServer.h"
#include "schema/routines/SchemaFiles.h"
#include "testtool/gui/GuiTestSupport.h"
#include "testtool/gui/HeapPolicy.h"
#include "testtool/gui/LoadQPage.h"
#include "testtool/gui/MessageField.h"
#include "testtool/gui/TestFormatPage.h"
#include "testtool/gui/TestReformatPage.h"
#include "testtool/gui/TestRulePage.h"

namespace {

enum Tab { kLoadQ = 0, kTestFormat = 1, kTestReformat = 2, kTestRule = 3 };
constexpr const char* kTabNames[] = {"load_q", "test_format", "test_reformat", "test_rule"};
constexpr const char* kModeButtons[] = {"optb_raw", "optb_ascii", "optb_ebcdic", "optb_hex"};

// A FLAT_CUST order whose customer field holds nearly all of `size` bytes,
// with a byte outside ASCII now and then, which the ascii and ebcdic modes
// escape.
std::string order(int64_t size, char first) {
  std::string customer(static_cast<size_t>(size) - 8, ' ');
  for (size_t i = 0; i < customer.size(); ++i)
    customer[i] = static_cast<char>(i % 61 == 60 ? '\x85' : first + static_cast<char>(i % 23));
  return customer + "|0042|X1";
}

// Megabytes of the process's memory from /proc/self/status ("VmRSS",
// "VmHWM" for the peak).
double memoryMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  }
  return 0;
}

// The window logged on to a server that holds the formats, rules and the
// load queue; made once for the process.
class Tool {
 public:
  Tool() {
    if (!server.status().ok()) {
      fail(server.status().text);
      return;
    }
    zqqschema::QueueLayout layout;
    layout.name = "LOAD_Q";
    // A message goes on the queue in pages of a slot each: room for every
    // load of the run.
    layout.sectionSizes = {100000};
    if (!server.createQueue(layout).ok()) {
      fail("the load queue could not be made");
      return;
    }
    for (const char* fixture : {"formats/flat_cust.sql", "formats/reformat_cust.sql", "rules/flat_cust_rules.sql"}) {
      zqdb::DbStatus loaded = server.run(FileText(zqschema::testDataPath(fixture)));
      if (!loaded.ok()) {
        fail(std::string(fixture) + ": " + loaded.text);
        return;
      }
    }
    tool = std::make_unique<WindowOnServer>(server.server(), zqqschema::QueueTestServer::kUser, server.password());
    if (!tool->create() || !tool->prompt.errors.empty()) {
      fail("the log-on failed");
      return;
    }
    tool->window.resize(760, 560);
    tool->window.show();
    settle();
    for (int tab : {kLoadQ, kTestFormat, kTestReformat, kTestRule}) {
      show(tab);
      click(tab, "optb_screen");
      InputBlock* block = this->block(tab);
      block->findChild<QLineEdit*>("textb_msgType")->setText("FLAT_CUST");
      block->findChild<QLineEdit*>("textb_appGroup")->setText("CUST_ROUTING");
    }
    auto* reformat = page<TestReformatPage>(kTestReformat);
    reformat->findChild<QAbstractButton*>("optb_outputScreen")->click();
    reformat->findChild<QLineEdit*>("textb_outputMsgType")->setText("REFORMAT_CUST");
    auto* load = page<LoadQPage>(kLoadQ);
    load->findChild<QLineEdit*>("textb_loadQueue")->setText("LOAD_Q");
    settle();
  }

  // Back to a painted window with no event waiting.
  void settle() {
    QApplication::processEvents();
    tool->window.repaint();
    QApplication::processEvents();
  }
  template <class Page>
  Page* page(int tab) {
    return static_cast<Page*>(tool->window.page(tab));
  }
  InputBlock* block(int tab) {
    switch (tab) {
      case kLoadQ:
        return page<LoadQPage>(tab)->inputBlock();
      case kTestFormat:
        return page<TestFormatPage>(tab)->inputBlock();
      case kTestReformat:
        return page<TestReformatPage>(tab)->inputBlock();
      default:
        return page<TestRulePage>(tab)->inputBlock();
    }
  }
  MessageField* field(int tab) { return block(tab)->messageField(); }
  void show(int tab) {
    tool->window.tabs()->setCurrentIndex(tab);
    settle();
  }
  void click(int tab, const char* name) {
    tool->window.page(tab)->findChild<QAbstractButton*>(name)->click();
    settle();
  }
  void paste(int tab, const std::string& text) {
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    field(tab)->selectAll();
    field(tab)->paste();
    settle();
  }
  // Test, or Load on the Load Q page.
  void test(int tab) { click(tab, tab == kLoadQ ? "cb_load" : "cb_test"); }

  zqqschema::QueueTestServer server;
  std::unique_ptr<WindowOnServer> tool;
  std::string error;

 private:
  // A set-up that failed keeps its reason, which every workload reports.
  void fail(const std::string& why) { error = why; }
};

Tool& theTool() {
  static Tool* tool = new Tool;
  return *tool;
}

// What Test showed for `message` on the page, checked before any timing.
std::string checkTested(Tool& tool, int tab, const std::string& message) {
  ScriptedPrompt& prompt = tool.tool->prompt;
  if (!prompt.errors.empty()) return prompt.errors.back();
  std::string customer = message.substr(0, message.size() - 8);
  switch (tab) {
    case kTestFormat: {
      QTreeWidget* list = tool.page<TestFormatPage>(tab)->fieldList();
      if (list->topLevelItemCount() != 3) return "the field list does not show the three fields";
      int mode = kDisplayRaw;
      while (FormatTest::ValueTitle(mode) != list->headerItem()->text(FormatTest::kValueColumn).toStdString()) ++mode;
      if (list->topLevelItem(0)->text(FormatTest::kValueColumn).toLatin1().toStdString() !=
          RenderMessage(customer, mode))
        return "the customer's value is not whole in its cell";
      return "";
    }
    case kTestReformat: {
      const std::string& output = tool.page<TestReformatPage>(tab)->reformat().output().bytes();
      return output.size() == customer.size() + 5 && output.rfind("0042-", 0) == 0 ? "" : "the reformat is not shown";
    }
    case kTestRule:
      return tool.page<TestRulePage>(tab)->tree()->topLevelItemCount() == 2 ? "" : "the rules are not shown";
    default:
      return prompt.informations.empty() ? "the load reported nothing" : "";
  }
}

// Sets a page up with a message pasted and tested, in raw mode.
bool prepare(benchmark::State& state, Tool& tool, int tab, const std::string& message) {
  if (!tool.error.empty()) {
    state.SkipWithError(tool.error.c_str());
    return false;
  }
  tool.show(tab);
  tool.click(tab, "optb_raw");
  tool.paste(tab, message);
  if (tool.field(tab)->text() != message) {
    state.SkipWithError("the paste did not show the message");
    return false;
  }
  tool.tool->prompt.errors.clear();
  tool.tool->prompt.informations.clear();
  tool.test(tab);
  std::string problem = checkTested(tool, tab, message);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return false;
  }
  return true;
}

void pasteStep(benchmark::State& state, int tab) {
  Tool& tool = theTool();
  const std::string texts[] = {order(state.range(0), 'a'), order(state.range(0), 'A')};
  if (!prepare(state, tool, tab, texts[0])) return;
  int next = 1;
  for (auto _ : state) {
    tool.paste(tab, texts[next]);
    next = 1 - next;
  }
  if (tool.field(tab)->text() != texts[1 - next]) state.SkipWithError("the paste did not show the message");
}

void testStep(benchmark::State& state, int tab) {
  Tool& tool = theTool();
  const std::string texts[] = {order(state.range(0), 'a'), order(state.range(0), 'A')};
  if (!prepare(state, tool, tab, texts[0])) return;
  int next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    tool.paste(tab, texts[next]);
    tool.tool->prompt.informations.clear();
    state.ResumeTiming();
    tool.test(tab);
    state.PauseTiming();
    std::string problem = checkTested(tool, tab, texts[next]);
    if (!problem.empty()) state.SkipWithError(problem.c_str());
    next = 1 - next;
    state.ResumeTiming();
  }
}

// From another mode to the mode (to raw from hex, to the others from raw).
void modeStep(benchmark::State& state, int tab, int mode) {
  Tool& tool = theTool();
  std::string message = order(state.range(0), 'a');
  if (!prepare(state, tool, tab, message)) return;
  const char* from = mode == kDisplayRaw ? kModeButtons[kDisplayHex] : kModeButtons[kDisplayRaw];
  tool.click(tab, from);
  tool.click(tab, kModeButtons[mode]);
  if (tool.field(tab)->text() != RenderMessage(message, mode)) return state.SkipWithError("the mode did not show");
  for (auto _ : state) {
    state.PauseTiming();
    tool.click(tab, from);
    state.ResumeTiming();
    tool.click(tab, kModeButtons[mode]);
  }
}

// Back to the page from the next tab, its message shown in hex.
void tabStep(benchmark::State& state, int tab) {
  Tool& tool = theTool();
  if (!prepare(state, tool, tab, order(state.range(0), 'a'))) return;
  tool.click(tab, kModeButtons[kDisplayHex]);
  for (auto _ : state) {
    state.PauseTiming();
    tool.show((tab + 1) % 4);
    state.ResumeTiming();
    tool.show(tab);
  }
}

// A message dropped on the page's tab while another page is in front.
void dropStep(benchmark::State& state, int tab) {
  Tool& tool = theTool();
  const std::string texts[] = {order(state.range(0), 'a'), order(state.range(0), 'A')};
  if (!prepare(state, tool, tab, texts[0])) return;
  QTabBar* bar = tool.tool->window.tabs()->tabBar();
  int next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    tool.show((tab + 1) % 4);
    MessageDragData payload{kDisplayRaw, "CUST_ROUTING", "FLAT_CUST", texts[next], 1};
    state.ResumeTiming();
    tool.tool->window.dropMessage(payload, bar->tabRect(tab).center());
    tool.settle();
    next = 1 - next;
  }
  if (tool.field(tab)->text() != texts[1 - next]) state.SkipWithError("the drop did not show the message");
}

// The field list scrolled to its far end and back.
void scrollStep(benchmark::State& state) {
  Tool& tool = theTool();
  if (!prepare(state, tool, kTestFormat, order(state.range(0), 'a'))) return;
  QTreeWidget* list = tool.page<TestFormatPage>(kTestFormat)->fieldList();
  bool far = false;
  for (auto _ : state) {
    far = !far;
    for (QScrollBar* bar : {list->horizontalScrollBar(), list->verticalScrollBar()})
      bar->setValue(far ? bar->maximum() : bar->minimum());
    tool.settle();
  }
}

// The value column's header clicked: the values shown in the next mode.
void valueHeaderStep(benchmark::State& state) {
  Tool& tool = theTool();
  if (!prepare(state, tool, kTestFormat, order(state.range(0), 'a'))) return;
  QTreeWidget* list = tool.page<TestFormatPage>(kTestFormat)->fieldList();
  for (auto _ : state) {
    emit list->header()->sectionClicked(FormatTest::kValueColumn);
    tool.settle();
  }
}

// The memory with the message shown in hex on Test Format, its field list
// in hex too, and the peak over the whole walk.
void memoryWalk(benchmark::State& state) {
  Tool& tool = theTool();
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";  // the peak starts again from here
  }
  if (!prepare(state, tool, kTestFormat, order(state.range(0), 'a'))) return;
  for (auto _ : state) {
    for (int mode = kDisplayAscii; mode <= kDisplayHex; ++mode) tool.click(kTestFormat, kModeButtons[mode]);
    QTreeWidget* list = tool.page<TestFormatPage>(kTestFormat)->fieldList();
    for (int mode = kDisplayAscii; mode <= kDisplayHex; ++mode) {
      emit list->header()->sectionClicked(FormatTest::kValueColumn);
      tool.settle();
    }
  }
  state.counters["shown_in_hex_MB"] = memoryMb("VmRSS");
  state.counters["peak_MB"] = memoryMb("VmHWM");
}

constexpr int64_t kSizes[] = {1 << 20, 4 << 20};

void registerSteps() {
  for (int64_t size : kSizes) {
    auto add = [size](const std::string& name, std::function<void(benchmark::State&)> step) {
      benchmark::RegisterBenchmark(name.c_str(), step)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(3);
    };
    for (int tab : {kLoadQ, kTestFormat, kTestReformat, kTestRule}) {
      std::string page = kTabNames[tab];
      add(page + "_paste/ours", [tab](benchmark::State& s) { pasteStep(s, tab); });
      add(page + (tab == kLoadQ ? "_load/ours" : "_test/ours"), [tab](benchmark::State& s) { testStep(s, tab); });
      for (int mode = kDisplayRaw; mode <= kDisplayHex; ++mode) {
        std::string name = page + "_mode_" + (kModeButtons[mode] + 5) + "/ours";
        add(name, [tab, mode](benchmark::State& s) { modeStep(s, tab, mode); });
      }
      add(page + "_tab/ours", [tab](benchmark::State& s) { tabStep(s, tab); });
      add(page + "_drop/ours", [tab](benchmark::State& s) { dropStep(s, tab); });
    }
    add("test_format_scroll/ours", scrollStep);
    add("test_format_value_header/ours", valueHeaderStep);
    benchmark::RegisterBenchmark("memory", memoryWalk)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetLargeMessageHeapPolicy();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerSteps();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
