// Both command lines: the bytes split at NUL into arguments; the first byte picks the
// game's parser or the simulator's. Parsing must never exit, crash or hang.
#include <string>
#include <vector>

#include "apps/matchday-sim/SimOptions.h"
#include "apps/matchday/AppOptions.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  std::vector<std::string> args{"prog"};
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\0') {
      args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  if (data[0] & 1) {
    matchday::AppOptions options;
    (void)matchday::ParseOptions(argc, argv.data(), options);
  } else {
    matchday_sim::SimOptions options;
    (void)matchday_sim::ParseCommandLine(argc, argv.data(), options);
  }
  return 0;
}
