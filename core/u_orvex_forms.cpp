/*
 * Enables or locks whole groups of controls, detects edits in a dataset, and keeps the state of
 * check boxes per database user and form. Saving walks the container, writes the boxes as INI text
 * and stores it as a blob; loading reads the blob back, parses it with IniTexto and walks the
 * container again. Both ends find a box by its name, so a renamed box loses its saved state, and
 * both must be given the same chave.
 */
#include "core/u_orvex_forms.h"

#include <functional>

#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

using namespace ui;

void HabilitaControles(TWinControl* container, bool habilita) {
  if (!container) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    auto* w = dynamic_cast<TWinControl*>(c);
    // Children are handled before the control itself, and a container of a type not listed below
    // is left as it is while its contents change.
    if (w && w->ControlCount() > 0) HabilitaControles(w, habilita);
    // The first match wins, so the order matters: the broad TCustomEdit test comes after TEdit and
    // TDBEdit, which are to become read-only and keep their text selectable instead of being
    // disabled.
    if (auto* e = dynamic_cast<TEdit*>(c)) {
      e->SetReadOnly(!habilita);
    } else if (dynamic_cast<TDBDateEdit*>(c) || dynamic_cast<TcxGrid*>(c)) {
      // The grid suite's date edit and grid: disabled, not read-only.
      c->SetEnabled(habilita);
    } else if (auto* d = dynamic_cast<TDBEdit*>(c)) {
      d->SetReadOnly(!habilita);
    } else if (dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TCustomMemo*>(c)) {
      c->SetEnabled(habilita);
    } else if (dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c) ||
               dynamic_cast<TRadioGroup*>(c) || dynamic_cast<TCustomCheckBox*>(c) ||
               dynamic_cast<TDateTimePicker*>(c) || dynamic_cast<TDBLookupComboBox*>(c)) {
      c->SetEnabled(habilita);
    }
  }
}

bool RegistroAlterado(db::Dataset* query) {
  if (!query || !query->Active() || query->IsEmpty()) return false;
  db::DataSetState state = query->State();
  for (int i = 0; i < query->FieldCount(); ++i) {
    db::Field& f = query->Fields(i);
    // A blob is judged by its Modified flag alone and its contents are not compared.
    if (f.IsBlob()) {
      if (f.Modified()) return true;
      continue;
    }
    if (state == db::dsEdit) {
      // Values are compared as text, so typing a value and then restoring it counts as no change.
      // On insert there is no old value to compare, and one filled field is enough.
      if (f.NewValue().AsString() != f.OldValue().AsString()) return true;
    } else if (state == db::dsInsert) {
      if (!f.IsNull()) return true;
    }
  }
  return false;
}

namespace {
// Every plain check box of the container and of the containers in it.
void ForEachCheckBox(TWinControl* container, const std::function<void(TCheckBox&)>& action) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    if (auto* box = dynamic_cast<TCheckBox*>(c))
      action(*box);
    else if (auto* w = dynamic_cast<TWinControl*>(c))
      ForEachCheckBox(w, action);
  }
}

bool StrToBoolean(const std::string& text) {
  std::string t = Trim(text);
  if (SameText(t, "True")) return true;
  if (SameText(t, "False")) return false;
  int64_t n = 0;
  // Numbers count as well: "0" is false and "2" is true. Other text raises, which
  // CarregaPreferenciasUsuario absorbs box by box.
  if (TryStrToInt(t, n)) return n != 0;
  throw EConvertError("'" + text + "' não é um valor booleano válido");
}
}  // namespace

std::string PreferenciasIni(TWinControl* container) {
  // Sections in the order the boxes are met; a name seen again rewrites its key.
  std::vector<std::pair<std::string, bool>> sections;
  if (container) {
    ForEachCheckBox(container, [&](TCheckBox& box) {
      for (auto& s : sections)
        if (SameText(s.first, box.Name())) {
          s.second = box.Checked();
          return;
        }
      sections.emplace_back(box.Name(), box.Checked());
    });
  }
  std::string text;
  for (const auto& [name, checked] : sections) {
    text += "[" + name + "]\r\n";
    text += std::string("Checked=") + (checked ? "True" : "False") + "\r\n";
    text += "\r\n";
  }
  return text;
}

IniTexto::IniTexto(const std::string& text) {
  std::string section;
  bool inSection = false;
  for (const std::string& raw : SplitLines(text)) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // In "[ Box ]" close is 6, so the five characters between the brackets are taken, trimmed
      // and raised to "BOX". Without a "]" the rest of the line is the name.
      section = UpperCase(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      inSection = true;
      sections_[section];
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = UpperCase(Trim(line.substr(0, eq)));
    auto& keys = sections_[section];
    // The first value of a key stays, even when its section appears again further down.
    if (!keys.count(key)) keys[key] = Trim(line.substr(eq + 1));
  }
}

std::string IniTexto::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  auto s = sections_.find(UpperCase(section));
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(UpperCase(key));
  return k == s->second.end() ? fallback : k->second;
}

void GravaPreferenciasUsuario(const std::string& chave, TWinControl* container) {
  // Stored in code page 1252; loading converts back, so the two conversions must change together.
  std::string bytes = Utf8ToCp1252(PreferenciasIni(container));
  // Update first and insert only when no row was hit, in one block and one round trip.
  // SQL%NOTFOUND speaks of the latest statement, so nothing may come between the UPDATE and the
  // test.
  db::Query q("Data_Base");
  for (const char* line :
       {"BEGIN ", "  UPDATE ORVEX.PREFERENCIA_USUARIO ", "     SET PREFERENCIA = :PREFERENCIA ",
        "   WHERE USERNAME = USER ", "     AND FORM = :FORM; ", " IF SQL%NOTFOUND THEN ",
        "   INSERT INTO ORVEX.PREFERENCIA_USUARIO ( ", "     ID_PREFERENCIA_USUARIO, ",
        "     USERNAME, ", "     FORM, ", "     PREFERENCIA) ", "   VALUES ( ",
        "     ORVEX.SQ_PREFERENCIA_USUARIO.NEXTVAL, ", "     USER, ", "     :FORM, ",
        "     :PREFERENCIA ", "   ); ", " END IF; ", "END; "})
    q.SQL().Add(line);
  q.ParamByName("FORM").SetAsString(chave);
  q.ParamByName("PREFERENCIA").SetAsBlob(bytes);
  q.ExecSQL();
}

void CarregaPreferenciasUsuario(const std::string& chave, TWinControl* container) {
  std::string bytes;
  {
    db::Query q("Data_Base");
    for (const char* line : {"SELECT P.PREFERENCIA ", "  FROM ORVEX.PREFERENCIA_USUARIO P ",
                             " WHERE P.USERNAME = USER ", "   AND P.FORM = :FORM "})
      q.SQL().Add(line);
    q.ParamByName("FORM").SetAsString(chave);
    q.Open();
    if (!q.IsEmpty()) bytes = q.Fields(0).AsString();
  }
  // Read in memory: no file in the shared temporary folder that another
  // program could read or swap between the write and the read.
  IniTexto ini(Cp1252ToUtf8(bytes));
  if (!container) return;
  ForEachCheckBox(container, [&](TCheckBox& box) {
    try {
      // The fallback is the box's present state, so a user with no saved row, or a box missing
      // from the text, keeps what the form shows.
      std::string value = ini.ReadString(box.Name(), "Checked", box.Checked() ? "True" : "False");
      box.SetChecked(StrToBoolean(value));
    } catch (...) {
      // One box that cannot be restored leaves the others to follow.
    }
  });
}

}  // namespace orvex
