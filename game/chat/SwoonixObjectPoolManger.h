#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class SwoonixChatBox;
class SwoonixTittleChat;
class SwoonixChatImage;
class SwoonixVoiceChat;

// The chat scene's stock of bubbles. Each kind is created from its template when the pool
// awakes and handed out inactive; only the two text kinds grow (by 5, on demand). The idle items
// of each kind wait under a child of poolObjectContainer named after the kind, first returned
// first handed out again, so that taking and returning one costs the same for 10 or 2,000 items.
class SwoonixObjectPoolManger : public Engine::Component {
 public:
  // The last pool created.
  static SwoonixObjectPoolManger* SharedInstance;

  // Holds the idle items; best kept inactive so that idle items never awake.
  Engine::Object* poolObjectContainer = nullptr;

  std::vector<Engine::Ref<SwoonixChatBox>> pooledSwoonixChatLeft;
  Engine::Prefab swoonixChatLeftToPool;
  int amountSwoonixChatLeftToPool = 0;

  std::vector<Engine::Ref<SwoonixChatBox>> pooledSwoonixChatRight;
  Engine::Prefab swoonixChatRightToPool;
  int amountSwoonixChatRightToPool = 0;

  std::vector<Engine::Ref<SwoonixChatImage>> pooledSwoonixChatImageLeft;
  Engine::Prefab swoonixChatImageLeftoPool;
  int amountSwoonixChatImageLeftToPool = 0;

  std::vector<Engine::Ref<SwoonixChatImage>> pooledSwoonixChatImageRight;
  Engine::Prefab swoonixChatImageRightToPool;
  int amountSwoonixChatImageRightToPool = 0;

  // One voice kind serves both sides.
  std::vector<Engine::Ref<SwoonixVoiceChat>> pooledSwoonixVoiceChatLeft;
  Engine::Prefab swoonixVoiceChatLeftToPool;
  int amountSwoonixVoiceChatLeftToPool = 0;

  std::vector<Engine::Ref<SwoonixChatBox>> pooledSwoonixChatWait;
  Engine::Prefab swoonixChatWaitToPool;
  int amountSwoonixChatWaitToPool = 0;

  std::vector<Engine::Ref<SwoonixTittleChat>> pooledSwoonixTittleChat;
  Engine::Prefab swoonixTittleChatToPool;
  int amountSwoonixTittleChatToPool = 0;

  // Creates `amountTarget` items from `target` under the container, inactive, appended to
  // `targetList`. An item whose template lacks the kind's component is logged and dropped.
  template <class T>
  void SpawnObject(std::vector<Engine::Ref<T>>& targetList, int amountTarget, const Engine::Prefab& target);
  // The same into a container of the caller's.
  template <class T>
  void SpawnObject(std::vector<Engine::Ref<T>>& targetList, int amountTarget, const Engine::Prefab& target,
                   Engine::Object* container);
  void SpawnObjectSwoonixChatLeft(int n);
  void SpawnObjectSwoonixChatRight(int n);

  // Each returns an idle item of its kind, or null when every one is placed. The text getters
  // first add `plusAdditional` to the kind's amount (5 right after growing it by 5).
  SwoonixChatBox* GetPooledSwoonixChatLeft(int plusAdditional);
  SwoonixChatBox* GetPooledSwoonixChatRight(int plusAdditional);
  SwoonixChatImage* GetPooledSwoonixChatImageLeft();
  SwoonixChatImage* GetPooledSwoonixChatImageRight();
  SwoonixVoiceChat* GetPooledSwoonixVoiceChatRight();
  SwoonixChatBox* GetPooledSwoonixChatWait();
  SwoonixTittleChat* GetPooledSwoonixTittleChat();

  // Idle items of a kind (tests, diagnostics).
  template <class T>
  static int IdleCount(const std::vector<Engine::Ref<T>>& list);

  void Awake() override;
  void OnDestroy() override;

 private:
  template <class T>
  static T* FirstIdle(Engine::Object* container, int amount);
  // The idle items' holder of one kind, made on first use.
  Engine::Object* KindContainer(const char* kind);

  Engine::Object* idleChatLeft_ = nullptr;
  Engine::Object* idleChatRight_ = nullptr;
  Engine::Object* idleImageLeft_ = nullptr;
  Engine::Object* idleImageRight_ = nullptr;
  Engine::Object* idleVoice_ = nullptr;
  Engine::Object* idleWait_ = nullptr;
  Engine::Object* idleTittle_ = nullptr;
};
