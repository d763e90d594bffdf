#pragma once
// Routines of U_Orvex that work on a form's controls and on the current
// record of a dataset: enabling or locking a container's input controls at
// once, telling whether the current record was changed, and storing and
// restoring the states of a container's check boxes per user.
#include <map>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/control.h"

namespace orvex {

// Plain and data-aware edits become read-only (or editable); the other input
// kinds are disabled (or enabled); nested containers first.
void HabilitaControles(ui::TWinControl* container, bool habilita);

// Whether the current record holds changes; false for a missing, closed or
// empty dataset.
bool RegistroAlterado(db::Dataset* query);

// The preference text of a container: one section per plain check box,
// named after it, with Checked=True/False, each followed by an empty line.
std::string PreferenciasIni(ui::TWinControl* container);
// INI text read in memory: sections and keys matched without regard to
// letter case, values trimmed.
class IniTexto {
public:
  explicit IniTexto(const std::string& text);
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

private:
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

// Stores the check boxes' states for the user (USER) under the key, in
// ORVEX.PREFERENCIA_USUARIO (one row per user and key).
void GravaPreferenciasUsuario(const std::string& chave, ui::TWinControl* container);
// Gives the check boxes the stored states (each new state runs the box's
// click); a box whose value cannot be read keeps its state.
void CarregaPreferenciasUsuario(const std::string& chave, ui::TWinControl* container);

}  // namespace orvex
