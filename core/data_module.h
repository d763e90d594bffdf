#pragma once
// TDataModule_Library: the library data module, holding the shared
// connection Database1 ("Data_Base"), the language dispatcher of the base
// forms and the grid suite's localizer.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/ui/component.h"
#include "platform/ui/i18n/silang.h"

namespace orvex {

// The grid suite's localizer: translations of its own texts, one INI
// section per language.
class TcxLocalizer {
public:
  // Reads the sections (languages) and their name=value texts; inactive
  // while loading.
  void LoadFromFile(const std::filesystem::path& path);
  const std::vector<std::string>& Languages() const { return languages_; }
  // Selects a language by index; an index beyond the file's languages is
  // reduced to the last one.
  void SetLanguageIndex(int index);
  int LanguageIndex() const { return languageIndex_; }
  bool Active = false;
  // The text of the active language, or `fallback` when inactive or absent.
  std::string Translate(const std::string& name, const std::string& fallback) const;

private:
  std::vector<std::string> languages_;
  std::vector<std::map<std::string, std::string>> texts_;
  int languageIndex_ = -1;
};

class TDataModule_Library : public ui::TComponent {
public:
  explicit TDataModule_Library(ui::TComponent* owner);
  ~TDataModule_Library() override;
  std::string ClassName() const override { return "TDataModule_Library"; }

  db::Database Database1;
  ui::i18n::TsiLangDispatcher* siLangDispatcher_Main;
  TcxLocalizer cxLocalizer;

  // Create handler: loads "traducaodevexpress.ini" from the host
  // executable's folder when it exists.
  void DataModuleCreate();
  // Folder the translation file is looked up in (the host executable's).
  static std::filesystem::path& LocalizerFolder();

  void SetEmpresa(double empresa);
};

extern TDataModule_Library* DataModule_Library;

}  // namespace orvex
