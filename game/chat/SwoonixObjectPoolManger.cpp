/*
 * Stocks chat items ahead of use and looks up idle ones by kind. Awake makes a container per kind
 * and fills it; the getters then search that container through FirstIdle, while the pooled lists
 * keep references to the created items, placed or not. A getter neither activates nor moves what
 * it returns, so the caller has to do so before asking again, or the same item comes back.
 */
#include "game/chat/SwoonixObjectPoolManger.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChatImage.h"
#include "game/chat/SwoonixTittleChat.h"
#include "game/chat/SwoonixVoiceChat.h"

SwoonixObjectPoolManger* SwoonixObjectPoolManger::SharedInstance = nullptr;

// With no container given, the items land directly under the pool's common parent, where the
// getters, which search the kind containers, do not look.
template <class T>
void SwoonixObjectPoolManger::SpawnObject(std::vector<Engine::Ref<T>>& targetList, int amountTarget,
                                          const Engine::Prefab& target) {
  SpawnObject(targetList, amountTarget, target, nullptr);
}

template <class T>
void SwoonixObjectPoolManger::SpawnObject(std::vector<Engine::Ref<T>>& targetList, int amountTarget,
                                          const Engine::Prefab& target, Engine::Object* container) {
  // Rejecting a negative amount here also protects the cast to size_t below, which would turn it
  // into a huge reservation.
  if (!target || amountTarget <= 0) return;
  Engine::Object* parent = container ? container : poolObjectContainer ? poolObjectContainer : &gameObject();
  targetList.reserve(targetList.size() + static_cast<size_t>(amountTarget));
  for (int i = 0; i < amountTarget; ++i) {
    Engine::Object& o = runtime().Instantiate(target, parent);
    // Being inactive is what marks an item as idle for FirstIdle and IdleCount.
    o.SetActive(false);
    T* item = o.GetComponent<T>();
    if (!item) {
      Engine::Log::Error("SwoonixObjectPoolManger: template \"{}\" has no item component; dropped", o.name());
      // The faulty object is destroyed at once so that it does not linger among the container's
      // children. The list then grows by less than amountTarget.
      runtime().DestroyImmediate(o);
      continue;
    }
    item->poolManger = this;
    item->poolContainer = parent;
    targetList.emplace_back(item);
  }
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new kind of item needs its own lines for SpawnObject, and for IdleCount if
// it is counted.
template void SwoonixObjectPoolManger::SpawnObject<SwoonixChatBox>(std::vector<Engine::Ref<SwoonixChatBox>>&, int,
                                                                   const Engine::Prefab&);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixChatImage>(std::vector<Engine::Ref<SwoonixChatImage>>&, int,
                                                                     const Engine::Prefab&);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixVoiceChat>(std::vector<Engine::Ref<SwoonixVoiceChat>>&, int,
                                                                     const Engine::Prefab&);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixTittleChat>(std::vector<Engine::Ref<SwoonixTittleChat>>&, int,
                                                                      const Engine::Prefab&);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixChatBox>(std::vector<Engine::Ref<SwoonixChatBox>>&, int,
                                                                   const Engine::Prefab&, Engine::Object*);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixChatImage>(std::vector<Engine::Ref<SwoonixChatImage>>&, int,
                                                                     const Engine::Prefab&, Engine::Object*);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixVoiceChat>(std::vector<Engine::Ref<SwoonixVoiceChat>>&, int,
                                                                     const Engine::Prefab&, Engine::Object*);
template void SwoonixObjectPoolManger::SpawnObject<SwoonixTittleChat>(std::vector<Engine::Ref<SwoonixTittleChat>>&, int,
                                                                      const Engine::Prefab&, Engine::Object*);

// Looks the child up by name before creating it, so asking twice for the same kind gives the same
// container.
Engine::Object* SwoonixObjectPoolManger::KindContainer(const char* kind) {
  Engine::Object* parent = poolObjectContainer ? poolObjectContainer : &gameObject();
  if (Engine::Object* existing = parent->Find(kind)) return existing;
  return &parent->CreateChild(kind);
}

void SwoonixObjectPoolManger::Awake() {
  SharedInstance = this;
  // The containers must exist before the spawning below: a null one would send the items to the
  // common parent, and FirstIdle returns null for a null container.
  idleChatLeft_ = KindContainer("ChatLeft");
  idleChatRight_ = KindContainer("ChatRight");
  idleImageLeft_ = KindContainer("ChatImageLeft");
  idleImageRight_ = KindContainer("ChatImageRight");
  idleVoice_ = KindContainer("VoiceChat");
  idleWait_ = KindContainer("ChatWait");
  idleTittle_ = KindContainer("TittleChat");
  SpawnObject(pooledSwoonixChatLeft, amountSwoonixChatLeftToPool, swoonixChatLeftToPool, idleChatLeft_);
  SpawnObject(pooledSwoonixChatRight, amountSwoonixChatRightToPool, swoonixChatRightToPool, idleChatRight_);
  SpawnObject(pooledSwoonixChatImageLeft, amountSwoonixChatImageLeftToPool, swoonixChatImageLeftoPool, idleImageLeft_);
  SpawnObject(pooledSwoonixChatImageRight, amountSwoonixChatImageRightToPool, swoonixChatImageRightToPool,
              idleImageRight_);
  SpawnObject(pooledSwoonixVoiceChatLeft, amountSwoonixVoiceChatLeftToPool, swoonixVoiceChatLeftToPool, idleVoice_);
  SpawnObject(pooledSwoonixChatWait, amountSwoonixChatWaitToPool, swoonixChatWaitToPool, idleWait_);
  SpawnObject(pooledSwoonixTittleChat, amountSwoonixTittleChatToPool, swoonixTittleChatToPool, idleTittle_);
}

void SwoonixObjectPoolManger::OnDestroy() {
  // A later pool may have taken over the shared pointer, and destroying this one must not clear
  // it.
  if (SharedInstance == this) SharedInstance = nullptr;
}

// Adds items without raising the kind's amount; the getter's plusAdditional does that. With an
// amount of 10 and all items placed, spawning 5 and then calling the getter with 5 brings the
// amount to 15 and finds a new item.
void SwoonixObjectPoolManger::SpawnObjectSwoonixChatLeft(int n) {
  SpawnObject(pooledSwoonixChatLeft, n, swoonixChatLeftToPool, idleChatLeft_);
}

void SwoonixObjectPoolManger::SpawnObjectSwoonixChatRight(int n) {
  SpawnObject(pooledSwoonixChatRight, n, swoonixChatRightToPool, idleChatRight_);
}

template <class T>
T* SwoonixObjectPoolManger::FirstIdle(Engine::Object* container, int amount) {
  // The amount works only as a switch: zero or less disables the kind, and a positive value does
  // not limit how many children are searched.
  if (!container || amount <= 0) return nullptr;
  // The kind's idle items are the children of its container: the first is taken (found at once,
  // and the cheapest to detach). A placed item stays taken while its panel is hidden.
  for (size_t i = 0; i < container->childCount(); ++i) {
    Engine::Object* o = container->child(i);
    // An object already queued for destruction can still be a child, so it is passed over along
    // with active ones.
    if (o->activeSelf() || o->pendingDestroy()) continue;
    if (T* item = o->GetComponent<T>()) return item;
  }
  return nullptr;
}

// Counts over the list rather than the container, skipping references whose item is gone. It tests
// the item's own active flag, so a placed item under a hidden panel does not count as idle.
template <class T>
int SwoonixObjectPoolManger::IdleCount(const std::vector<Engine::Ref<T>>& list) {
  int n = 0;
  for (const auto& ref : list) {
    if (T* item = ref.Get(); item && !item->gameObject().activeSelf()) ++n;
  }
  return n;
}

template int SwoonixObjectPoolManger::IdleCount<SwoonixChatBox>(const std::vector<Engine::Ref<SwoonixChatBox>>&);
template int SwoonixObjectPoolManger::IdleCount<SwoonixChatImage>(const std::vector<Engine::Ref<SwoonixChatImage>>&);
template int SwoonixObjectPoolManger::IdleCount<SwoonixVoiceChat>(const std::vector<Engine::Ref<SwoonixVoiceChat>>&);
template int SwoonixObjectPoolManger::IdleCount<SwoonixTittleChat>(const std::vector<Engine::Ref<SwoonixTittleChat>>&);

// The addition is permanent and happens even when no idle item is found, so a plain lookup passes
// 0.
SwoonixChatBox* SwoonixObjectPoolManger::GetPooledSwoonixChatLeft(int plusAdditional) {
  amountSwoonixChatLeftToPool += plusAdditional;
  return FirstIdle<SwoonixChatBox>(idleChatLeft_, amountSwoonixChatLeftToPool);
}

SwoonixChatBox* SwoonixObjectPoolManger::GetPooledSwoonixChatRight(int plusAdditional) {
  amountSwoonixChatRightToPool += plusAdditional;
  return FirstIdle<SwoonixChatBox>(idleChatRight_, amountSwoonixChatRightToPool);
}

SwoonixChatImage* SwoonixObjectPoolManger::GetPooledSwoonixChatImageLeft() {
  return FirstIdle<SwoonixChatImage>(idleImageLeft_, amountSwoonixChatImageLeftToPool);
}

SwoonixChatImage* SwoonixObjectPoolManger::GetPooledSwoonixChatImageRight() {
  return FirstIdle<SwoonixChatImage>(idleImageRight_, amountSwoonixChatImageRightToPool);
}

SwoonixVoiceChat* SwoonixObjectPoolManger::GetPooledSwoonixVoiceChatRight() {
  return FirstIdle<SwoonixVoiceChat>(idleVoice_, amountSwoonixVoiceChatLeftToPool);
}

SwoonixChatBox* SwoonixObjectPoolManger::GetPooledSwoonixChatWait() {
  return FirstIdle<SwoonixChatBox>(idleWait_, amountSwoonixChatWaitToPool);
}

SwoonixTittleChat* SwoonixObjectPoolManger::GetPooledSwoonixTittleChat() {
  return FirstIdle<SwoonixTittleChat>(idleTittle_, amountSwoonixTittleChatToPool);
}
