/*
 * Takes a scene from its builder through start-up, frames and teardown. Build clears the old
 * contents, runs the builder with callbacks held back, then lets StartUp wake the components. Tick
 * advances the clock, runs the due fixed steps, then Start, Update, sequences, LateUpdate and the
 * systems' EndFrame. RefreshLive decides whether a component is live and puts it on the lists that
 * RunFrameList walks. Destroy only queues an object; FlushDestroyed frees it after those passes,
 * so the raw pointers they hold stay valid while they run.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Time.h"

namespace engine {
namespace {
Scene* gCurrent = nullptr;
constexpr int kMaxStepsPerFrame = 8;  // a long hitch does not spiral into more steps
}  // namespace

Scene* Scene::current() { return gCurrent; }

Scene::Scene(Builder builder) : builder_(std::move(builder)) { gCurrent = this; }

Scene::~Scene() {
  Clear();
  // Systems go after Clear, so OnDisable and OnDestroy can still reach them. Build calls Clear
  // alone, so systems survive a rebuild.
  systems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

void Scene::Clear() {
  structureVersion_ = NextStructureVersion();
  // Tear down as an unload does: OnDisable then OnDestroy for everything, then free.
  sequences_.StopEverything();
  for (Component* c : components_) {
    if (c->destroyed_) continue;
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
  }
  for (Component* c : components_)
    if (!c->destroyed_ && c->awoken_) c->OnDestroy();
  // Stopped a second time because the OnDisable and OnDestroy callbacks may have started new
  // sequences.
  sequences_.StopEverything();
  components_.clear();
  updaters_ = {};
  lateUpdaters_ = {};
  pendingStart_.clear();
  pendingDestroy_.clear();
  roots_.clear();
  // Children first, so no object outlives what it points at in its transform.
  while (!objects_.empty()) objects_.pop_back();
  started_ = false;
}

void Scene::Build() {
  gCurrent = this;
  Clear();
  // While this is set, RegisterComponent only tracks and RefreshLive does nothing, so no component
  // wakes before the builder has finished.
  building_ = true;
  if (builder_) builder_(*this);
  building_ = false;
  StartUp();
}

void Scene::StartUp() {
  // Phase one: every Awake (singletons register here). Index loop: Awake may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // Components on inactive objects are passed over here and keep awoken_ false; OnBecameActive
    // runs their Awake later.
    if (!c->destroyed_ && !c->awoken_ && c->gameObject->activeInHierarchy()) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (size_t i = 0; i < components_.size(); ++i) RefreshLive(components_[i]);
  started_ = true;
  // Phase two: every Start.
  RunPendingStarts();
}

void Scene::Track(Component* c) {
  structureVersion_ = NextStructureVersion();
  // Numbers only grow, so components_ is already sorted by order_, and the frame lists use the
  // same key.
  c->order_ = nextOrder_++;
  components_.push_back(c);
}

void Scene::ListForFrame(Component* c) {
  auto add = [c](FrameList& list, bool& inList, bool none) {
    if (inList || none) return;
    inList = true;
    // Inserting now would shift the items under RunFrameList's index, so a component could run
    // twice in one pass.
    if (list.iterating) {
      list.pending.push_back(c);
      return;
    }
    // A component enabled again returns to its registration place: with orders 2, 5 and 9 listed,
    // order 7 goes in before 9.
    auto it = std::lower_bound(list.items.begin(), list.items.end(), c, ByOrder);
    list.items.insert(it, c);
  };
  add(updaters_, c->inUpdaters_, c->noUpdate_);
  add(lateUpdaters_, c->inLateUpdaters_, c->noLateUpdate_);
}

template <bool Late>
void Scene::RunFrameList(FrameList& list) {
  list.iterating = true;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    // A component disabled during the pass stays listed until the pass ends, so it has to be
    // skipped here. One that is live but still waiting for its Start is skipped too.
    if (!c->live_ || !c->started_) continue;
    if constexpr (Late)
      c->LateUpdate();
    else
      c->Update();
  }
  list.iterating = false;
  // Drop what went idle or turned out to have no per-frame work; take in what woke up.
  std::erase_if(list.items, [](Component* c) {
    bool none = Late ? c->noLateUpdate_ : c->noUpdate_;
    if (c->live_ && !none) return false;
    (Late ? c->inLateUpdaters_ : c->inUpdaters_) = false;
    return true;
  });
  for (Component* c : list.pending) {
    bool none = Late ? c->noLateUpdate_ : c->noUpdate_;
    // It may have been disabled again while it waited. Clearing the flag lets ListForFrame take it
    // the next time it goes live.
    if (!c->live_ || none || c->destroyed_) {
      (Late ? c->inLateUpdaters_ : c->inUpdaters_) = false;
      continue;
    }
    list.items.insert(std::lower_bound(list.items.begin(), list.items.end(), c, ByOrder), c);
  }
  list.pending.clear();
}

void Scene::RegisterComponent(Component* c) {
  Track(c);
  if (!building_ && started_ && c->gameObject->activeInHierarchy()) OnBecameActive(c);
}

void Scene::OnBecameActive(Component* c) {
  if (building_ || c->destroyed_) return;
  if (!started_) return;  // StartUp handles it
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  RefreshLive(c);
}

void Scene::RefreshLive(Component* c) {
  if (building_) return;
  bool live = !c->destroyed_ && c->awoken_ && c->enabled_ && c->gameObject->activeInHierarchy();
  // Callbacks run only on a change, so OnEnable and OnDisable alternate. live_ is set before
  // either runs, so a nested call sees the new state and does not repeat it.
  if (live == c->live_) return;
  c->live_ = live;
  if (live) {
    ListForFrame(c);
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(c);
    }
  } else {
    c->OnDisable();
  }
}

void Scene::RunPendingStarts() {
  // Start may activate more objects; those queue behind and run in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    c->startQueued_ = false;
    // One disabled before its turn loses its place but keeps started_ false, so RefreshLive queues
    // it again when it is next enabled.
    if (c->destroyed_ || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  structureVersion_ = NextStructureVersion();
  GameObject* o = objects_.back().get();
  roots_.push_back(o);
  if (parent) {
    o->transform.SetParent(&parent->transform, false);
  }
  return o;
}

GameObject* Scene::CloneRecursive(const GameObject& src, GameObject* parent, CloneMap& map,
                                  std::vector<GameObject*>& made) {
  objects_.push_back(std::make_unique<GameObject>(this, src.name));
  structureVersion_ = NextStructureVersion();
  GameObject* o = objects_.back().get();
  map.Add(&src, o);
  map.Add(&src.transform, &o->transform);
  o->layer = src.layer;
  o->tag = src.tag;
  o->activeSelf_ = src.activeSelf_;
  o->activeInHierarchy_ = false;  // set after the whole copy exists
  o->transform.SetLocalPosition(src.transform.localPosition());
  o->transform.SetLocalRotation(src.transform.localRotation());
  o->transform.SetLocalScale(src.transform.localScale());
  if (parent) {
    o->transform.parent_ = &parent->transform;
    parent->transform.children_.push_back(&o->transform);
  } else {
    roots_.push_back(o);
  }
  // Added before its children are visited, so parents precede children in `made`; Instantiate
  // relies on that order.
  made.push_back(o);
  for (const auto& c : src.components_) {
    std::unique_ptr<Component> copy = c->Clone();
    map.Add(c.get(), copy.get());
    copy->gameObject = o;
    copy->transform = &o->transform;
    o->components_.push_back(std::move(copy));
  }
  for (Transform* ch : src.transform.children()) CloneRecursive(*ch->gameObject, o, map, made);
  return o;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  CloneMap map;
  std::vector<GameObject*> made;
  GameObject* root = CloneRecursive(original, parent, map, made);
  // Keep the original's world pose when it has no parent given.
  if (!parent && original.parent()) {
    root->transform.SetLocalPosition(original.transform.position());
    root->transform.SetLocalRotation(original.transform.rotation());
    root->transform.SetLocalScale(original.transform.lossyScale());
  }
  // Done only once the whole tree is copied, since a component may refer to an object cloned after
  // it.
  for (GameObject* o : made)
    for (auto& c : o->components_) c->RemapReferences(map);
  // Register without callbacks, then bring the copy to life in tree order.
  bool wasBuilding = building_;
  building_ = true;
  for (GameObject* o : made)
    for (auto& c : o->components_) Track(c.get());
  building_ = wasBuilding;
  root->activeInHierarchy_ = false;
  for (GameObject* o : made) o->activeInHierarchy_ = false;
  // Compute activeInHierarchy top-down, waking each newly active component.
  for (GameObject* o : made) {
    // The parent's flag is already final here because `made` lists parents first.
    GameObject* p = o->parent();
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
  }
  // During a build or before start-up the copies are only tracked, and StartUp wakes them.
  if (!building_ && started_)
    for (GameObject* o : made)
      if (o->activeInHierarchy_)
        for (size_t i = 0; i < o->components_.size(); ++i) OnBecameActive(o->components_[i].get());
  return root;
}

void Scene::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  pendingDestroy_.push_back(obj);
}

void Scene::DestroyNow(GameObject* obj) {
  // The same object can be queued twice, or along with its parent; the later entry ends here. Its
  // memory is still valid, as objects are freed only after the whole queue has run.
  if (obj->destroyed_) return;
  // Children first.
  while (!obj->transform.children().empty()) {
    // The recursive call removes the child from this list, which is what ends the loop.
    GameObject* ch = obj->transform.children().back()->gameObject;
    DestroyNow(ch);
  }
  for (auto& c : obj->components_) {
    // Must happen while the component exists, because stopping a sequence unlinks it from lists
    // whose heads are stored in its owner.
    sequences_.StopOwnedBy(c.get());
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
  }
  obj->destroyed_ = true;
  if (Transform* p = obj->transform.parent()) std::erase(p->children_, &obj->transform);
  obj->transform.parent_ = nullptr;
  ++obj->transform.version_;
  std::erase(roots_, obj);
  componentsDirty_ = true;
}

void Scene::FlushDestroyed() {
  if (pendingDestroy_.empty()) return;
  structureVersion_ = NextStructureVersion();
  // Walked by index because OnDisable or OnDestroy may call Destroy and lengthen the queue; those
  // objects go in this same flush.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyNow(pendingDestroy_[i]);
  pendingDestroy_.clear();
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  for (FrameList* l : {&updaters_, &lateUpdaters_}) {
    std::erase_if(l->items, [](Component* c) { return c->destroyed_; });
    std::erase_if(l->pending, [](Component* c) { return c->destroyed_; });
  }
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
  // Must come last: the predicates above read destroyed_ through pointers to components that this
  // line frees.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
  componentsDirty_ = false;
}

GameObject* Scene::Find(std::string_view name) const {
  // An object queued by Destroy is still found until DestroyNow marks it.
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->name == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->name == name) return o.get();
  return nullptr;
}

void Scene::Tick(float unscaledDt) {
  gCurrent = this;
  Time::frameCount++;
  Time::unscaledDeltaTime = unscaledDt;
  Time::deltaTime = unscaledDt * Time::timeScale;
  Time::unscaledTime += unscaledDt;

  // Physics steps due, in scaled time; contact handlers see the frame's start time.
  fixedAccumulator_ += Time::deltaTime;
  stepsLastFrame_ = 0;
  double frameStart = Time::time;
  // The small tolerance keeps rounding from delaying a step that is due. With a 0.02 step, 0.05 of
  // scaled time runs two steps and carries 0.01 over.
  while (fixedAccumulator_ + 1e-7 >= Time::fixedDeltaTime && stepsLastFrame_ < kMaxStepsPerFrame) {
    fixedAccumulator_ -= Time::fixedDeltaTime;
    ++stepsLastFrame_;
    for (auto& s : systems_) s.second->FixedStep(Time::fixedDeltaTime);
  }
  // Drops the backlog left at the step limit. With a 0.02 step, a 0.5 second hitch runs 0.16 and
  // discards 0.34; a remainder of one step or less is kept.
  if (stepsLastFrame_ == kMaxStepsPerFrame && fixedAccumulator_ > Time::fixedDeltaTime)
    fixedAccumulator_ = 0.0;
  Time::time = frameStart + Time::deltaTime;

  RunPendingStarts();
  RunFrameList<false>(updaters_);
  sequences_.ResumeDue();
  // Run again so that components woken by Update or a sequence get their Start before this frame's
  // LateUpdate.
  RunPendingStarts();
  RunFrameList<true>(lateUpdaters_);
  for (auto& s : systems_) s.second->EndFrame();
  FlushDestroyed();
  if (reloadRequested_) {
    // Cleared before Build so that a reload requested during the rebuild is kept for the next
    // frame. Build comes last because it frees every object.
    reloadRequested_ = false;
    Build();
  }
}

}  // namespace engine
