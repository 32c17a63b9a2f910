// A typed view of one node of a parsed data file. Every value is asked for with its
// default and, for numbers, its range; a missing (when required), mistyped or
// out-of-range value gives one DataLog line naming the key's path and what was used
// instead. Reading never throws, whatever the document holds. Made by loaders on the
// stack for the length of one load; it refers to the document and the log it was given.
#pragma once
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/DataLog.h"

namespace engine {

class DataReader {
 public:
  // "<path>.<key>" (just the key at the top).
  std::string KeyPath(std::string_view key) const;
  // Optional keys read as their default silently when absent; required ones say so.
  enum class Need { Optional, Required };

  DataReader(const nlohmann::json& node, DataLog& log, std::string path = std::string());

  const nlohmann::json& node() const { return *node_; }
  const std::string& path() const { return path_; }
  DataLog& log() const { return *log_; }
  bool IsObject() const { return node_->is_object(); }
  bool IsArray() const { return node_->is_array(); }
  bool IsString() const { return node_->is_string(); }
  bool IsNumber() const { return node_->is_number(); }
  bool IsBool() const { return node_->is_boolean(); }
  bool IsNull() const { return node_->is_null(); }
  bool Has(std::string_view key) const;
  // Members of an object (none for anything else), each as a reader at "<path>.<key>", in
  // the document's key order.
  template <class Fn>
  void ForEachMember(Fn&& fn) const {
    if (!node_->is_object()) return;
    for (auto it = node_->begin(); it != node_->end(); ++it)
      fn(std::string_view(it.key()), DataReader(it.value(), *log_, KeyPath(it.key())));
  }
  // A reader of the same node under another path (a name added to it, say).
  DataReader Named(std::string path) const { return DataReader(*node_, *log_, std::move(path)); }

  // The member `key` (a null node when this is no object or lacks it), and the path
  // "<path>.<key>". Looking costs nothing and reports nothing.
  DataReader Child(std::string_view key) const;
  // Elements of an array; 0 for anything else.
  size_t Size() const;
  // Element i of an array, path "<path>[i]"; a null node past the end.
  DataReader At(size_t i) const;

  int Int(std::string_view key, int fallback, int lo = INT_MIN, int hi = INT_MAX, Need need = Need::Optional) const;
  float Float(std::string_view key, float fallback, float lo = -1e30f, float hi = 1e30f,
              Need need = Need::Optional) const;
  bool Bool(std::string_view key, bool fallback, Need need = Need::Optional) const;
  std::string String(std::string_view key, std::string fallback, Need need = Need::Optional) const;

  // This node itself as a value (array elements, for instance); always reported when it
  // is not one, since the caller holds it in hand.
  int AsInt(int fallback, int lo = INT_MIN, int hi = INT_MAX) const;
  float AsFloat(float fallback, float lo = -1e30f, float hi = 1e30f) const;
  bool AsString(std::string& out) const;  // false (with a line) when it is no text
  bool AsBool(bool fallback) const;
  // Checks without a line, for callers that decide what a wrong value means themselves.
  bool IsWhole(int lo = INT_MIN, int hi = INT_MAX) const;  // an integer within lo..hi
  bool IsFinite() const;                                   // a number, not inf or nan
  double Number() const;  // the number (0 for anything else)
  int Whole() const;      // the integer, clamped to int (0 for anything else)
  const std::string& Text() const;  // the text ("" for anything else)

  // A line about this node ("<path>: what") or one of its keys ("<path>.<key>: what").
  void Note(std::string_view what) const;
  void Note(std::string_view key, std::string_view what) const;

 private:
  // The member, or null when absent; a required absent key is reported.
  const nlohmann::json* Find(std::string_view key, Need need) const;

  const nlohmann::json* node_;
  DataLog* log_;
  std::string path_;
};

}  // namespace engine
