/*
 * Stores each form's translated texts and writes the ones for the active language onto the form's
 * controls and menu items. A TsiLang registers with a dispatcher when built and leaves it when
 * destroyed; changing the language there runs Apply on each registered one. Adding a caption or
 * hint only records it, so it reaches the screen at the next Apply.
 */
#include "platform/ui/i18n/silang.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/control.h"
#include "platform/ui/menus.h"

namespace orvex::ui::i18n {

TsiLangDispatcher::TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
  // A translation component may outlive its dispatcher. With the pointer cleared, its destructor
  // skips unregistering and ActiveLanguage falls back to Portuguese.
  for (TsiLang* l : bound_) l->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
  active_ = language;
  for (TsiLang* l : bound_) l->Apply();
}

TsiLangDispatcher& MainDispatcher() {
  // Deliberately left undeleted, so translation components destroyed late in program exit can
  // still unregister from it.
  static TsiLangDispatcher* dispatcher = new TsiLangDispatcher(nullptr);
  return *dispatcher;
}

TsiLang::TsiLang(TComponent* owner, TsiLangDispatcher* dispatcher)
    : TComponent(owner), dispatcher_(dispatcher ? dispatcher : &MainDispatcher()) {
  dispatcher_->bound_.push_back(this);
}

TsiLang::~TsiLang() {
  if (dispatcher_) {
    auto& b = dispatcher_->bound_;
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
  }
}

void TsiLang::AddString(const std::string& key, Texts texts) { strings_[key] = std::move(texts); }

void TsiLang::AddCaption(const std::string& componentName, Texts texts) {
  captions_.emplace_back(componentName, std::move(texts));
}

void TsiLang::AddHint(const std::string& componentName, Texts texts) {
  hints_.emplace_back(componentName, std::move(texts));
}

int TsiLang::ActiveLanguage() const {
  return dispatcher_ ? dispatcher_->ActiveLanguage() : kPortuguese;
}

std::string TsiLang::Pick(const Texts& texts, int language) {
  // Languages count from 1 and the array from 0: language 2 reads texts[1], and texts[0] if that
  // cell is empty.
  if (language >= 1 && language <= 3 && !texts[static_cast<size_t>(language - 1)].empty())
    return texts[static_cast<size_t>(language - 1)];
  return texts[0];
}

std::string TsiLang::GetText(const std::string& key) const {
  auto it = strings_.find(key);
  if (it == strings_.end()) return {};
  return Pick(it->second, ActiveLanguage());
}

std::string TsiLang::CaptionOf(const std::string& componentName) const {
  for (const auto& [name, texts] : captions_)
    if (SameText(name, componentName)) return Pick(texts, ActiveLanguage());
  return {};
}

void TsiLang::Apply() {
  TComponent* owner = Owner();
  if (!owner) return;
  int lang = ActiveLanguage();
  for (const auto& [name, texts] : captions_) {
    TComponent* c = owner->FindComponent(name);
    // A name that finds no component leaves c null; both casts then give null and the entry is
    // skipped.
    if (auto* control = dynamic_cast<TControl*>(c))
      control->SetCaption(Pick(texts, lang));
    else if (auto* item = dynamic_cast<TMenuItem*>(c))
      item->SetCaption(Pick(texts, lang));
  }
  for (const auto& [name, texts] : hints_) {
    TComponent* c = owner->FindComponent(name);
    if (auto* control = dynamic_cast<TControl*>(c))
      control->SetHint(Pick(texts, lang));
    else if (auto* item = dynamic_cast<TMenuItem*>(c))
      item->SetHint(Pick(texts, lang));
  }
}

}  // namespace orvex::ui::i18n
