// What happened in the interface, for whoever listens: panels shown, hidden, switched off
// or destroyed, buttons clicked, bound operations called. A per-scene system (it outlives
// rebuilds, so listeners remove themselves in OnDestroy). Tests switch recording on to
// see which panels the player saw; recording is off by default and costs nothing then.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

enum class UIEventKind { PanelShow, PanelHide, PanelDeactivate, PanelDestroy, ButtonClick, Call };
std::string_view ToString(UIEventKind kind);

struct UIEvent {
  UIEventKind kind;
  const GameObject* object = nullptr;  // the panel or button
  const Component* source = nullptr;   // the PanelAnimator or Button, when there is one
  std::string_view detail;             // the operation name of a Call
  int arg = 0;
};

class UIEvents : public SceneSystem {
 public:
  using Listener = std::function<void(const UIEvent&)>;
  struct Record {
    UIEventKind kind;
    std::string object;
    std::string detail;
    int arg = 0;
    double time = 0.0;  // scaled game time
  };

  explicit UIEvents(Scene&) {}

  void Emit(const UIEvent& e);
  // Convenience for components: emits on the scene of `from` (nothing if it has none).
  static void Emit(const Component& from, UIEventKind kind, std::string_view detail = {}, int arg = 0);

  int AddListener(Listener l);
  void RemoveListener(int id);

  void StartRecording() { recording_ = true; }
  void StopRecording() { recording_ = false; }
  void ClearRecords() { records_.clear(); }
  const std::vector<Record>& records() const { return records_; }
  int Count(UIEventKind kind, std::string_view objectName) const;

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  std::vector<Record> records_;
  int nextId_ = 1;
  bool recording_ = false;
};

}  // namespace engine
