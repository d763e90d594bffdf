/*
 * Runs the save-file dialog through a replaceable service. ExecuteSaveDialog uses the service held
 * in Slot(), or a Qt one when the slot is null, and then completes the name with the default
 * extension. The slot is a plain static pointer that owns nothing, so an installed service must
 * outlive its time there.
 */
#include "forms/relatorio_salvar.h"

#include <filesystem>

#include <QFileDialog>
#include <QStringList>

#include "platform/base/exception.h"

namespace orvex {
namespace {

// "A (*.a)|*.A|B (*.b)|*.B" -> "A (*.A);;B (*.B)"
QString QtFilter(const std::string& filter) {
  // Descriptions and patterns alternate, so the loop steps by two and a last description without a
  // pattern is dropped. Several patterns such as "*.a;*.b" become "*.a *.b", the separator Qt
  // expects.
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    int paren = name.indexOf('(');
    if (paren > 0) name = name.left(paren).trimmed();
    out << name + " (" + parts[i + 1].split(';').join(' ') + ")";
  }
  return out.join(";;");
}

class QtSaveDialogs : public SaveDialogService {
public:
  std::optional<std::string> Choose(const SaveDialogRequest& request) override {
    QString name = QFileDialog::getSaveFileName(nullptr, QString::fromStdString(request.title), {},
                                                QtFilter(request.filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  }
};

SaveDialogService*& Slot() {
  static SaveDialogService* service = nullptr;
  return service;
}

}  // namespace

std::optional<std::string> ExecuteSaveDialog(const SaveDialogRequest& request) {
  static QtSaveDialogs qt;
  SaveDialogService& service = Slot() ? *Slot() : qt;
  std::optional<std::string> name = service.Choose(request);
  // defaultExt carries no dot. With "xlsx", "dados" becomes "dados.xlsx", while "dados.v2" already
  // has an extension and stays. A cancelled dialog passes through as nothing.
  if (name && !request.defaultExt.empty() && !std::filesystem::path(*name).has_extension())
    *name += "." + request.defaultExt;
  return name;
}

void SetSaveDialogService(SaveDialogService* service) { Slot() = service; }

std::optional<std::string> ScriptedSaveDialogs::Choose(const SaveDialogRequest& request) {
  // Recorded before the check, so Shown() also lists a request that had no answer waiting.
  shown_.push_back(request);
  if (answers_.empty()) throw Exception("Diálogo de arquivo inesperado: " + request.title);
  auto answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// The former service is saved before the slot changes. Scopes can nest, provided they end in
// reverse order.
ScopedSaveDialogService::ScopedSaveDialogService(SaveDialogService& service) : previous_(Slot()) {
  Slot() = &service;
}
ScopedSaveDialogService::~ScopedSaveDialogService() { Slot() = previous_; }

}  // namespace orvex
