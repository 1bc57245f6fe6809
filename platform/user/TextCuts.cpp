// The handheld's record of cut text, and the drawing layer's observer that
// names the window a cut run was drawn in.
#include "hdk/TextCuts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <mutex>
#include <set>

#include "TextCuts.h"
#include "WindowManager.h"
#include "hdk/Device.h"
#include "hdk/GdiAccess.h"
#include "hdk/Text.h"
#include "win32/dialogs.h"

namespace hdk {
namespace {

std::string rectText(const RECT& r) {
  return std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right) + ' ' +
         std::to_string(r.bottom);
}

std::optional<RECT> parseRect(std::string_view field) {
  LONG values[4];
  const char* at = field.data();
  const char* end = field.data() + field.size();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at == end || *at != ' ') return std::nullopt;
      ++at;
    }
    auto [next, error] = std::from_chars(at, end, values[i]);
    if (error != std::errc()) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  return RECT{values[0], values[1], values[2], values[3]};
}

}  // namespace

std::filesystem::path textCutsFile() { return deviceDirectory() / "text-cuts.log"; }

// Tab-separated: program, class, id, screen, text, ink, room; texts escaped.
std::string formatTextCut(const TextCut& cut) {
  return escapeLine(cut.program) + '\t' + escapeLine(toUtf8(cut.windowClass)) + '\t' + std::to_string(cut.id) + '\t' +
         escapeLine(toUtf8(cut.screen)) + '\t' + escapeLine(toUtf8(cut.text)) + '\t' + rectText(cut.ink) + '\t' +
         rectText(cut.room);
}

std::optional<TextCut> parseTextCut(std::string_view line) {
  std::string_view fields[7];
  for (int i = 0; i < 7; ++i) {
    const size_t tab = i < 6 ? line.find('\t') : line.size();
    if (tab == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(i < 6 ? tab + 1 : tab);
  }
  TextCut cut;
  auto program = unescapeLine(fields[0]);
  auto windowClass = unescapeLine(fields[1]);
  auto screen = unescapeLine(fields[3]);
  auto text = unescapeLine(fields[4]);
  auto ink = parseRect(fields[5]);
  auto room = parseRect(fields[6]);
  auto [end, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), cut.id);
  if (!program || !windowClass || !screen || !text || !ink || !room || error != std::errc() ||
      end != fields[2].data() + fields[2].size()) {
    return std::nullopt;
  }
  cut.program = *program;
  cut.windowClass = fromUtf8(*windowClass);
  cut.screen = fromUtf8(*screen);
  cut.text = fromUtf8(*text);
  cut.ink = *ink;
  cut.room = *room;
  return cut;
}

void recordTextCut(const TextCut& cut) {
  static std::mutex mutex;
  static auto* recorded = new std::set<std::string>;
  // The same cut drawn again (every paint of the screen) is the same fault.
  std::string key = escapeLine(toUtf8(cut.windowClass)) + '\t' + std::to_string(cut.id) + '\t' +
                    escapeLine(toUtf8(cut.screen)) + '\t' + escapeLine(toUtf8(cut.text));
  {
    std::lock_guard lock(mutex);
    if (!recorded->insert(key).second) return;
  }
  const std::string line = formatTextCut(cut) + '\n';
  const int fd = ::open(textCutsFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

std::vector<TextCut> textCuts() {
  std::vector<TextCut> cuts;
  std::ifstream in(textCutsFile());
  std::string line;
  while (std::getline(in, line)) {
    // A line another process is still writing is passed over.
    if (auto cut = parseTextCut(line)) cuts.push_back(std::move(*cut));
  }
  return cuts;
}

std::string describe(const TextCut& cut) {
  auto span = [](LONG from, LONG to) { return std::to_string(from) + ".." + std::to_string(to); };
  return toUtf8(cut.windowClass) + ' ' + std::to_string(cut.id) + " \"" + toUtf8(cut.text) + "\" on \"" +
         toUtf8(cut.screen) + "\" (" + cut.program + "): ink " + span(cut.ink.left, cut.ink.right) + " x " +
         span(cut.ink.top, cut.ink.bottom) + ", room " + span(cut.room.left, cut.room.right) + " x " +
         span(cut.room.top, cut.room.bottom);
}

}  // namespace hdk

namespace hdk::user {
namespace {

void textWasCut(uintptr_t owner, std::u16string_view text, const RECT& ink, const RECT& room) {
  auto& manager = WindowManager::instance();
  const HWND window = reinterpret_cast<HWND>(owner);
  auto w = manager.find(window);
  if (!w) return;
  // A window that scrolls shows a part of what it holds: a line at its top or
  // bottom edge is scrolled half out of sight, not cut by the layout.
  const bool withinTheWidth = ink.left >= room.left && ink.right <= room.right;
  if ((w->style & WS_VSCROLL) && withinTheWidth) return;
  TextCut cut;
  cut.program = program_invocation_short_name;
  cut.windowClass = w->windowClass ? w->windowClass->name : std::u16string();
  cut.id = w->parent ? static_cast<int>(w->id) : 0;
  if (auto top = manager.find(manager.topLevelOf(window))) cut.screen = top->text;
  cut.text = std::u16string(text);
  cut.ink = ink;
  cut.room = room;
  recordTextCut(cut);
}

}  // namespace

void watchTextCuts() {
  static std::once_flag once;
  std::call_once(once, [] { gdi::setTextCutObserver(textWasCut); });
}

}  // namespace hdk::user
