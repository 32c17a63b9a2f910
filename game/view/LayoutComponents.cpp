/*
 * Walks an object tree, adds the component each request names, fills its fields from the request
 * and hooks it to the button on the same object. Problems are logged and the walk goes on.
 */
#include "game/view/LayoutComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiComponentSpec.h"
#include "game/view/ButtonPanelController.h"
#include "game/view/ButtonPanelDisableCondition.h"
#include "game/view/LinkTable.h"
#include "game/view/OpenLink.h"

namespace game {

namespace {

// The handler keeps a bare pointer to the component, so the component must live as long as the
// button can call it.
template <class T>
void BindClick(engine::GameObject& o, T* component) {
  if (auto* b = o.GetComponent<engine::Button>()) b->onClick.push_back([component] { component->ButtonClick(); });
  else engine::Log::Write("ui: " + o.name + " asks for a click component but is not a button");
}

// Handles the object itself, then its children recursively, and returns the sum for the whole
// subtree. A component counts even when BindClick finds no button for it.
int Attach(engine::GameObject& o, const LinkTable& links) {
  int n = 0;
  if (auto* spec = o.GetComponent<engine::UiComponentSpec>()) {
    if (spec->type == "ButtonPanelController") {
      auto* c = o.AddComponent<ButtonPanelController>();
      c->EnablePanels = spec->IntList("EnablePanels");
      c->DisablePanels = spec->IntList("DisablePanels");
      c->DisabelAllPanels = spec->Int("DisabelAllPanels") != 0;
      BindClick(o, c);
      ++n;
    } else if (spec->type == "ButtonPanelDisableCondition") {
      auto* c = o.AddComponent<ButtonPanelDisableCondition>();
      c->DisablePanels = spec->IntList("DisablePanels");
      // The fallback of -1 matches the field's own default.
      c->ActivePanelCondition = spec->Int("ActivePanelCondition", -1);
      BindClick(o, c);
      ++n;
    } else if (spec->type == "OpenLink") {
      auto* c = o.AddComponent<OpenLink>();
      c->Link = links.Address(spec->String("link"));
      // An unknown name is only logged: the component is still attached, bound and counted, with
      // an empty address.
      if (c->Link.empty()) engine::Log::Write("ui: " + o.name + ": links.json has no link \"" + spec->String("link") + "\"");
      BindClick(o, c);
      ++n;
    } else {
      engine::Log::Write("ui: " + o.name + " asks for an unknown component \"" + spec->type + "\"");
    }
  }
  for (engine::Transform* ch : o.transform.children()) n += Attach(*ch->gameObject, links);
  return n;
}

}  // namespace

int AttachLayoutComponents(engine::GameObject& root, const LinkTable& links) { return Attach(root, links); }

}  // namespace game
