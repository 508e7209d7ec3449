/*
 * Checks where a TreeRef points after the object holding it has been copied. Each case builds a
 * small tree, sets the reference on a Holder, instantiates either the whole page or the holder
 * alone, and resolves the copied reference from its new place. A target inside the copied part
 * must be found in the copy; one outside it must stay the original object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/TreeRef.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::Transform;

namespace {

// A component holding one reference, copied as every authored holder copies its references.
class Holder : public Engine::MonoBehaviour {
public:
    // Has to be written out, because declaring the copy constructor removes the implicit one that
    // AddComponent needs.
    Holder() = default;
    // ForCopy is given the transform of the original holder, the place the target is described
    // from. A holder that is not on any object has no transform to ask for, so null is passed.
    Holder(const Holder& other)
        : Engine::MonoBehaviour(other), ref(other.ref.ForCopy(other.gameObject() ? other.transform() : nullptr)) {}
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<Holder>(*this); }
    TreeRef ref;
};

GameObject* Node(const std::string& name, Transform* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent);
}

// page / a / b / holder (with holder / inner), page / c / d (with an image), and another tree.
TEST(TreeRefCopies, AReferenceLandsOnTheCopyWhereverItsTargetSitsInTheCopiedTree) {
    struct Case {
        const char* name;
        const char* target;  // path below the page; "" the page itself; "other" the other tree
        bool component;
        const char* copied;  // the object copied: "page" or "holder"
        bool toCopy;         // whether the copy's reference lands in the copy
    };
    // What counts is whether the target lies within the object copied: "c/d" is copied along with
    // the page but not with the holder alone, so the fourth value decides between two otherwise
    // equal cases. "a/b/holder/inner" lies below the holder and lands in the copy both ways.
    const Case cases[] = {
        {"below the holder", "a/b/holder/inner", false, "page", true},
        {"beside the holder", "c/d", false, "page", true},
        {"a component beside", "c/d", true, "page", true},
        {"the copied root", "", false, "page", true},
        {"an ancestor inside the copy", "a", false, "page", true},
        {"beside, the holder copied alone", "c/d", false, "holder", false},
        {"below, the holder copied alone", "a/b/holder/inner", false, "holder", true},
        {"another tree", "other", false, "page", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so objects from the one before cannot be found by mistake.
        Engine::TestWorld world;
        GameObject* page = Node("page", nullptr);
        GameObject* other = Node("other", nullptr);
        Transform* b = Node("b", Node("a", page->transform())->transform())->transform();
        GameObject* holderObject = Node("holder", b);
        Node("inner", holderObject->transform());
        Node("d", Node("c", page->transform())->transform())->AddComponent<Engine::Image>();
        // "other" is ruled out first, because it is not a path below the page and Find would be
        // searching the wrong tree for it.
        GameObject* target = std::string(c.target) == "other" ? other
                             : *c.target == 0                 ? page
                                                              : page->transform()->Find(c.target)->gameObject();
        auto* holder = holderObject->AddComponent<Holder>();
        if (c.component) {
            // The cast picks the reference to a component, which remembers more than the object it
            // sits on; the check further down asks for the copied image.
            holder->ref = TreeRef(static_cast<Engine::Component*>(target->GetComponent<Engine::Image>()));
        } else {
            holder->ref = TreeRef(target);
        }

        GameObject* copy = Engine::Object::Instantiate(std::string(c.copied) == "page" ? page : holderObject);
        ASSERT_NE(copy, nullptr);
        // Finds the holder at either depth: on the copy itself when it was copied alone, or three
        // levels down in a copied page.
        Holder* copied = copy->GetComponentInChildren<Holder>(true);
        ASSERT_NE(copied, nullptr);
        // Done by hand and before the reference is read: it turns what ForCopy kept into an
        // object, starting from the copy's own position.
        copied->ref.Resolve(copied->transform());
        GameObject* got = copied->ref.object();
        ASSERT_NE(got, nullptr);
        // Covers both directions at once: the original target is expected exactly when the
        // reference should not land in the copy.
        EXPECT_EQ(got == target, !c.toCopy);
        EXPECT_EQ(got->name().substr(0, target->name().size()), target->name());  // a copied root is "(Clone)"
        if (c.toCopy) {
            // The name alone would also fit an object in the original tree; sharing the copy's
            // root proves that it is the copied one.
            EXPECT_EQ(got->transform()->root(), copy->transform()->root());
        }
        if (c.component) {
            EXPECT_EQ(copied->ref.component(), got->GetComponent<Engine::Image>());
        }
        // The original's reference is untouched.
        EXPECT_EQ(holder->ref.object(), target);
    }
}

}  // namespace
