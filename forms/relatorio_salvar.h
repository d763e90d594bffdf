#pragma once
// The save-file dialog of the exports, behind a replaceable service: Qt's
// dialog on screen, a scripted one in tests.
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

struct SaveDialogRequest {
  std::string title;
  std::string filter;      // "Descrição (*.ext)|*.EXT|..." as the forms write it
  std::string defaultExt;  // added to a name typed without an extension
};

class SaveDialogService {
public:
  virtual ~SaveDialogService() = default;
  // The file name as the user typed or picked it; nothing when cancelled.
  virtual std::optional<std::string> Choose(const SaveDialogRequest& request) = 0;
};

// Runs the active service (Qt's dialog when none is installed) and, as the
// dialog does, gives a name without an extension the default extension.
std::optional<std::string> ExecuteSaveDialog(const SaveDialogRequest& request);
void SetSaveDialogService(SaveDialogService* service);  // nullptr: Qt's dialog

class ScriptedSaveDialogs : public SaveDialogService {
public:
  ScriptedSaveDialogs& Answer(std::optional<std::string> fileName) {
    answers_.push_back(std::move(fileName));
    return *this;
  }
  std::optional<std::string> Choose(const SaveDialogRequest& request) override;
  const std::vector<SaveDialogRequest>& Shown() const { return shown_; }
  size_t Pending() const { return answers_.size(); }

private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<SaveDialogRequest> shown_;
};

class ScopedSaveDialogService {
public:
  explicit ScopedSaveDialogService(SaveDialogService& service);
  ~ScopedSaveDialogService();
  ScopedSaveDialogService(const ScopedSaveDialogService&) = delete;
  ScopedSaveDialogService& operator=(const ScopedSaveDialogService&) = delete;

private:
  SaveDialogService* previous_;
};

}  // namespace orvex
