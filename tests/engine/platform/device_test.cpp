/*
 * Checks how the device layer picks a language name, which addresses it opens and how a quit
 * request is raised and cleared. Language tests go from single locale codes, through an override
 * with a preference list, to the real environment variables. The environment, the URL handler and
 * the quit flag are shared by the whole process, so the tests that change them put them back or
 * clear them for those that follow.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

using engine::Device;
using engine::Log;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value means the variable is unset for the lifetime of the object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer from getenv.
    if (const char* old = getenv(name)) had_ = true, old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Tells a variable that was unset from one that was set but empty, so the destructor restores
  // the right state.
  bool had_ = false;
  std::string old_;
};

TEST(DeviceLanguage, LocaleCodesGiveTheNamesTheGameSwitchesOn) {
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"ru", "Russian"},         {"be_BY", "Belarusian"},     {"tr_TR.UTF-8", "Turkish"},
      {"fr_CA", "French"},       {"it_IT@euro", "Italian"},   {"de-AT", "German"},
      {"es_MX.utf8", "Spanish"}, {"pt_BR", "Portuguese"},     {"pt-PT", "Portuguese"},
      {"pl_PL", "Polish"},       {"en_GB.UTF-8", "English"},  {"zh_CN", "Chinese"},
      {"zh_TW", "Chinese"},      {"zh-Hant-HK", "Chinese"},   {"ja_JP", "Japanese"},
      {"ko_KR.EUC-KR", "Korean"}, {"ms_MY", "Malay"},         {"RU_ru", "Russian"},
      {"nb_NO", "Norwegian"},    {"uk_UA", "Ukrainian"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Device::LanguageNameForCode(c.locale), c.name) << c.locale;
    EXPECT_EQ(Device::ResolveLanguage("", {c.locale}), c.name) << c.locale;
  }
  // Full names such as "russian" are accepted as an override but are not locale codes, and "e" is
  // too short to be one.
  for (const char* unknown : {"", "C", "POSIX", "C.UTF-8", "xx_YY", "russian", "e"})
    EXPECT_EQ(Device::LanguageNameForCode(unknown), "") << unknown;
}

TEST(DeviceLanguage, ResolutionOrder) {
  Log::Capture log;
  // The override wins over every system setting, by code or by name in any case.
  EXPECT_EQ(Device::ResolveLanguage("ru", {"de_DE"}), "Russian");
  EXPECT_EQ(Device::ResolveLanguage("Portuguese", {"de_DE"}), "Portuguese");
  EXPECT_EQ(Device::ResolveLanguage("tUrKiSh", {"de_DE"}), "Turkish");
  EXPECT_EQ(Device::ResolveLanguage("pt_BR.UTF-8", {}), "Portuguese");
  EXPECT_TRUE(log.Lines().empty());
  // An override that names nothing known is reported and means English.
  EXPECT_EQ(Device::ResolveLanguage("Klingon", {"de_DE"}), "English");
  // The bad override does not fall through to the German preference either.
  EXPECT_TRUE(log.Contains("Klingon"));
  // Without an override: the first preference that is a known language.
  EXPECT_EQ(Device::ResolveLanguage("", {"C", "eo", "pl_PL", "de_DE"}), "Polish");
  EXPECT_EQ(Device::ResolveLanguage("", {"C.UTF-8"}), "English");
  EXPECT_EQ(Device::ResolveLanguage("", {}), "English");
}

TEST(DeviceLanguage, SystemLanguageReadsTheEnvironment) {
  // Clears variables inherited from the machine running the test, which could otherwise outrank
  // LANG.
  ScopedEnv language("LANGUAGE", nullptr), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "fr_FR.UTF-8");
  {
    ScopedEnv none("MATCHDAY_LANGUAGE", nullptr);
    EXPECT_EQ(Device::SystemLanguage(), "French");
    // Nested on a variable already held above: destructors run in reverse order, so the block's
    // end returns it to unset.
    ScopedEnv messagesSet("LC_MESSAGES", "it_IT.UTF-8");
    EXPECT_EQ(Device::SystemLanguage(), "Italian") << "LC_MESSAGES comes before LANG";
    ScopedEnv allSet("LC_ALL", "es_ES.UTF-8");
    EXPECT_EQ(Device::SystemLanguage(), "Spanish") << "LC_ALL comes before LC_MESSAGES";
  }
  ScopedEnv override("MATCHDAY_LANGUAGE", "be");
  EXPECT_EQ(Device::SystemLanguage(), "Belarusian");
}

TEST(DeviceOpenUrl, OnlyWebAndStoreAddressesReachTheHandler) {
  std::vector<std::string> opened;
  Device::SetUrlHandlerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // A scheme in capitals still opens, while an address with no host, a space or a line break is
  // refused.
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"HTTPS://example.org/a?b=c#d", true},
      {"market://details?id=org.example.matchday", false},  // only web pages open
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:example.org", false},
      {"market:", false},
      {"https://example.org/ && rm -rf ~", false},
      {"https://example.org/\nsecond line", false},
      {"ftp://example.org", false},
      {"example.org", false},
      {"", false},
  };
  Log::Capture log;
  for (const auto& c : cases) {
    opened.clear();
    log.Clear();
    EXPECT_EQ(Device::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    if (c.opens) {
      EXPECT_EQ(opened[0], c.url);
    }
    // Tested in both directions: a refusal must be logged, and an opened address must not log one.
    EXPECT_EQ(log.Contains("refused"), !c.opens) << c.url;
  }
  // The handler refers to the local vector, so it must not stay installed after this test returns.
  Device::SetUrlHandlerForTesting(nullptr);
}

TEST(DeviceQuit, QuitRaisesTheFlagTheLoopReads) {
  Device::ClearQuitRequest();
  EXPECT_FALSE(Device::IsQuitRequested());
  Device::Quit();
  EXPECT_TRUE(Device::IsQuitRequested());
  Device::ClearQuitRequest();
  EXPECT_FALSE(Device::IsQuitRequested());
}

}  // namespace
