/*
 * Defers the caret move to a coroutine that looks the field up after its wait, so a missing field
 * is skipped.
 */
#include "ui/widgets/CursorMoveLast.h"

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"

namespace Corvane {

void CursorMoveLast::OnSelect(Engine::BaseEventData& /*data*/) { StartCoroutine(MoveLast()); }

Engine::Routine CursorMoveLast::MoveLast() {
    co_await Engine::WaitForNextFrame{};
    if (Engine::InputField* field = gameObject()->GetComponent<Engine::InputField>()) field->MoveTextEnd(false);
}

}  // namespace Corvane
