// The test tool's Test Format page with a large message, on a scripted
// control and the offscreen platform: each workload is one user action as
// the page handles it, its painting included (paste into the field, Test,
// a display mode, a message dropped on the tab). The baseline sets the same
// text into a bare text field.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <memory>
#include <string>

#include "testtool/core/TestDoubles.h"
#include "testtool/gui/HeapPolicy.h"
#include "testtool/gui/InputBlock.h"
#include "testtool/gui/TestFormatPage.h"

namespace {

// A message of `size` bytes on one line, as pasted messages often are,
// with a byte outside ASCII now and then, which the ascii mode escapes.
std::string message(int64_t size, char first) {
  std::string text(static_cast<size_t>(size), ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 64 == 63 ? '\xE9' : first + i % 23);
  return text;
}

class FakeControls : public ControlFactory {
 public:
  FakeControls() : ControlFactory("", kDefaultObjectLibrary) {}
  std::unique_ptr<ZQObjs> createObjs(const std::string&) override {
    auto objs = std::make_unique<FakeObjs>();
    objs->parsed = {FakeParsed::Flat("FLAT", {{"F1", "value", "Ascii String"}})};
    return objs;
  }
};

// The page shown with a typed message of `size` bytes.
class Page {
 public:
  explicit Page(int64_t size) : text(message(size, 'A')) {
    page.resize(760, 560);
    page.show();
    clickRadio("optb_screen");
    auto* type = page.findChild<QWidget*>("textb_msgType");
    static_cast<QLineEdit*>(type)->setText("FLAT");
    paste(text);
  }

  void settle() { QApplication::processEvents(); }
  void clickRadio(const char* name) {
    page.findChild<QRadioButton*>(name)->click();
    settle();
  }
  void paste(const std::string& bytes) {
    QApplication::clipboard()->setText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    field()->selectAll();
    field()->paste();
    settle();
  }
  MessageField* field() { return page.inputBlock()->messageField(); }
  bool shows(const std::string& bytes) { return field()->text() == bytes; }

  std::string text;
  FakeControls controls;
  MemorySettings settings;
  ScriptedPrompt prompt;
  ToolContext context{controls, settings, prompt, {}};
  TestFormatPage page{context, nullptr};
};

void pasteMessage(benchmark::State& state) {
  Page page(state.range(0));
  std::string other = message(state.range(0), 'a');
  page.paste(other);
  if (!page.shows(other)) return state.SkipWithError("the paste did not show the message");
  bool flip = false;
  for (auto _ : state) {
    page.paste((flip = !flip) ? page.text : other);
  }
}

// Test pressed on a message just pasted over the last one: the page takes
// the typed message from the field. The paste is not timed.
void testMessage(benchmark::State& state) {
  Page page(state.range(0));
  const std::string texts[] = {page.text, message(state.range(0), 'a')};
  page.page.test();
  if (!page.prompt.errors.empty() || !page.shows(texts[0]) || page.page.input().message().bytes() != texts[0])
    return state.SkipWithError("Test did not take the typed message");
  page.paste(texts[1]);
  page.page.test();
  if (!page.prompt.errors.empty() || !page.shows(texts[1]) || page.page.input().message().bytes() != texts[1])
    return state.SkipWithError("Test did not take the message pasted over the last one");
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page.paste(texts[next]);
    next = 1 - next;
    state.ResumeTiming();
    page.page.test();
    page.settle();
  }
}

// From another mode to the mode (to Raw from Hex, to the others from Raw);
// the way back is not timed.
void displayMode(benchmark::State& state) {
  static const char* const kModes[] = {"optb_raw", "optb_ascii", "optb_ebcdic", "optb_hex"};
  Page page(state.range(1));
  const char* mode = kModes[state.range(0)];
  const char* from = state.range(0) == kDisplayRaw ? "optb_hex" : "optb_raw";
  page.clickRadio(from);
  page.clickRadio(mode);
  if (!page.shows(RenderMessage(page.text, static_cast<int>(state.range(0)))))
    return state.SkipWithError("the display mode did not show");
  for (auto _ : state) {
    state.PauseTiming();
    page.clickRadio(from);
    state.ResumeTiming();
    page.clickRadio(mode);
  }
}

void dropMessage(benchmark::State& state) {
  Page page(state.range(0));
  MessageDragData payloads[] = {{kDisplayRaw, "G", "FLAT", message(state.range(0), 'a'), 1},
                                {kDisplayRaw, "G", "FLAT", page.text, 1}};
  auto drop = [&](const MessageDragData& payload) {
    page.page.setPendingDrop(*MessageDragData::Decode(payload.encode()));
    page.page.takePendingDrop();
    page.settle();
  };
  drop(payloads[0]);
  if (!page.shows(payloads[0].message)) return state.SkipWithError("the dropped message did not show");
  int next = 1;
  for (auto _ : state) {
    drop(payloads[next]);
    next = 1 - next;
  }
}

// The same change of text in a bare field that does not wrap.
void bareField(benchmark::State& state) {
  QPlainTextEdit field;
  field.setLineWrapMode(QPlainTextEdit::NoWrap);
  field.resize(740, 200);
  field.show();
  QString texts[] = {QString::fromLatin1(message(state.range(0), 'a')),
                     QString::fromLatin1(message(state.range(0), 'A'))};
  field.setPlainText(texts[0]);
  if (field.toPlainText() != texts[0]) return state.SkipWithError("the field did not take the text");
  int next = 1;
  for (auto _ : state) {
    field.setPlainText(texts[next]);
    QApplication::processEvents();
    next = 1 - next;
  }
}

constexpr int64_t kSizes[] = {16 << 10, 256 << 10, 1 << 20};

void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t size : kSizes) b->Arg(size);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void modesAndSizes(benchmark::internal::Benchmark* b) {
  for (int mode = 0; mode < 4; ++mode) {
    for (int64_t size : kSizes) b->Args({mode, size});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(pasteMessage)->Name("message_paste/ours")->Apply(sizes);
BENCHMARK(bareField)->Name("message_paste/baseline")->Apply(sizes);
BENCHMARK(testMessage)->Name("message_test/ours")->Apply(sizes);
BENCHMARK(dropMessage)->Name("message_drop/ours")->Apply(sizes);
BENCHMARK(displayMode)->Name("message_display_mode/ours")->Apply(modesAndSizes);

}  // namespace

int main(int argc, char** argv) {
  SetLargeMessageHeapPolicy();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
