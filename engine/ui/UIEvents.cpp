/*
 * Delivers each event within the Emit call itself: first to the records, if recording is on, then
 * to the listeners in slot order. The static Emit finds the scene's instance through the
 * component's object. Slots are emptied and reused but not erased, so indexes stay valid while an
 * event is going round.
 */
#include "engine/ui/UIEvents.h"

#include "engine/core/Time.h"

namespace engine {

std::string_view ToString(UIEventKind kind) {
  switch (kind) {
    case UIEventKind::PanelShow: return "show";
    case UIEventKind::PanelHide: return "hide";
    case UIEventKind::PanelDeactivate: return "deactivate";
    case UIEventKind::PanelDestroy: return "destroy";
    case UIEventKind::ButtonClick: return "click";
    case UIEventKind::Call: return "call";
  }
  return "?";
}

void UIEvents::Emit(const UIEvent& e) {
  if (recording_) {
    // The record owns copies of both strings, since the event holds only a pointer and a view that
    // may not outlive the call.
    records_.push_back(Record{e.kind, e.object ? e.object->name : std::string(), std::string(e.detail),
                              e.arg, Time::time});
  }
  // By index over a stable list: a listener may remove itself (its slot is emptied).
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].second) listeners_[i].second(e);
}

void UIEvents::Emit(const Component& from, UIEventKind kind, std::string_view detail, int arg) {
  if (!from.gameObject || !from.gameObject->scene()) return;
  from.gameObject->scene()->System<UIEvents>().Emit(UIEvent{kind, from.gameObject, &from, detail, arg});
}

int UIEvents::AddListener(Listener l) {
  int id = nextId_++;
  for (auto& slot : listeners_)
    if (!slot.second) {
      // The slot is reused but the id is new, so an old id cannot remove this listener.
      slot = {id, std::move(l)};
      return id;
    }
  listeners_.emplace_back(id, std::move(l));
  return id;
}

void UIEvents::RemoveListener(int id) {
  // Id 0 marks a free slot; handed-out ids start at 1.
  for (auto& slot : listeners_)
    if (slot.first == id) slot = {0, Listener{}};
}

int UIEvents::Count(UIEventKind kind, std::string_view objectName) const {
  int n = 0;
  for (const auto& r : records_)
    if (r.kind == kind && r.object == objectName) ++n;
  return n;
}

}  // namespace engine
