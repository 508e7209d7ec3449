#pragma once
// Shows a pooled object inside its own rectangle: taken when enabled (unless dontAutoGet),
// returned when disabled (with isAutoRecovery).
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class PoolGet : public Engine::MonoBehaviour {
public:
    std::string prefabName;
    bool isAutoRecovery = false;
    bool dontAutoGet = false;
    Engine::Handle<Engine::GameObject> target;
    Engine::Handle<Engine::Transform> parent;
    Engine::Handle<Engine::Transform> mRect;
    bool isInit = false;

    void Awake() override { Init(); }
    void OnEnable() override;
    void OnDisable() override;

    void Load();
    void RetrunToCache();
    void LoadPrefab(const std::string& name);

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    void Init();
    void Show(Engine::GameObject* go, const std::string& name);
};

}  // namespace Corvane
