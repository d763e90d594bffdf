/*
 * Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
 * destroyed, and Free runs BeforeDestruction before the owned components and the object go.
 */
#include "platform/ui/component.h"

#include <algorithm>

#include "platform/base/text.h"

namespace orvex::ui {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::SetName(const std::string& name) { name_ = name; }

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    // With no owner left, the child's destructor does not call Remove on the list this loop is
    // emptying.
    c->owner_ = nullptr;
    Free(c);
  }
}

void Free(TComponent* component) {
  if (!component) return;
  component->BeforeDestruction();
  component->DestroyComponents();
  delete component;
}

void TComponent::Insert(TComponent* c) { components_.push_back(c); }

void TComponent::Remove(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

}  // namespace orvex::ui
