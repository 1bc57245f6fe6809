#include "DiagnosticTexts.h"

namespace diagnostic {
namespace {

std::u16string number(int value) {
  std::u16string text;
  for (char c : std::to_string(value)) text += static_cast<char16_t>(c);
  return text;
}

// Result strings of the test steps.
enum : UINT {
  kUnknownNetwork = 2,
  kNotRegistered = 3,
  kRegistrationDenied = 4,
  kSearching = 5,
  kRegistered = 6,
  kRoaming = 7,
  kUnknownNetworkName = 9,
  kCharging = 34,
  kSoftwareComplete = 26,
  kSoftwareMissing = 27,
  kSoftwareNoMap = 28,
  kSoftwareInternal = 31,
};

std::u16string lines(std::initializer_list<std::u16string> parts) {
  std::u16string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += u"\n";
    text += part;
  }
  return text;
}

}  // namespace

const std::u16string kResultSeparator = u"\n" + std::u16string(31, u'_') + u"\n\n";

std::u16string networkText(int state, const std::u16string& name, const std::u16string& extra,
                           const std::u16string& current, const StringLoader& load) {
  std::u16string display = name.empty() ? load(kUnknownNetworkName) : name;
  if (!extra.empty()) display += u" (" + extra + u")";
  switch (state) {
    case 0: return load(kNotRegistered);
    case 1: return display;
    case 2: return load(kSearching);
    case 3: return load(kRegistrationDenied);
    case 4: return load(kUnknownNetwork);
    case 5: return load(kRoaming) + u" " + display;
    default: return current;
  }
}

std::u16string batteryText(int value, const StringLoader& load) {
  return value < 0 ? load(kCharging) : number(value) + u" %";
}

std::u16string versionText(const std::u16string& comments, const std::u16string& productVersion) {
  if (productVersion.empty()) return comments;
  if (comments.empty()) return productVersion;
  return productVersion + u", " + comments;
}

std::u16string testResultText(int kind, const std::u16string& error, const int32_t values[3],
                              const StringLoader& load) {
  static constexpr UINT kFailure[] = {0, 0, 41, 46, 53, 58, 66, 68, 71};
  if (kind < 2 || kind > 8) return {};
  if (!error.empty()) return load(kFailure[kind]) + u"\n" + error;
  const int32_t v = values[0];
  switch (kind) {
    case 2: return load(40);
    case 3:
      return lines({load(45), load(values[0] == 1 ? 47 : 48), load(values[1] == 3 ? 49 : 50),
                    load(values[2] == 5 ? 51 : 52)});
    case 4: return load(v >= 0 && v <= 2 ? 54 + static_cast<UINT>(v) : 57);
    case 5: return load(v >= 1 && v <= 5 ? 58 + static_cast<UINT>(v) : 64);
    case 6: {
      static constexpr UINT kState[] = {kNotRegistered, kRegistered, kSearching, kRegistrationDenied,
                                        kUnknownNetwork, kRoaming};
      if (v < 0 || v > 5) return load(65);
      return load(67) + u"\n" + load(kState[v]);
    }
    case 7: return load(v == 1 ? 70 : 69);
    default: return load(v == 1 ? 73 : 72);
  }
}

std::u16string softwareResultText(int result, const StringLoader& load) {
  switch (result) {
    case 0: return load(kSoftwareComplete);
    case 1: return load(kSoftwareMissing);
    case 2: return load(kSoftwareNoMap);
    default: return load(kSoftwareInternal);
  }
}

int stepProgress(int step) { return (step + 1) * 100 / 9; }

void addResult(std::u16string& results, const std::u16string& text) {
  if (text.empty()) return;
  if (!results.empty()) results += kResultSeparator;
  results += text;
}

std::u16string resultsText(const std::u16string& hardware, const std::u16string& software) {
  std::u16string text = u"\n";
  if (!hardware.empty()) text += hardware + kResultSeparator;
  text += software + u"\n";
  return withCrLf(text);
}

std::u16string withCrLf(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (text[i] == u'\n') out += u'\r';
    out += text[i];
  }
  return out;
}

}  // namespace diagnostic
