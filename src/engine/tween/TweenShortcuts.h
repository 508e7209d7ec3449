#pragma once
// Tweens of engine and UI values, each targeting the component it writes (so killing by target and
// a destroyed target reach it). Values are written through handles: a destroyed target is never
// touched.
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Engine {

class RectTransform;
class Graphic;
class CanvasGroup;

// The Euler angles in degrees (each in [0, 360)) of a rotation made as Quaternion::Euler makes it.
Vector3 EulerAngles(Quaternion q);
// A rotate mode by number 0-3; anything else is logged and answers false.
bool RotateModeOf(int number, RotateMode* mode);

enum class PathOrientation { None, ToPath, LookAtPosition };

struct PathOptions {
    int resolution = 10;  // samples per segment for the length and the constant-speed walk
    bool local = false;   // the local position, else the world position
    PathOrientation orientation = PathOrientation::None;
    Vector3 lookAt{};     // LookAtPosition: the point faced
};

struct ShakeOptions {
    Vector2 strength{100, 100};
    int vibrato = 10;        // shakes per second
    float randomness = 90;   // degrees of random turn between shakes (0-180)
    bool snapping = false;
    bool fadeOut = true;     // the shakes shrink to nothing by the end
};

Tween DOMove(Transform* target, Vector3 end, float duration);
Tween DOLocalMove(Transform* target, Vector3 end, float duration);
Tween DOAnchorPos(RectTransform* target, Vector2 end, float duration);
// The anchored position with its depth (anchoredPosition3D).
Tween DOAnchorPos3D(RectTransform* target, Vector3 end, float duration);
Tween DOSizeDelta(RectTransform* target, Vector2 end, float duration);
Tween DOScale(Transform* target, Vector3 end, float duration);
Tween DOScale(Transform* target, float end, float duration);
Tween DORotate(Transform* target, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* target, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
Tween DOFade(Graphic* target, float end, float duration);
Tween DOColor(Graphic* target, Color end, float duration);
Tween DOFade(CanvasGroup* target, float end, float duration);
// A Catmull-Rom path from the current position through the points.
Tween DOPath(Transform* target, std::vector<Vector3> points, float duration, PathOptions options = {});
Tween DOShakeAnchorPos(RectTransform* target, float duration, ShakeOptions options = {});
// Plain values written through a setter from a start value.
Tween DOFloat(float from, float to, float duration, std::function<void(float)> setter);
Tween DOInt(int from, int to, float duration, std::function<void(int)> setter);

}  // namespace Engine
