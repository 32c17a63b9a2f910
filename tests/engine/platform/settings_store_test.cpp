#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

using engine::Log;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "matchday-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    SettingsStore::SimulateCrashAfterForTesting(-1);
    fs::remove_all(dir);
  }
  std::string Main() const { return dir + "/settings.txt"; }
  std::string Backup() const { return Main() + ".bak"; }

  // Writes `entries` as a good file at `path` without going through a store.
  static void WriteGood(const std::string& path, const SettingsStore::Entries& entries) {
    WriteFile(path, SettingsStore::Serialize(entries));
  }
  static SettingsStore::Entries Tournament(int round) {
    SettingsStore::Entries e;
    e["tournament"] = {true, 1, {}};
    e["tournamentTeamID"] = {true, 7, {}};
    e["played-" + std::to_string(round)] = {true, 1, {}};
    e["SoundOnOff"] = {false, 0, round % 2 ? "off" : "on"};
    return e;
  }

  std::string dir;
};

TEST_F(SettingsStoreTest, RoundTripKeepsEveryValueExactly) {
  const std::string awkward = "tab\there\nnew line \\ back\\slash \r \x01 \x7f Ünïcödé 日本";
  {
    SettingsStore s(dir);
    EXPECT_EQ(s.lastLoadSource(), SettingsStore::LoadSource::Defaults);
    s.SetInt("home-0", 3);
    s.SetInt("away-0", -2);
    s.SetInt("min", INT_MIN);
    s.SetInt("max", INT_MAX);
    s.SetString("SoundOnOff", "off");
    s.SetString("empty", "");
    s.SetString(awkward, awkward);
    s.SetString("gone", "soon");
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(dir);
  EXPECT_EQ(s.lastLoadSource(), SettingsStore::LoadSource::Main);
  EXPECT_EQ(s.GetInt("home-0"), 3);
  EXPECT_EQ(s.GetInt("away-0"), -2);
  EXPECT_EQ(s.GetInt("min"), INT_MIN);
  EXPECT_EQ(s.GetInt("max"), INT_MAX);
  EXPECT_EQ(s.GetString("SoundOnOff"), "off");
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty"), "");
  EXPECT_EQ(s.GetString(awkward), awkward);
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_EQ(s.size(), 7u);
}

TEST_F(SettingsStoreTest, MissingKeysAndKeysOfTheOtherKindReadAsDefaults) {
  SettingsStore s(dir);
  EXPECT_EQ(s.GetInt("played-5"), 0);
  EXPECT_EQ(s.GetString("SoundOnOff"), "");
  EXPECT_FALSE(s.HasKey("played-5"));
  s.SetString("text", "12");
  s.SetInt("number", 12);
  EXPECT_EQ(s.GetInt("text"), 0);
  EXPECT_EQ(s.GetString("number"), "");
  s.SetInt("text", 5);  // a key changes kind when written with the other kind
  EXPECT_EQ(s.GetInt("text"), 5);
  EXPECT_EQ(s.GetString("text"), "");
  s.DeleteAll();
  EXPECT_EQ(s.size(), 0u);
  EXPECT_FALSE(s.HasKey("number"));
}

TEST_F(SettingsStoreTest, ChangesReachDiskOnlyWhenFlushedAndOnlyWhenSomethingChanged) {
  SettingsStore s(dir);
  s.SetInt("tournament", 1);
  EXPECT_TRUE(s.IsDirty());
  EXPECT_FALSE(fs::exists(Main())) << "a Set must not write by itself";
  ASSERT_TRUE(s.FlushIfDirty());
  EXPECT_FALSE(s.IsDirty());
  EXPECT_EQ(SettingsStore(dir).GetInt("tournament"), 1);

  // Nothing changed (an equal value is no change): the next flush leaves the disk alone.
  fs::remove(Main());
  s.SetInt("tournament", 1);
  EXPECT_FALSE(s.IsDirty());
  EXPECT_TRUE(s.FlushIfDirty());
  EXPECT_FALSE(fs::exists(Main()));

  // Destroying the store writes what is pending, as quitting does.
  {
    SettingsStore t(dir);
    t.SetInt("tournamentTeamID", 9);
  }
  EXPECT_EQ(SettingsStore(dir).GetInt("tournamentTeamID"), 9);
}

TEST_F(SettingsStoreTest, EachSaveKeepsThePreviousGoodFileAsBackup) {
  SettingsStore s(dir);
  s.SetInt("played-0", 1);
  ASSERT_TRUE(s.Save());
  EXPECT_FALSE(fs::exists(Backup()));
  s.SetInt("played-1", 1);
  ASSERT_TRUE(s.Save());
  SettingsStore::Entries previous;
  std::string why;
  ASSERT_TRUE(SettingsStore::Parse(ReadFile(Backup()), previous, why)) << why;
  EXPECT_EQ(previous.size(), 1u);
  EXPECT_FALSE(fs::exists(s.TempPath()));

  fs::remove(Main());
  Log::Capture log;
  SettingsStore again(dir);
  EXPECT_EQ(again.lastLoadSource(), SettingsStore::LoadSource::Backup);
  EXPECT_EQ(again.GetInt("played-0"), 1);
  EXPECT_FALSE(again.HasKey("played-1"));
  EXPECT_TRUE(log.Contains("missing"));
}

// Every way a file can be damaged: the store must load without crashing, fall back to the
// backup when there is a good one (defaults otherwise), say so in the log, and never let
// the damaged file replace the good backup at the next save.
TEST_F(SettingsStoreTest, DamagedFilesFallBackToBackupOrDefaults) {
  const std::string good = SettingsStore::Serialize(Tournament(3));
  std::string badChecksum = good;
  badChecksum[badChecksum.find("tournamentTeamID\t7") + 17] = '8';
  std::string garbage;
  for (int i = 0; i < 600; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  std::string newer = good;
  newer.replace(newer.find(" 1\n"), 3, " 9\n");
  std::string extra = good + "i\tlate\t1\n";
  std::string repeated = "matchday-settings 1\ni\tk\t1\ni\tk\t2\n";
  repeated += "end\t2\t00000000\n";

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"all zero bytes", std::string(4096, '\0')},
      {"garbage", garbage},
      {"bad checksum", badChecksum},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"final newline lost", good.substr(0, good.size() - 1)},
      {"unknown version", newer},
      {"data after the end", extra},
      {"repeated key", repeated},
      {"some other program's text", "[settings]\nsound=off\n"},
  };
  const SettingsStore::Entries backup = Tournament(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool withBackup : {true, false}) {
      SCOPED_TRACE(withBackup ? "with backup" : "no backup");
      fs::remove(Backup());
      WriteFile(Main(), c.bytes);
      if (withBackup) WriteGood(Backup(), backup);
      const std::string backupBytes = withBackup ? ReadFile(Backup()) : "";

      Log::Capture log;
      SettingsStore s(dir);
      EXPECT_TRUE(log.Contains("damaged"));
      if (withBackup) {
        EXPECT_EQ(s.lastLoadSource(), SettingsStore::LoadSource::Backup);
        EXPECT_EQ(s.entries(), backup);
      } else {
        EXPECT_EQ(s.lastLoadSource(), SettingsStore::LoadSource::Defaults);
        EXPECT_EQ(s.size(), 0u);
      }
      s.SetInt("played-9", 1);
      ASSERT_TRUE(s.Save());
      if (withBackup) {
        EXPECT_EQ(ReadFile(Backup()), backupBytes) << "good backup overwritten";
      } else {
        EXPECT_FALSE(fs::exists(Backup())) << "a damaged file became the backup";
      }
      SettingsStore reread(dir);
      EXPECT_EQ(reread.lastLoadSource(), SettingsStore::LoadSource::Main);
      EXPECT_EQ(reread.GetInt("played-9"), 1);
    }
  }
}

TEST_F(SettingsStoreTest, FileCutAtAnyByteIsRejectedAndTheBackupUsed) {
  const std::string good = SettingsStore::Serialize(Tournament(4));
  const SettingsStore::Entries backup = Tournament(2);
  WriteGood(Backup(), backup);
  Log::Capture log;
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    WriteFile(Main(), good.substr(0, cut));
    SettingsStore s(dir);
    ASSERT_EQ(s.lastLoadSource(), SettingsStore::LoadSource::Backup);
    ASSERT_EQ(s.entries(), backup);
  }
}

// A power cut at any moment of a save (after any byte of any file, or before any rename)
// must leave the old or the new contents readable, and a good backup in place.
TEST_F(SettingsStoreTest, SaveInterruptedAtEveryStepLeavesOldOrNewContents) {
  const SettingsStore::Entries older = Tournament(0), old = Tournament(1);
  SettingsStore::Entries fresh = Tournament(1);
  fresh["played-2"] = {true, 1, {}};
  fresh["SoundOnOff"] = {false, 0, "off"};

  bool completed = false;
  long interruptions = 0;
  for (long units = 0; !completed; ++units) {
    SCOPED_TRACE("power cut after " + std::to_string(units) + " units");
    ASSERT_LT(units, 100000) << "save never completes";
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteGood(Main(), old);
    WriteGood(Backup(), older);
    auto crashed = std::make_unique<SettingsStore>(dir);
    ASSERT_EQ(crashed->entries(), old);
    crashed->SetInt("played-2", 1);
    crashed->SetString("SoundOnOff", "off");
    SettingsStore::SimulateCrashAfterForTesting(units);
    completed = crashed->Save();
    SettingsStore::SimulateCrashAfterForTesting(-1);
    if (!completed) ++interruptions;

    // What the next run finds. The crashed store is still alive, so nothing it might
    // write on its way out can tidy up the evidence.
    SettingsStore after(dir);
    ASSERT_EQ(after.lastLoadSource(), SettingsStore::LoadSource::Main);
    ASSERT_TRUE(after.entries() == old || after.entries() == fresh);
    if (completed) {
      ASSERT_EQ(after.entries(), fresh);
    }
    SettingsStore::Entries backup;
    std::string why;
    ASSERT_TRUE(SettingsStore::Parse(ReadFile(Backup()), backup, why)) << why;
    ASSERT_TRUE(backup == older || backup == old);
    crashed->Reload();  // the killed process's unsaved memory is gone with it
    crashed.reset();

    // The next save after a cut completes and rotates as usual.
    after.SetInt("played-3", 1);
    ASSERT_TRUE(after.Save());
    ASSERT_EQ(SettingsStore(dir).GetInt("played-3"), 1);
  }
  // Two whole files are written and two renames done: the loop must have cut inside each.
  EXPECT_GT(interruptions, static_cast<long>(2 * SettingsStore::Serialize(old).size()));
}

TEST_F(SettingsStoreTest, TemporariesOfDeadProcessesAreClearedOnLoad) {
  // Process ids never go this high, so these belong to processes that are gone.
  const std::string stale = Main() + ".tmp.999999999", staleBackup = Main() + ".bak.tmp.999999998";
  const std::string live = Main() + ".tmp." + std::to_string(getpid());
  const std::string unrelated = dir + "/settings.txt.tmp.notes";
  for (const std::string& f : {stale, staleBackup, live, unrelated}) WriteFile(f, "half a save");
  SettingsStore s(dir);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleBackup));
  EXPECT_TRUE(fs::exists(live)) << "a live process may be writing it";
  EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(SettingsStoreTest, RefusedWriteIsReportedAndRetriedOnlyAfterTheNextChange) {
  const std::string notAFolder = dir + "/file";
  WriteFile(notAFolder, "x");
  SettingsStore s(notAFolder);
  s.SetInt("tournament", 1);
  Log::Capture log;
  EXPECT_FALSE(s.FlushIfDirty());
  EXPECT_TRUE(log.Contains("not saved"));
  EXPECT_TRUE(s.IsDirty());
  EXPECT_EQ(s.GetInt("tournament"), 1) << "the value stays in memory";
  log.Clear();
  EXPECT_FALSE(s.FlushIfDirty());
  EXPECT_TRUE(log.Lines().empty()) << "no write attempt (and log line) every frame";
  s.SetInt("tournament", 2);
  EXPECT_FALSE(s.FlushIfDirty());
  EXPECT_EQ(log.Lines().size(), 1u);
  fs::remove(notAFolder);  // the disk recovers: the quit-time write gets through
}

TEST_F(SettingsStoreTest, MemoryOnlyStoreWritesNothing) {
  SettingsStore s("");
  s.SetInt("tournament", 1);
  EXPECT_TRUE(s.FlushIfDirty());
  EXPECT_EQ(s.GetInt("tournament"), 1);
  EXPECT_EQ(s.FilePath(), "");
}

TEST_F(SettingsStoreTest, GlobalInstanceFollowsTheDataFolder) {
  const char* savedData = getenv("MATCHDAY_DATA_DIR");
  const char* savedXdg = getenv("XDG_DATA_HOME");
  std::string keepData = savedData ? savedData : "", keepXdg = savedXdg ? savedXdg : "";

  setenv("MATCHDAY_DATA_DIR", (dir + "/override").c_str(), 1);
  EXPECT_EQ(SettingsStore::DefaultFolder(), dir + "/override");
  // Without the override the SDL preference folder is used; keep it inside the test folder.
  unsetenv("MATCHDAY_DATA_DIR");
  setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
  const std::string pref = SettingsStore::DefaultFolder();
  EXPECT_EQ(pref.rfind(dir + "/xdg/", 0), 0u) << pref;
  EXPECT_NE(pref.find("Matchday"), std::string::npos) << pref;

  SettingsStore::UseFolderForInstance(dir + "/instance");
  SettingsStore::Instance().SetString("SoundOnOff", "off");
  SettingsStore::Instance().FlushIfDirty();
  EXPECT_EQ(SettingsStore(dir + "/instance").GetString("SoundOnOff"), "off");
  SettingsStore::UseFolderForInstance("");

  if (savedData) setenv("MATCHDAY_DATA_DIR", keepData.c_str(), 1);
  if (savedXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace

TEST_F(SettingsStoreTest, OnlyRegularFilesAreReadAndNothingBlocks) {
  // A named pipe or a folder where the file belongs is refused at once (opening a pipe
  // for reading would wait for a writer forever); the backup is used instead.
  WriteGood(Backup(), Tournament(3));
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Main());
    c.make(Main());
    Log::Capture log;
    SettingsStore s(dir);
    EXPECT_EQ(s.lastLoadSource(), SettingsStore::LoadSource::Backup);
    EXPECT_EQ(s.GetInt("played-3"), 1);
    EXPECT_TRUE(log.Contains("not a regular file"));
  }
  // A pipe in place of the file is replaced by the saved file, not written through.
  fs::remove_all(Main());
  ASSERT_EQ(mkfifo(Main().c_str(), 0644), 0);
  SettingsStore s(dir);
  s.SetInt("tournament", 2);
  EXPECT_TRUE(s.Save());
  EXPECT_TRUE(fs::is_regular_file(Main()));
}

TEST_F(SettingsStoreTest, EveryRefusedSaveRemovesItsTemporaries) {
  // Each way a save can be refused after a temporary was written: the backup's rename
  // (a folder holds its name), the main file's rename, or the temporary's own name taken
  // by a folder. No "*.tmp.*" file is left behind by any of them.
  struct Case {
    const char* what;
    const char* folderAt;  // relative to the store's folder
  };
  const Case cases[] = {
      {"backup cannot be replaced", "settings.txt.bak"},
      {"main file cannot be replaced", "settings.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    if (std::string(c.folderAt) != "settings.txt") WriteGood(Main(), Tournament(1));
    fs::create_directories(dir + "/" + c.folderAt + "/inside");  // a non-empty folder: no rename over it
    SettingsStore s(dir);
    s.SetInt("tournament", 5);
    Log::Capture log;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("not saved"));
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path() << " left behind";
  }
}
