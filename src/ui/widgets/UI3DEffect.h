#pragma once
// 3D content shown inside a UI raw image: each use gets its own camera rendering one object
// layer into its own render texture, which the raw image displays. UI3DEffect shows an effect
// loaded by name from the built-in resources, UI3DRenderTexture an existing object;
// UI3DEffectC hands out far-away camera positions so that effects never see each other, and
// UI3DEffectManager offers two one-call entry points. Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"
#include "framework/core/Singleton.h"

namespace Engine {
class Camera;
class GameObject;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace Engine

namespace Corvane {

// Object layers for such content.
enum class CustomLayer {
    Layer_13 = 13, Layer_14, Layer_15, Layer_16, Layer_17, Layer_18,
    Layer_19, Layer_20, Layer_21, Layer_22, Layer_23, Layer_24,
};

// Told the id bound to a content camera when that camera goes.
using ActionEventCall = std::function<void(int)>;

struct EffectPoint {
    int id = 0;
    Engine::Vector3 point{};
};

// What both content components share: the camera, its texture and the id its handler is told.
// Each camera belongs to the id bound when it was made; destroying it reports that id, binding
// a new id reports the previous one, and every id is reported at most once.
class UI3DContent : public Engine::MonoBehaviour {
public:
    static constexpr int kHiddenLayer = 31;

    int id = 0;
    ActionEventCall _OnDestoryHandle;
    std::shared_ptr<Engine::RenderTexture> renderTexture;
    Engine::Handle<Engine::Camera> rtCamera;

    // Reports the id held before (when > 0, with a handler, not reported yet), then holds these.
    void BindEvent(int newId, ActionEventCall handler);
    // The camera's object; null without a camera.
    Engine::GameObject* CameraObj() const;
    // `node` and all its descendants to `layer`; null does nothing.
    static void SetLayerRecursive(Engine::Transform* node, int layer);
    void OnDestroy() override { Clear(); }
    virtual void Clear() = 0;

protected:
    UI3DContent() = default;
    UI3DContent(const UI3DContent& other) : MonoBehaviour(other) {}
    // The own rect's size truncated to whole pixels; false (logged) when either is zero, since an
    // empty texture shows nothing.
    bool TextureSize(const char* who, int* width, int* height) const;
    // A camera on `holder` that clears to transparent, renders only `layer` into a new texture
    // of that size, depth bits and samples, which this component owns.
    Engine::Camera* MakeCamera(Engine::GameObject* holder, int layer, int width, int height, int depth,
                               int samples);
    // Destroys the camera's object, forgets it and reports the id it belongs to.
    void DestroyCamera();
    // Lets go of the texture, destroying it when this component owns it.
    void DropTexture();
    // Shows the texture held, enabled.
    void ShowTexture(Engine::RawImage* image);
    void ReportHeld();

    int heldId_ = 0;       // the id the content (a camera, or a failed load) belongs to
    bool reported_ = false;  // `id` was reported
    bool ownsTexture_ = false;
};

class UI3DEffect : public UI3DContent {
public:
    static constexpr float kCameraY = 9999;
    static constexpr float kFlatScale = 72;  // units per pixel of the flat mode
    static constexpr float kFlatBack = 100;

    UI3DEffect() = default;
    UI3DEffect(const UI3DEffect& other) : UI3DContent(other) {}
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UI3DEffect>(*this); }

    Engine::Handle<Engine::GameObject> containerObj;
    Engine::Handle<Engine::GameObject> effectGO;
    bool isInit = false;
    int layer = -1;
    // The raw image of its object, looked up on first use and kept.
    Engine::RawImage* rawImage();

    // Clears, then shows the effect `name` at `position` before its own camera; the effect, or
    // null ("EffectPrefab can't be null") when it could not be made.
    Engine::GameObject* SetEffect(const std::string& name, Engine::Vector3 position, CustomLayer layer);
    // The flat mode: an orthographic camera one pixel per 1/72 unit, without depth buffer.
    Engine::GameObject* SetUIEffectWithoutZBuffer(const std::string& name, CustomLayer layer);
    // Clears, then shows the other's texture, which stays the other's.
    void SetEffectByOtherEffect(UI3DEffect* other);
    // With a camera: enables or disables it; a hidden camera tree goes to layer 31, a shown one
    // to `layer` (taken from the own object when unset).
    void Show(bool show);
    void Clear() override;
    bool IsInit() const { return isInit; }

private:
    // The instance of `name` on `layer`, or null (logged).
    Engine::GameObject* Instance(const std::string& name, int layer);
    Engine::Handle<Engine::RawImage> rawImage_;
};

class UI3DRenderTexture : public UI3DContent {
public:
    static constexpr float kFieldOfView = 30;

    UI3DRenderTexture() = default;
    UI3DRenderTexture(const UI3DRenderTexture& other) : UI3DContent(other) {}
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UI3DRenderTexture>(*this);
    }

    // The raw image of its object, added when missing, when the component wakes.
    Engine::Handle<Engine::RawImage> rawImage;

    // Clears, then moves the target's tree to `layer` and looks at it from a camera at
    // `position`, `rotation` (Euler degrees); "target can't be null" without a target.
    void SetEffect(Engine::GameObject* target, Engine::Vector3 position, Engine::Vector3 rotation, int layer);
    // The same with a camera named "camera<layer>" that carries the target at `position`,
    // `rotation` before it.
    void SetEffectEx(Engine::GameObject* target, Engine::Vector3 position, Engine::Vector3 rotation, int layer,
                     float fov);
    void Show(bool show);
    void Clear() override;
    void Awake() override;

private:
    Engine::Camera* Look(Engine::GameObject* target, int layer, int samples);
};

// Hands out camera positions far below the scene, 100 apart along x, and takes them back.
class UI3DEffectC {
public:
    UI3DEffectC() = default;
    UI3DEffectC(const UI3DEffectC&) = delete;
    UI3DEffectC& operator=(const UI3DEffectC&) = delete;

    float gInterval = 100;
    float gIndexPos = 0;
    int idlength = 1;
    std::deque<EffectPoint> pointQueue;
    std::vector<EffectPoint> useing;

    static constexpr float kPointY = -10000;

    // The effect `path` in the image, its camera at a position of its own.
    void SetEffect(Engine::RawImage* image, const std::string& path, Engine::Vector3 position);
    // The target in the image through its render-texture component, on layer 20.
    void SetObj(Engine::RawImage* image, Engine::GameObject* target, Engine::Vector3 position,
                Engine::Vector3 rotation);
    // The oldest free point, else a new one.
    EffectPoint GetPoint();
    void InsertUesiing(const EffectPoint& point) { useing.push_back(point); }
    // The last in-use point of that id back to the free queue; an unknown id changes nothing.
    void DeleteUseing(int id);
    void OnEffectDestroy(int id) { DeleteUseing(id); }

private:
    // Outlived by the components' handlers, which then do nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class UI3DEffectManager : public Singleton<UI3DEffectManager> {
public:
    UI3DEffectC ui3Deff;

    // The effect at (0, 0, 5) before its camera.
    void SetEffect(Engine::RawImage* image, const std::string& path);
    // The target seen from (0, 1, -6).
    void SetObj(Engine::RawImage* image, Engine::GameObject* target);
};

}  // namespace Corvane
