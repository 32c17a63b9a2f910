/*
 * Reads typed values out of a parsed JSON document, giving the caller's default where a value is
 * absent or wrong. The keyed getters look the member up with Find, then wrap it in a temporary
 * reader whose As method checks it, so keys and list elements obey the same rules. Child and At
 * step down the tree, extending the path and landing on a shared null node where nothing is there.
 * Readers hold plain pointers, so the document and the log must outlive them.
 */
#include "engine/data/DataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

using nlohmann::json;

// Static, so a reader made for an absent member or element can keep its address.
const json& Null() {
  static const json null;
  return null;
}


const char* KindOf(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

// A whole number as int64, for integers and for floats with no fraction.
bool WholeNumber(const json& j, int64_t& out) {
  // Tested first because is_number_integer is also true for unsigned values; one above INT64_MAX
  // would turn negative in the cast.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // 3.0 passes as 3 and 2.5 is refused. The 9e15 limit stays below 2^53, up to which a double
    // holds each whole number exactly, and keeps the cast within int64.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

std::string Range(double lo, double hi) {
  auto text = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  return text(lo) + ".." + text(hi);
}

}  // namespace

DataReader::DataReader(const json& node, DataLog& log, std::string path)
    : node_(&node), log_(&log), path_(std::move(path)) {}

bool DataReader::Has(std::string_view key) const {
  return node_->is_object() && node_->find(key) != node_->end();
}

std::string DataReader::KeyPath(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  std::string p = path_;
  p += '.';
  p += key;
  return p;
}

DataReader DataReader::Child(std::string_view key) const {
  const json* v = &Null();
  if (node_->is_object())
    if (auto it = node_->find(key); it != node_->end()) v = &*it;
  return DataReader(*v, *log_, KeyPath(key));
}

size_t DataReader::Size() const { return node_->is_array() ? node_->size() : 0; }

DataReader DataReader::At(size_t i) const {
  // The const operator[] does no bounds check, so the index is tested first. The path keeps the
  // index asked for: At(5) on a three-element list "a" notes as "a[5]".
  const json* v = node_->is_array() && i < node_->size() ? &(*node_)[i] : &Null();
  return DataReader(*v, *log_, path_ + "[" + std::to_string(i) + "]");
}

// A key present with the value null counts as found, so the As method reports it as the wrong
// kind, even for an optional key. On a node that is no object every key is absent.
const json* DataReader::Find(std::string_view key, Need need) const {
  if (node_->is_object())
    if (auto it = node_->find(key); it != node_->end()) return &*it;
  if (need == Need::Required) Note(key, "missing, default used");
  return nullptr;
}

void DataReader::Note(std::string_view what) const { log_->Note(path_, what); }
void DataReader::Note(std::string_view key, std::string_view what) const { log_->Note(KeyPath(key), what); }

int DataReader::Int(std::string_view key, int fallback, int lo, int hi, Need need) const {
  const json* v = Find(key, need);
  return v ? DataReader(*v, *log_, KeyPath(key)).AsInt(fallback, lo, hi) : fallback;
}

float DataReader::Float(std::string_view key, float fallback, float lo, float hi, Need need) const {
  const json* v = Find(key, need);
  return v ? DataReader(*v, *log_, KeyPath(key)).AsFloat(fallback, lo, hi) : fallback;
}

bool DataReader::Bool(std::string_view key, bool fallback, Need need) const {
  const json* v = Find(key, need);
  return v ? DataReader(*v, *log_, KeyPath(key)).AsBool(fallback) : fallback;
}

std::string DataReader::String(std::string_view key, std::string fallback, Need need) const {
  const json* v = Find(key, need);
  if (!v) return fallback;
  std::string out;
  // AsString has already noted the wrong kind, so the fallback is returned without a second line.
  if (!DataReader(*v, *log_, KeyPath(key)).AsString(out)) return fallback;
  return out;
}

int DataReader::AsInt(int fallback, int lo, int hi) const {
  int64_t n = 0;
  if (!WholeNumber(*node_, n)) {
    Note(std::string("is ") + KindOf(*node_) + ", not an integer; " + std::to_string(fallback) + " used");
    return fallback;
  }
  // An outside value is replaced, not clamped: 12 in 0..10 with fallback 5 gives 5. The fallback
  // itself is not checked against the range. Since lo and hi are ints, the cast below cannot
  // overflow.
  if (n < lo || n > hi) {
    Note(std::to_string(n) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; " +
         std::to_string(fallback) + " used");
    return fallback;
  }
  return static_cast<int>(n);
}

float DataReader::AsFloat(float fallback, float lo, float hi) const {
  if (!node_->is_number()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(fallback));
    Note(std::string("is ") + KindOf(*node_) + ", not a number; " + buf + " used");
    return fallback;
  }
  const double d = node_->get<double>();
  // Checked as a double before narrowing, so 1e300 is refused here and never reaches the cast to
  // float.
  if (!std::isfinite(d) || d < lo || d > hi) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(fallback));
    Note("out of range " + Range(lo, hi) + ", default " + buf + " used");
    return fallback;
  }
  return static_cast<float>(d);
}

bool DataReader::AsBool(bool fallback) const {
  if (!node_->is_boolean()) {
    Note(std::string("is ") + KindOf(*node_) + ", not true or false; " + (fallback ? "true" : "false") + " used");
    return fallback;
  }
  return node_->get<bool>();
}

bool DataReader::IsWhole(int lo, int hi) const {
  int64_t n = 0;
  return !node_->is_boolean() && WholeNumber(*node_, n) && n >= lo && n <= hi;
}

bool DataReader::IsFinite() const { return node_->is_number() && std::isfinite(node_->get<double>()); }

double DataReader::Number() const { return node_->is_number() ? node_->get<double>() : 0.0; }

// Gives 0 for 2.5 or a text as well as for a real 0, so ask IsWhole first to tell them apart;
// 3000000000 becomes INT_MAX.
int DataReader::Whole() const {
  int64_t n = 0;
  if (!WholeNumber(*node_, n)) return 0;
  return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

const std::string& DataReader::Text() const {
  // Static because the method returns a reference; for a real text that reference points into the
  // document.
  static const std::string empty;
  return node_->is_string() ? node_->get_ref<const std::string&>() : empty;
}

bool DataReader::AsString(std::string& out) const {
  if (!node_->is_string()) {
    Note(std::string("is ") + KindOf(*node_) + ", not a text");
    return false;
  }
  out = node_->get_ref<const std::string&>();
  return true;
}

}  // namespace engine
