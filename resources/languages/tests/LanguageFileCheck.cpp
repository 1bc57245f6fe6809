#include "LanguageFileCheck.h"

#include <set>

#include "hdk/DialogTemplate.h"
#include "hdk/MenuTemplate.h"
#include "hdk/Text.h"

namespace hdk::languages {
namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A single '&' marks the key that chooses a menu item or control ("&&" shows
// one '&').
bool hasAccelerator(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (i + 1 < text.size() && text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return true;
  }
  return false;
}

std::string idText(const char* kind, uint32_t id) { return std::string(kind) + " " + std::to_string(id); }

std::string keyText(const ResourceKey& key) { return key.isName() ? toUtf8(key.name) : std::to_string(key.number); }

void compareText(const std::string& where, const std::u16string& english, const std::u16string& translated,
                 std::vector<std::string>& problems) {
  if (!english.empty() && translated.empty()) problems.push_back(where + ": the translation is empty");
  if (formatSpecifiers(english) != formatSpecifiers(translated)) {
    problems.push_back(where + ": format specifiers differ (\"" + toUtf8(english) + "\" / \"" + toUtf8(translated) +
                       "\")");
  }
  if (hasAccelerator(english) != hasAccelerator(translated)) {
    problems.push_back(where + ": the accelerator key is " + (hasAccelerator(english) ? "lost" : "added"));
  }
}

void compareStrings(const ResourceBundle& english, const ResourceBundle& translated,
                    std::vector<std::string>& problems) {
  const auto stringType = ResourceKey::fromNumber(kResourceTypeString);
  std::set<uint32_t> blocks;
  for (const auto& bundle : {&english, &translated}) {
    for (const auto& entry : bundle->entries()) {
      if (entry.type == stringType && !entry.name.isName()) blocks.insert(entry.name.number);
    }
  }
  for (uint32_t block : blocks) {
    for (uint32_t slot = 0; slot < kStringsPerBlock; ++slot) {
      const uint32_t id = (block - 1) * kStringsPerBlock + slot;
      auto ours = english.findString(id);
      auto theirs = translated.findString(id);
      if (!ours && !theirs) continue;
      if (!theirs) {
        problems.push_back(idText("string", id) + ": missing");
      } else if (!ours) {
        problems.push_back(idText("string", id) + ": not in the English file");
      } else {
        compareText(idText("string", id), std::u16string(*ours), std::u16string(*theirs), problems);
      }
    }
  }
}

void compareMenuItems(const std::string& where, const std::vector<MenuItemTemplate>& english,
                      const std::vector<MenuItemTemplate>& translated, std::vector<std::string>& problems) {
  if (english.size() != translated.size()) {
    problems.push_back(where + ": " + std::to_string(translated.size()) + " items where English has " +
                       std::to_string(english.size()));
    return;
  }
  for (size_t i = 0; i < english.size(); ++i) {
    const std::string item = where + " item " + std::to_string(i);
    if (english[i].id != translated[i].id || english[i].flags != translated[i].flags) {
      problems.push_back(item + ": command or flags differ");
    }
    compareText(item, english[i].text, translated[i].text, problems);
    compareMenuItems(item, english[i].items, translated[i].items, problems);
  }
}

void compareDialogs(const std::string& where, const DialogTemplate& english, const DialogTemplate& translated,
                    std::vector<std::string>& problems) {
  if (english.style != translated.style) problems.push_back(where + ": style differs");
  compareText(where + " caption", english.caption, translated.caption, problems);
  if (english.items.size() != translated.items.size()) {
    problems.push_back(where + ": " + std::to_string(translated.items.size()) + " controls where English has " +
                       std::to_string(english.items.size()));
    return;
  }
  for (size_t i = 0; i < english.items.size(); ++i) {
    const auto& ours = english.items[i];
    const auto& theirs = translated.items[i];
    const std::string control = where + " control " + std::to_string(ours.id);
    if (ours.id != theirs.id || ours.className != theirs.className || ours.style != theirs.style) {
      problems.push_back(control + ": id, class or style differs");
      continue;
    }
    compareText(control, ours.text, theirs.text, problems);
  }
}

void compareEntry(const ResourceEntry& ours, const ResourceEntry& theirs, std::vector<std::string>& problems) {
  const std::string where = (ours.type.number == kResourceTypeDialog ? "dialog " : "menu ") + keyText(ours.name);
  std::string error;
  if (ours.type.number == kResourceTypeDialog) {
    auto english = decodeDialogTemplate(ours.data);
    auto translated = decodeDialogTemplate(theirs.data, &error);
    if (!english || !translated) {
      problems.push_back(where + ": cannot be read (" + error + ")");
      return;
    }
    compareDialogs(where, *english, *translated, problems);
  } else {
    auto english = decodeMenuTemplate(ours.data);
    auto translated = decodeMenuTemplate(theirs.data, &error);
    if (!english || !translated) {
      problems.push_back(where + ": cannot be read (" + error + ")");
      return;
    }
    compareMenuItems(where, english->items, translated->items, problems);
  }
}

}  // namespace

std::vector<std::u16string> formatSpecifiers(const std::u16string& text) {
  std::vector<std::u16string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'^' && i + 1 < text.size() && isDigit(text[i + 1])) {
      found.push_back(text.substr(i, 2));
      ++i;
      continue;
    }
    if (text[i] != u'%' || i + 1 >= text.size()) continue;
    size_t end = i + 1;
    while (end < text.size() && std::u16string_view(u"-+#0").find(text[end]) != std::u16string_view::npos) ++end;
    while (end < text.size() && (isDigit(text[end]) || text[end] == u'.' || text[end] == u'*')) ++end;
    while (end < text.size() && std::u16string_view(u"hlLIjzt64").find(text[end]) != std::u16string_view::npos) ++end;
    if (end < text.size() && std::u16string_view(u"diouxXeEfgGcsSp%").find(text[end]) != std::u16string_view::npos) {
      found.push_back(text.substr(i, end - i + 1));
      i = end;
    }
  }
  return found;
}

std::vector<std::string> compareLanguageFiles(const ResourceBundle& english, const ResourceBundle& translated) {
  std::vector<std::string> problems;
  compareStrings(english, translated, problems);
  const auto dialogType = ResourceKey::fromNumber(kResourceTypeDialog);
  const auto menuType = ResourceKey::fromNumber(kResourceTypeMenu);
  for (const auto& ours : english.entries()) {
    if (!(ours.type == dialogType) && !(ours.type == menuType)) continue;
    const ResourceEntry* theirs = translated.find(ours.type, ours.name);
    if (theirs == nullptr) {
      problems.push_back((ours.type == dialogType ? "dialog " : "menu ") + keyText(ours.name) + ": missing");
      continue;
    }
    compareEntry(ours, *theirs, problems);
  }
  // Whatever else the component loads through its language file (pictures,
  // toolbars, tables) has to be there too, though it is not translated.
  const auto stringType = ResourceKey::fromNumber(kResourceTypeString);
  const auto versionType = ResourceKey::fromNumber(kResourceTypeVersion);
  for (const auto& ours : english.entries()) {
    if (ours.type == dialogType || ours.type == menuType || ours.type == stringType || ours.type == versionType) {
      continue;
    }
    if (translated.find(ours.type, ours.name) == nullptr) {
      problems.push_back("resource " + keyText(ours.type) + " " + keyText(ours.name) + ": missing");
    }
  }
  for (const auto& theirs : translated.entries()) {
    if ((theirs.type == dialogType || theirs.type == menuType) && english.find(theirs.type, theirs.name) == nullptr) {
      problems.push_back((theirs.type == dialogType ? "dialog " : "menu ") + keyText(theirs.name) +
                         ": not in the English file");
    }
  }
  return problems;
}

}  // namespace hdk::languages
