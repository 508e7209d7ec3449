/*
 * Shows scene objects inside the UI: a content camera renders one layer into a render texture,
 * which a raw image displays. The setters first clear what was there, check the size of the rect,
 * build camera and texture, and then enable the image. Effects are loaded by name or an existing
 * object is filmed, and effects set through UI3DEffectC get a camera position of their own. The id
 * of that position stays with the content and is reported to the bound handler when the content is
 * cleared or bound anew.
 */
#include "ui/widgets/UI3DEffect.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"

namespace Corvane {

namespace {

// The handle is emptied even when its object is already gone, so a second call does nothing.
void DestroyObject(Engine::Handle<Engine::GameObject>& object) {
    if (Engine::GameObject* go = object.Get()) Engine::Object::Destroy(go);
    object = {};
}

// The image's content component of kind T, added when it has none; null (logged) without an image.
template <class T>
T* ContentOf(Engine::RawImage* image, const char* who) {
    if (!image) {
        Engine::Log::Error(std::string("UI3DEffectC.") + who + ": no raw image");
        return nullptr;
    }
    Engine::GameObject* go = image->gameObject();
    T* content = go->GetComponent<T>();
    return content ? content : go->AddComponent<T>();
}

Engine::Quaternion EulerDegrees(Engine::Vector3 rotation) {
    return Engine::Quaternion::Euler(rotation.x, rotation.y, rotation.z);
}

}  // namespace

// Shared content camera

void UI3DContent::BindEvent(int newId, ActionEventCall handler) {
    // An id that was never given back is reported to its old handler before it is replaced, or its
    // camera position would stay taken. `reported_` is set before the call, so a nested bind or
    // clear cannot report the id twice. Ids of 0 or less are not reported.
    if (id > 0 && _OnDestoryHandle && !reported_) {
        reported_ = true;
        ActionEventCall previous = _OnDestoryHandle;  // the handler may bind again
        previous(id);
    }
    id = newId;
    _OnDestoryHandle = std::move(handler);
    reported_ = false;
}

void UI3DContent::ReportHeld() {
    // `heldId_` is the id the present content was set up under. With content made under 3 and then
    // bound to 4, BindEvent has already reported 3; the next clear finds 3 != 4 and stays silent,
    // so the fresh id 4 is not given away before its content exists.
    const int held = heldId_;
    heldId_ = 0;
    if (held <= 0 || held != id || reported_ || !_OnDestoryHandle) return;
    reported_ = true;
    ActionEventCall handler = _OnDestoryHandle;
    handler(held);
}

Engine::GameObject* UI3DContent::CameraObj() const {
    Engine::Camera* camera = rtCamera.Get();
    return camera ? camera->gameObject() : nullptr;
}

// The content camera renders a single layer, so the whole subtree has to carry it; a child left on
// another layer would be missing from the texture.
void UI3DContent::SetLayerRecursive(Engine::Transform* node, int layer) {
    if (!node) return;
    node->gameObject()->SetLayer(layer);
    for (Engine::Transform* child : node->children()) SetLayerRecursive(child, layer);
}

bool UI3DContent::TextureSize(const char* who, int* width, int* height) const {
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(transform());
    *width = rect ? int(rect->rect().width) : 0;
    *height = rect ? int(rect->rect().height) : 0;
    // Sizes are cut to whole pixels, so a rect 0.8 wide counts as 0 and is refused. Both outputs
    // are written even then.
    if (*width > 0 && *height > 0) return true;
    Engine::Log::Error(std::string(who) + ": no render texture for a rect of " + std::to_string(*width) + " x " +
                       std::to_string(*height));
    return false;
}

// Expects the previous camera and texture to be cleared already, as it simply replaces both
// members. The new texture is marked as owned, which makes DropTexture destroy it later.
Engine::Camera* UI3DContent::MakeCamera(Engine::GameObject* holder, int layer, int width, int height, int depth,
                                        int samples) {
    auto* camera = holder->AddComponent<Engine::Camera>();
    camera->clearFlags = Engine::CameraClearFlags::SolidColor;
    // Zero alpha leaves the texture transparent wherever the content draws nothing.
    camera->backgroundColor = {0, 0, 0, 0};
    // Layer 20 becomes bit 20 of the mask. The range is checked first because shifting by a
    // negative count or by 32 and more is undefined.
    if (layer >= 0 && layer < 32) {
        camera->cullingMask = 1 << layer;
    } else {
        Engine::Log::Error("UI3D content: layer " + std::to_string(layer) + " is not a layer; the camera renders none");
        camera->cullingMask = 0;
    }
    renderTexture = std::make_shared<Engine::RenderTexture>(width, height, depth);
    renderTexture->SetAntiAliasing(samples);
    ownsTexture_ = true;
    camera->targetTexture = renderTexture;
    rtCamera = Engine::Handle<Engine::Camera>(camera);
    heldId_ = id;
    return camera;
}

void UI3DContent::DestroyCamera() {
    if (Engine::GameObject* holder = CameraObj()) Engine::Object::Destroy(holder);
    rtCamera = {};
    // Reached even without a camera, so an id whose content failed to load is given back too. The
    // handle is already empty when the handler runs.
    ReportHeld();
}

void UI3DContent::DropTexture() {
    // A borrowed texture is only let go; destroying it would blank the effect that owns it.
    if (renderTexture && ownsTexture_) renderTexture->Destroy();
    renderTexture.reset();
    ownsTexture_ = false;
}

void UI3DContent::ShowTexture(Engine::RawImage* image) {
    if (!image) return;
    image->SetTexture(renderTexture);
    // Clear disables the image, so each setter has to enable it again here.
    image->SetEnabled(true);
}

// Effects by name

Engine::RawImage* UI3DEffect::rawImage() {
    // Looked up again when the cached component is missing or gone.
    if (!rawImage_.Get()) rawImage_ = Engine::Handle<Engine::RawImage>(gameObject()->GetComponent<Engine::RawImage>());
    return rawImage_.Get();
}

Engine::GameObject* UI3DEffect::Instance(const std::string& name, int contentLayer) {
    Engine::GameObject* instance = Engine::Resources::Instantiate(name);
    if (!instance) {
        if (Engine::RawImage* image = rawImage()) image->SetTexture(nullptr);
        Engine::Log::Error("EffectPrefab can't be null");
        return nullptr;
    }
    SetLayerRecursive(instance->transform(), contentLayer);
    return instance;
}

Engine::GameObject* UI3DEffect::SetEffect(const std::string& name, Engine::Vector3 position, CustomLayer contentLayer) {
    // Clearing comes before `heldId_` is set: it reports the id of the old content, and the new id
    // must not be taken for that one.
    Clear();
    heldId_ = id;  // a failed load gives its id back on the next clear too
    int width = 0, height = 0;
    if (!TextureSize("UI3DEffect", &width, &height)) return nullptr;
    Engine::GameObject* instance = Instance(name, int(contentLayer));
    if (!instance) return nullptr;
    layer = int(contentLayer);
    instance->transform()->SetLocalPosition(position);
    isInit = true;
    effectGO = Engine::Handle<Engine::GameObject>(instance);
    Engine::GameObject* holder = Engine::GameObject::Create("UIEffectCamera" + name);
    holder->transform()->SetPosition({0, kCameraY, 0});
    MakeCamera(holder, layer, width, height, 16, 1)->fieldOfView = 90;
    // With the effect below the camera's holder, moving the holder carries it along.
    // UI3DEffectC::SetEffect relies on this when it moves the camera to its point afterwards.
    instance->transform()->SetParent(holder->transform(), false);
    ShowTexture(rawImage());
    return instance;
}

Engine::GameObject* UI3DEffect::SetUIEffectWithoutZBuffer(const std::string& name, CustomLayer contentLayer) {
    Clear();
    heldId_ = id;
    int width = 0, height = 0;
    if (!TextureSize("UI3DEffect", &width, &height)) return nullptr;
    Engine::GameObject* instance = Instance(name, int(contentLayer));
    if (!instance) return nullptr;
    effectGO = Engine::Handle<Engine::GameObject>(instance);
    Engine::GameObject* container = Engine::GameObject::Create("UIEffectCamera_NZ" + name);
    containerObj = Engine::Handle<Engine::GameObject>(container);
    // Ten times the widget's own position, which puts the containers of separate widgets further
    // apart than the widgets are.
    container->transform()->SetPosition(transform()->position() * 10.0f);
    const float scale = 1 / kFlatScale;
    container->transform()->SetLocalScale({scale, scale, scale});
    Engine::GameObject* holder = Engine::GameObject::Create("Camera", container->transform());
    Engine::Transform* eye = holder->transform();
    eye->SetPosition(eye->position() + eye->rotation() * Engine::Vector3{0, 0, -kFlatBack});
    Engine::Camera* camera = MakeCamera(holder, int(contentLayer), width, height, 0, 1);
    camera->orthographic = true;
    // The orthographic size is half the height of the view. For a texture 200 high the view spans
    // 200 / kFlatScale, and as the container is scaled by 1 / kFlatScale, that is 200 container
    // units, one per pixel.
    camera->orthographicSize = float(height) / kFlatScale * 0.5f;
    camera->SetAspect(float(width) / float(height));
    instance->transform()->SetParent(container->transform(), false);
    ShowTexture(rawImage());
    return instance;
}

void UI3DEffect::SetEffectByOtherEffect(UI3DEffect* other) {
    // Runs before the null check, so passing null just clears. It also resets `ownsTexture_`,
    // which must be false while a texture is borrowed.
    Clear();
    if (!other) return;
    renderTexture = other->renderTexture;  // borrowed: the other's clear destroys it, not ours
    ShowTexture(rawImage());
}

void UI3DEffect::Show(bool show) {
    Engine::Camera* camera = rtCamera.Get();
    if (!camera) return;
    camera->SetEnabled(show);
    if (!show) {
        SetLayerRecursive(camera->transform(), kHiddenLayer);
        return;
    }
    // -1 means that no layer was recorded, so the layer of the widget's own object is used and
    // kept.
    if (layer == -1) layer = gameObject()->layer();
    SetLayerRecursive(camera->transform(), layer);
}

// Each step copes with nothing being there, so the setters can call this first on a fresh
// component. DestroyCamera also gives the held id back, and the image is disabled because its
// texture is dropped.
void UI3DEffect::Clear() {
    DestroyObject(effectGO);
    DestroyCamera();
    DropTexture();
    DestroyObject(containerObj);
    if (Engine::RawImage* image = rawImage()) image->SetEnabled(false);
    isInit = false;
}

// Existing objects

void UI3DRenderTexture::Awake() {
    Engine::RawImage* image = gameObject()->GetComponent<Engine::RawImage>();
    if (!image) image = gameObject()->AddComponent<Engine::RawImage>();
    rawImage = Engine::Handle<Engine::RawImage>(image);
}

// Callers clear first and stop on null. On failure the image loses its texture, so it does not
// keep showing the previous content.
Engine::Camera* UI3DRenderTexture::Look(Engine::GameObject* target, int contentLayer, int samples) {
    Engine::RawImage* image = rawImage.Get();
    if (!target) {
        if (image) image->SetTexture(nullptr);
        Engine::Log::Error("target can't be null");
        return nullptr;
    }
    int width = 0, height = 0;
    if (!TextureSize("UI3DRenderTexture", &width, &height)) {
        if (image) image->SetTexture(nullptr);
        return nullptr;
    }
    SetLayerRecursive(target->transform(), contentLayer);
    Engine::GameObject* holder = Engine::GameObject::Create("UIRenderTextureCamera");
    Engine::Camera* camera = MakeCamera(holder, contentLayer, width, height, 24, samples);
    ShowTexture(image);
    return camera;
}

void UI3DRenderTexture::SetEffect(Engine::GameObject* target, Engine::Vector3 position, Engine::Vector3 rotation,
                                  int contentLayer) {
    Clear();
    Engine::Camera* camera = Look(target, contentLayer, 2);
    if (!camera) return;
    camera->fieldOfView = kFieldOfView;
    // Here the camera is placed and turned while the target stays where it is; SetEffectEx does
    // the opposite.
    camera->transform()->SetLocalPosition(position);
    camera->transform()->SetLocalRotation(EulerDegrees(rotation));
}

void UI3DRenderTexture::SetEffectEx(Engine::GameObject* target, Engine::Vector3 position, Engine::Vector3 rotation,
                                    int contentLayer, float fov) {
    Clear();
    Engine::Camera* camera = Look(target, contentLayer, 4);
    if (!camera) return;
    camera->gameObject()->SetName("camera" + std::to_string(contentLayer));
    camera->fieldOfView = fov;
    Engine::Transform* carried = target->transform();
    // The target becomes a child of the holder that the next clear destroys, so it no longer has a
    // life of its own in the scene.
    carried->SetParent(camera->transform(), false);
    carried->SetLocalPosition(position);
    carried->SetLocalRotation(EulerDegrees(rotation));
}

void UI3DRenderTexture::Show(bool show) {
    if (Engine::Camera* camera = rtCamera.Get()) camera->SetEnabled(show);
}

void UI3DRenderTexture::Clear() {
    DestroyCamera();
    DropTexture();
    if (Engine::RawImage* image = rawImage.Get()) image->SetEnabled(false);
}

// Camera positions

EffectPoint UI3DEffectC::GetPoint() {
    // Returned points are reused, oldest first, before a new one is made. Each new point takes the
    // next id and lies `gInterval` further along x, which keeps contents on the same layer out of
    // each other's cameras.
    if (!pointQueue.empty()) {
        EffectPoint point = pointQueue.front();
        pointQueue.pop_front();
        return point;
    }
    EffectPoint point{idlength, {gIndexPos, kPointY, 0}};
    idlength += 1;
    gIndexPos += gInterval;
    return point;
}

void UI3DEffectC::DeleteUseing(int pointId) {
    // An id that is not in use changes nothing, so a point already given back is not queued a
    // second time.
    for (size_t i = useing.size(); i-- > 0;) {
        if (useing[i].id != pointId) continue;
        pointQueue.push_back(useing[i]);
        useing.erase(useing.begin() + std::ptrdiff_t(i));
        return;
    }
}

void UI3DEffectC::SetEffect(Engine::RawImage* image, const std::string& path, Engine::Vector3 position) {
    auto* effect = ContentOf<UI3DEffect>(image, "SetEffect");
    if (!effect) return;
    // Taken before BindEvent, which may give back the image's old point: with an empty queue, an
    // image holding point 1 gets a new point, and only then is 1 free for others.
    const EffectPoint point = GetPoint();
    // The component sits on the image and can outlive this object; the weak pointer tells the
    // handler not to touch `this` any more.
    effect->BindEvent(point.id, [this, life = std::weak_ptr<int>(life_)](int given) {
        if (!life.expired()) OnEffectDestroy(given);
    });
    InsertUesiing(point);
    effect->SetEffect(path, position, CustomLayer::Layer_20);
    // There is no camera object when the load or the size check failed, so nothing is moved then.
    if (Engine::GameObject* holder = effect->CameraObj()) holder->transform()->SetPosition(point.point);
}

void UI3DEffectC::SetObj(Engine::RawImage* image, Engine::GameObject* target, Engine::Vector3 position,
                         Engine::Vector3 rotation) {
    if (auto* content = ContentOf<UI3DRenderTexture>(image, "SetObj")) content->SetEffect(target, position, rotation, int(CustomLayer::Layer_20));
}

void UI3DEffectManager::SetEffect(Engine::RawImage* image, const std::string& path) {
    // The effect stands 5 units along z from its camera.
    ui3Deff.SetEffect(image, path, {0, 0, 5});
}

void UI3DEffectManager::SetObj(Engine::RawImage* image, Engine::GameObject* target) {
    // This position is the camera's, not the target's: 1 up and 6 back along z, without rotation.
    ui3Deff.SetObj(image, target, {0, 1, -6}, {0, 0, 0});
}

}  // namespace Corvane
