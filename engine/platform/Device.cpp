#include "engine/platform/Device.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/SystemServices.h"

namespace engine {
namespace {

struct LanguageCode {
  std::string_view code;  // ISO 639-1 (and a few legacy or 639-2 codes still in use)
  std::string_view name;  // the English name the game compares against
};

// The names the game's text table switches on are "Russian", "Belarusian", "Turkish",
// "French", "Italian", "German", "Spanish", "Portuguese", "Polish" and "English"; every
// other entry only has to be a sensible English name.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"zh", "Chinese"},    {"cs", "Czech"},
    {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},
    {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},
    {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sr", "Serbian"},
    {"hr", "Croatian"},   {"bs", "Bosnian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"ms", "Malay"},      {"hi", "Hindi"},
    {"bn", "Bengali"},    {"fa", "Persian"},    {"ur", "Urdu"},       {"sw", "Swahili"},
    {"fil", "Filipino"},  {"tl", "Filipino"},   {"ga", "Irish"},      {"cy", "Welsh"},
    {"gl", "Galician"},   {"ka", "Georgian"},   {"hy", "Armenian"},   {"az", "Azerbaijani"},
    {"kk", "Kazakh"},     {"uz", "Uzbek"},      {"mk", "Macedonian"}, {"sq", "Albanian"},
    {"mt", "Maltese"},    {"ta", "Tamil"},      {"te", "Telugu"},     {"mr", "Marathi"},
};

constexpr size_t kMaxUrlLength = 4096;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

Device::UrlHandler& UrlHandlerSlot() {
  static Device::UrlHandler handler;
  return handler;
}

bool gQuitRequested = false;

void AppendEnvLocales(std::vector<std::string>& out) {
  // LANGUAGE is a colon-separated list of preferences; the others hold one locale each.
  if (const char* v = std::getenv("LANGUAGE"); v && *v) {
    std::string_view list = v;
    while (!list.empty()) {
      size_t colon = list.find(':');
      if (colon != 0) out.emplace_back(list.substr(0, colon));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) out.emplace_back(v);
}

}  // namespace

std::string_view Device::LanguageNameForCode(std::string_view locale) {
  // "pt_BR.UTF-8@euro", "zh-Hant-TW": the language is everything before the first
  // separator; region, script, encoding and modifier do not change the language.
  size_t end = locale.find_first_of("_-.@");
  std::string_view code = locale.substr(0, end);
  if (code.empty() || code.size() > 3) return {};
  for (const auto& l : kLanguages)
    if (EqualsIgnoreCase(l.code, code)) return l.name;
  return {};
}

std::string_view Device::CanonicalLanguageName(std::string_view name) {
  for (const auto& l : kLanguages)
    if (EqualsIgnoreCase(l.name, name)) return l.name;
  return {};
}

std::string Device::ResolveLanguage(std::string_view overrideValue,
                                    const std::vector<std::string>& preferred) {
  if (!overrideValue.empty()) {
    std::string_view name = CanonicalLanguageName(overrideValue);
    if (name.empty()) name = LanguageNameForCode(overrideValue);
    if (!name.empty()) return std::string(name);
    Log::Write("MATCHDAY_LANGUAGE=" + std::string(overrideValue) +
               " is not a known language code or name; using English");
    return "English";
  }
  for (const std::string& locale : preferred) {
    std::string_view name = LanguageNameForCode(locale);
    if (!name.empty()) return std::string(name);
  }
  return "English";
}

std::string Device::SystemLanguage() {
  const char* overrideValue = std::getenv("MATCHDAY_LANGUAGE");
  std::vector<std::string> preferred;
#if defined(__unix__) && !defined(__ANDROID__)
  // On desktop Unix the system's list is LANG and LANGUAGE at best; the environment in
  // its own order of precedence is the better source, the system's list the fallback.
  AppendEnvLocales(preferred);
#endif
  system::AppendPreferredLocales(preferred);
#if !defined(__unix__) || defined(__ANDROID__)
  AppendEnvLocales(preferred);
#endif
  return ResolveLanguage(overrideValue ? overrideValue : "", preferred);
}

bool Device::IsOpenableURL(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (char c : url) {
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return false;
  }
  size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view scheme = url.substr(0, colon);
  std::string_view rest = url.substr(colon + 1);
  if (EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https")) {
    if (rest.substr(0, 2) != "//") return false;
    std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    return !host.empty();
  }
  return false;
}

bool Device::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    // Only the scheme goes into the log: the address itself may be long or odd.
    std::string_view shown = url.substr(0, std::min<size_t>(url.find(':'), 16));
    Log::Write("OpenURL refused: only http and https addresses open (got \"" +
               std::string(shown) + "...\")");
    return false;
  }
  std::string address(url);
  if (UrlHandler& handler = UrlHandlerSlot()) return handler(address);
  std::string error;
  if (!system::OpenWithHandler(address, error)) {
    Log::Write("OpenURL failed: " + error);
    return false;
  }
  return true;
}

void Device::SetUrlHandlerForTesting(UrlHandler handler) { UrlHandlerSlot() = std::move(handler); }

void Device::Quit() { gQuitRequested = true; }
bool Device::IsQuitRequested() { return gQuitRequested; }
void Device::ClearQuitRequest() { gQuitRequested = false; }

}  // namespace engine
