// The game's persistent key-value store of integers and strings (tournament progress, the
// sound switch). One file in the user's data folder, written crash-safely at the end of a
// frame that changed something and on quit or going to the background. The global
// instance belongs to the process; tests and tools make their own or re-point it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
 public:
  // Where the store's file came from at the last load.
  enum class LoadSource {
    Defaults,  // no file yet (first run), or nothing readable: every key missing
    Main,      // the settings file
    Backup,    // the settings file was missing or damaged; the previous good copy was used
  };

  // A store kept in `folder` (created when missing). An empty folder keeps the store in
  // memory only: Save succeeds and writes nothing (the headless simulator uses this).
  explicit SettingsStore(std::string folder);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  // Pending changes are written, as on quit.
  ~SettingsStore();

  // The game's store, loaded on first use from DefaultFolder().
  static SettingsStore& Instance();
  // Re-points the global store (tests use a temporary folder; "" keeps it in memory).
  // Pending changes of the previous folder are written first.
  static void UseFolderForInstance(std::string folder);
  // MATCHDAY_DATA_DIR when set and not empty, else the user data folder for
  // ("Matchday", "Matchday"); "" if neither can be had (the store then stays in memory).
  static std::string DefaultFolder();

  // Missing keys, or keys that hold the other kind of value, read 0 and "".
  int GetInt(std::string_view key) const;
  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the current contents now. False (with a log line) if the disk refused; the
  // contents stay in memory, and the next change, Save or quit tries again.
  bool Save();
  // End of frame, quit and background: writes only if something changed since the last
  // good write, and not again after a refused write until something changes. Cheap when
  // nothing did. True when the disk holds the current contents.
  bool FlushIfDirty();
  // Changed since the last good write.
  bool IsDirty() const { return dirty_; }

  // Re-reads the folder, dropping unsaved changes.
  LoadSource Reload();
  LoadSource lastLoadSource() const { return lastLoad_; }
  const std::string& folder() const { return folder_; }
  // settings.txt, its backup settings.txt.bak (the previous good file) and this process's
  // temporary file; all "" for a store in memory.
  std::string FilePath() const;
  std::string BackupPath() const;
  std::string TempPath() const;
  size_t size() const { return entries_.size(); }

  // The file format, exposed for tests and tools. Serialize gives the exact bytes Save
  // writes; Parse accepts only a complete, undamaged file and says why it refused one.
  struct Value {
    bool isInt = true;
    int32_t intValue = 0;
    std::string text;
    bool operator==(const Value&) const = default;
  };
  using Entries = std::map<std::string, Value, std::less<>>;
  static std::string Serialize(const Entries& entries);
  static bool Parse(std::string_view bytes, Entries& out, std::string& whyNot);
  const Entries& entries() const { return entries_; }

  // Simulates a crash during Save: after `units` more units of work (each byte written
  // and each rename is one unit) the save stops dead, leaving the files as a power cut
  // would. A negative value turns the simulation off. Process-wide; for tests only.
  static void SimulateCrashAfterForTesting(long units);

 private:
  void Load();
  void MarkDirty() {
    dirty_ = true;
    retryHeld_ = false;
  }
  std::string folder_;
  Entries entries_;
  LoadSource lastLoad_ = LoadSource::Defaults;
  bool dirty_ = false;
  bool retryHeld_ = false;  // the last write failed and nothing changed since
};

}  // namespace engine
