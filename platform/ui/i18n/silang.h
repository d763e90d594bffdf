#pragma once
// Translations of the base forms: one dispatcher holds the active language
// (1 Portuguese, 2 Spanish, 3 English) and every translation component bound
// to it; a translation component holds one form's texts (keyed messages such
// as IDS_0, and the captions and hints of its components by component name).
// An empty cell, and a language outside 1..3, give the Portuguese text.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace orvex::ui::i18n {

constexpr int kPortuguese = 1, kSpanish = 2, kEnglish = 3;

// Portuguese, Spanish, English.
using Texts = std::array<std::string, 3>;

class TsiLang;

class TsiLangDispatcher : public TComponent {
public:
  explicit TsiLangDispatcher(TComponent* owner = nullptr);
  ~TsiLangDispatcher() override;
  std::string ClassName() const override { return "TsiLangDispatcher"; }

  // The language names in their order.
  const std::vector<std::string>& LangNames() const { return names_; }
  int ActiveLanguage() const { return active_; }
  // Every bound component shows the texts of the language at once.
  void SetActiveLanguage(int language);

private:
  friend class TsiLang;
  std::vector<std::string> names_{"Portuguese", "Spanish", "English"};
  int active_ = kPortuguese;
  std::vector<TsiLang*> bound_;
};

// The library's dispatcher (the data module's siLangDispatcher_Main).
TsiLangDispatcher& MainDispatcher();

class TsiLang : public TComponent {
public:
  // Owned by its form; bound to `dispatcher` (the library's when null).
  explicit TsiLang(TComponent* owner, TsiLangDispatcher* dispatcher = nullptr);
  ~TsiLang() override;
  std::string ClassName() const override { return "TsiLang"; }

  void AddString(const std::string& key, Texts texts);
  void AddCaption(const std::string& componentName, Texts texts);
  void AddHint(const std::string& componentName, Texts texts);

  int ActiveLanguage() const;
  // The keyed text in the active language; a key it does not hold gives "".
  std::string GetText(const std::string& key) const;
  std::string CaptionOf(const std::string& componentName) const;
  // Puts the captions and hints of the active language on the owner's
  // components.
  void Apply();

  TsiLangDispatcher* Dispatcher() const { return dispatcher_; }

private:
  friend class TsiLangDispatcher;
  static std::string Pick(const Texts& texts, int language);
  TsiLangDispatcher* dispatcher_;
  std::map<std::string, Texts> strings_;
  std::vector<std::pair<std::string, Texts>> captions_;
  std::vector<std::pair<std::string, Texts>> hints_;
};

}  // namespace orvex::ui::i18n
