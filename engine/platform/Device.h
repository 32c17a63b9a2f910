// Device services the game asks of the platform: the system language by its English name,
// opening a web address with the default handler, and asking the app loop to end.
// Static and process-wide; the app loop (or the headless simulator) reads the quit flag.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Device {
 public:
  // The English name of the system language ("Russian", "Portuguese", "Chinese" ...).
  // MATCHDAY_LANGUAGE, when set, decides: a code ("ru", "pt_BR") or a name ("Russian").
  // Otherwise the first recognised locale among the system's preferred locales and the
  // environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; on desktop Unix the environment
  // comes first). Nothing recognised gives "English".
  static std::string SystemLanguage();

  // The resolution rule of SystemLanguage on given inputs: `overrideValue` is the
  // MATCHDAY_LANGUAGE value ("" when unset), `preferred` the locales in order of
  // preference ("pt_BR.UTF-8", "zh-Hant-TW", "C" ...).
  static std::string ResolveLanguage(std::string_view overrideValue,
                                     const std::vector<std::string>& preferred);
  // English name for a locale code ("pt_BR.UTF-8@euro" -> "Portuguese"); "" if unknown.
  static std::string_view LanguageNameForCode(std::string_view locale);
  // Canonical spelling of a language given by name, any case ("russian" -> "Russian");
  // "" if unknown.
  static std::string_view CanonicalLanguageName(std::string_view name);

  // Hands an http or https address with a host to the platform's handler (never a shell).
  // Other schemes, and addresses with spaces or control characters, are refused with a
  // log line. True if the handler accepted it.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableURL(std::string_view url);
  // Replaces the platform handler (tests record what would have opened; nullptr restores).
  using UrlHandler = std::function<bool(const std::string& url)>;
  static void SetUrlHandlerForTesting(UrlHandler handler);

  // Asks the app loop to end after the current frame; the loop flushes settings and exits.
  static void Quit();
  static bool IsQuitRequested();
  static void ClearQuitRequest();
};

}  // namespace engine
