/*
 * Reads the grid suite's translation file and sets up the module that owns the shared connection.
 * The constructor names the driver, sets starting parameters and hooks the after-connect step,
 * then ends by loading the translations. Loading fills two parallel lists, languages and their
 * texts, and a selected index picks the entry that lookups use.
 */
#include "core/data_module.h"

#include <fstream>

#include "core/datamodule_connection.h"
#include "platform/base/platform_os.h"
#include "platform/base/text.h"

namespace orvex {

TDataModule_Library* DataModule_Library = nullptr;

void TcxLocalizer::LoadFromFile(const std::filesystem::path& path) {
  Active = false;
  languages_.clear();
  texts_.clear();
  languageIndex_ = -1;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      languages_.push_back(line.substr(1, line.size() - 2));
      texts_.emplace_back();
      continue;
    }
    size_t eq = line.find('=');
    // Text ahead of the first section belongs to no language and is dropped, so back() below never
    // meets an empty list.
    if (eq == std::string::npos || texts_.empty()) continue;
    // Only the name is trimmed again: "OK = Yes" stores " Yes" under "OK". A repeated name keeps
    // its last value.
    texts_.back()[Trim(line.substr(0, eq))] = line.substr(eq + 1);
  }
}

void TcxLocalizer::SetLanguageIndex(int index) {
  if (languages_.empty()) {
    languageIndex_ = -1;
    return;
  }
  const int last = static_cast<int>(languages_.size()) - 1;
  // With two languages, 5 becomes 1 and -3 becomes 0, so Translate can index texts_ unchecked.
  languageIndex_ = index > last ? last : (index < 0 ? 0 : index);
}

std::string TcxLocalizer::Translate(const std::string& name, const std::string& fallback) const {
  if (!Active || languageIndex_ < 0) return fallback;
  const auto& texts = texts_[static_cast<size_t>(languageIndex_)];
  auto it = texts.find(name);
  return it == texts.end() ? fallback : it->second;
}

std::filesystem::path& TDataModule_Library::LocalizerFolder() {
  // Worked out on the first call only; the returned reference lets a caller change the folder
  // before the module is constructed.
  static std::filesystem::path folder = ExecutableDirectory();
  return folder;
}

TDataModule_Library::TDataModule_Library(ui::TComponent* owner)
    : ui::TComponent(owner), Database1("Data_Base"),
      siLangDispatcher_Main(&ui::i18n::MainDispatcher()) {
  SetName("DataModule_Library");
  Database1.SetDriverName("ORACLE");
  // Design-time list of the development server; DBSync replaces it whole.
  Database1.Params().SetText("SERVER NAME=ORVEXDEV\nUSER NAME=ORVEX\nLANGUAGE=1\n");
  Database1.AfterConnect = [](db::Database& sender) { Database1AfterConnect(sender); };
  siLangDispatcher_Main->SetActiveLanguage(ui::i18n::kPortuguese);
  DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
  // The host's connection stays the host's.
  Database1.ReleaseConnection();
}

void TDataModule_Library::DataModuleCreate() {
  const std::filesystem::path file = LocalizerFolder() / "traducaodevexpress.ini";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  cxLocalizer.Active = false;
  cxLocalizer.LoadFromFile(file);
  // Picks the second section, or the first if it is the only one. With no sections the index stays
  // -1 and Translate returns the fallback.
  cxLocalizer.SetLanguageIndex(1);
  cxLocalizer.Active = true;
}

// The qualifier matters: a bare SetEmpresa would call this method again without end.
void TDataModule_Library::SetEmpresa(double empresa) { orvex::SetEmpresa(empresa); }

}  // namespace orvex
