/*
 * Checks the steps from a data file on disk to typed values. ReadDataFile takes a size limit and
 * gives a status and error text, ParseDataJson fills a document or gives a reason for refusing,
 * and DataReader walks the document, handing back the caller's default for an unusable value and
 * adding a line with its path to the DataLog. The stages are tested separately, and the reader's
 * log lines are compared by count and position, so the order of its reads matters.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/DataFile.h"
#include "engine/data/DataReader.h"

using engine::DataLog;
using engine::DataReader;
using Need = engine::DataReader::Need;
namespace fs = std::filesystem;

namespace {

// A parse failure is recorded with its reason but does not stop the caller, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
nlohmann::json Doc(const char* text) {
  nlohmann::json doc;
  std::string error;
  EXPECT_TRUE(engine::ParseDataJson(text, doc, error)) << error;
  return doc;
}

}  // namespace

TEST(DataReader, ValuesOfTheWrongKindOrRangeReadAsTheDefaultWithTheirPath) {
  const nlohmann::json doc = Doc(R"({"a": {"list": [1, "two", 3.5, 4.0, 99999999999, -7]},
                                      "flag": 1, "name": 7, "x": 1e300, "ok": 2.5})");
  DataLog log("case.json");
  const DataReader root(doc, log);
  const DataReader list = root.Child("a").Child("list");
  struct Case {
    size_t index;
    int value;          // read with default -1 in -10..10
    const char* logged;  // fragment of the line, or null for a clean read
  };
  const Case cases[] = {
      {0, 1, nullptr},
      {1, -1, "case.json: a.list[1]: is a text, not an integer; -1 used"},
      {2, -1, "a.list[2]: is a number, not an integer"},
      {3, 4, nullptr},  // a whole number written as 4.0 is an integer
      {4, -1, "a.list[4]: 99999999999 is outside -10..10"},
      {5, -7, nullptr},
      {6, -1, nullptr},  // past the end: a null node, asked for as a value, is reported
  };
  // No list entry is -1, so that result can only be the default. Index 6 equals Size(), so its row
  // checks the value and leaves the log alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const size_t before = log.lines().size();
    EXPECT_EQ(list.At(c.index).AsInt(-1, -10, 10), c.value);
    if (c.logged) {
      ASSERT_EQ(log.lines().size(), before + 1);
      EXPECT_NE(log.lines().back().find(c.logged), std::string::npos) << log.lines().back();
    } else if (c.index < list.Size()) {
      EXPECT_EQ(log.lines().size(), before) << log.lines().back();
    }
  }
  // Starts from an empty log, so the count and indices below cover only the reads that follow.
  log = DataLog("case.json");
  const DataReader r(doc, log);
  // The default is true as well, so only the logged line shows that the 1 was not converted.
  EXPECT_TRUE(r.Bool("flag", true));
  EXPECT_EQ(r.String("name", "none"), "none");
  // An out-of-range number gives the default 2, not the nearest bound 10.
  EXPECT_EQ(r.Float("x", 2.f, 0.f, 10.f), 2.f);
  EXPECT_EQ(r.Float("ok", 2.f, 0.f, 10.f), 2.5f);
  EXPECT_EQ(r.Int("absent", 3), 3);
  EXPECT_EQ(r.Int("absent", 3, 0, 9, Need::Required), 3);
  ASSERT_EQ(log.lines().size(), 4u) << "flag, name, x and the required absent key";
  EXPECT_EQ(log.lines()[0], "case.json: flag: is an integer, not true or false; true used");
  EXPECT_EQ(log.lines()[3], "case.json: absent: missing, default used");
  // Children of what is not an object are empty, whatever is asked of them.
  EXPECT_EQ(r.Child("name").Child("deeper").At(3).Int("k", 5), 5);
  EXPECT_EQ(r.Child("name").Size(), 0u);
}

TEST(DataFile, DamagedTextIsRefusedWithAReason) {
  struct Case {
    std::string text;
    // Null means the text must parse.
    const char* reason;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"a\": ", "not valid JSON"},
      {"{\"a\": \"\xff\xfe\"}", "not valid JSON"},  // not UTF-8
      {std::string(200, '[') + std::string(200, ']'), "nested deeper than 64"},
      {"[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]", nullptr},  // brackets in text
  };
  for (const Case& c : cases) {
    nlohmann::json doc;
    std::string error;
    EXPECT_EQ(engine::ParseDataJson(c.text, doc, error), c.reason == nullptr) << c.text.substr(0, 20);
    if (c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
}

TEST(DataFile, OnlyRegularFilesOfBoundedSizeAreRead) {
  // mkdtemp replaces the X's in place, so the directory name is copied only after the call.
  std::string pattern = (fs::temp_directory_path() / "matchday-data-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/good.json") << "{}";
  std::ofstream(dir + "/big.json") << std::string(2000, ' ');
  // Nothing writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((dir + "/pipe.json").c_str(), 0644), 0);
  fs::create_directory(dir + "/folder.json");
  struct Case {
    const char* name;
    engine::DataFileRead::Status status;
    const char* error;
  };
  const Case cases[] = {
      {"good.json", engine::DataFileRead::Status::Ok, ""},
      {"none.json", engine::DataFileRead::Status::Missing, "is missing"},
      {"pipe.json", engine::DataFileRead::Status::Refused, "not a regular file"},
      {"folder.json", engine::DataFileRead::Status::Refused, "not a regular file"},
      {"big.json", engine::DataFileRead::Status::Refused, "larger than 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::DataFileRead r = engine::ReadDataFile(dir + "/" + c.name, 1000);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  fs::remove_all(dir);
}
