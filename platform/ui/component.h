#pragma once
// The component model the forms are written against: objects with a class
// name, components owned by their owner (freed with it, found by name), and
// the event signatures the handlers use.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvex::ui {

class TObject {
public:
  virtual ~TObject() = default;
  // Exact class name, as the read-only mode and the component list compare it.
  virtual std::string ClassName() const { return "TObject"; }
};

// A typed character of a key press (0 means "swallowed").
using TChar = char32_t;

enum TShiftFlag : unsigned { ssShift = 1u, ssAlt = 2u, ssCtrl = 4u };
using TShiftState = unsigned;

// Virtual-key codes of the keys the forms look at.
constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
                   VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37,
                   VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
                   VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116,
                   VK_F6 = 117, VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121,
                   VK_F11 = 122, VK_F12 = 123;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyPressEvent = std::function<void(TObject* sender, TChar& key)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string ClassName() const override { return "TComponent"; }

  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name);
  TComponent* Owner() const { return owner_; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // Owned component by name, letter case ignored; nullptr when absent.
  TComponent* FindComponent(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Frees the owned components, the last created first (each through Free).
  void DestroyComponents();
  // Runs while the whole object still stands, before the owned components
  // go (a form's OnDestroy).
  virtual void BeforeDestruction() {}

  int Tag = 0;

protected:
  // Lets a subclass free its owned components before its own members go.
  bool destroying_ = false;

private:
  void Insert(TComponent* c);
  void Remove(TComponent* c);

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};

// Frees a component the way the framework does: BeforeDestruction, then the
// owned components, then the object. nullptr is allowed.
void Free(TComponent* component);
template <class T>
void FreeAndNil(T*& component) {
  T* c = component;
  component = nullptr;
  Free(c);
}

}  // namespace orvex::ui
