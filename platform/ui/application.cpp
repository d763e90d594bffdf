#include "platform/ui/application.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"

namespace orvex::ui {

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Without a display the widgets are still made and drawn, off screen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "orvex";
  static char* argv[] = {name, nullptr};
  // Kept for the life of the process: widgets may outlive any owner of ours.
  new QApplication(argc, argv);
}

bool OnScreen() {
  EnsureQtApplication();
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
         !platform.isEmpty();
}

TApplication& Application() {
  static TApplication* app = [] {
    EnsureQtApplication();
    return new TApplication();
  }();
  return *app;
}

TApplication::TApplication() : TComponent(nullptr) { SetName("Application"); }

TApplication::~TApplication() { FreeForms(); }

void TApplication::HandleException(TObject* sender) {
  HandleException(sender, std::current_exception());
}

void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    // Silent by definition: its message was shown before it was raised.
  } catch (const std::exception& e) {
    try {
      if (OnException)
        OnException(sender, e);
      else
        ShowException(e);
    } catch (const EAbort&) {
    } catch (const std::exception& inner) {
      // The handler itself failed: the user still gets the original message.
      try {
        ShowException(e);
      } catch (...) {
        std::fprintf(stderr, "orvex: %s (handler: %s)\n", e.what(), inner.what());
      }
    }
  } catch (...) {
    try {
      ShowException(Exception("Erro desconhecido"));
    } catch (...) {
      std::fprintf(stderr, "orvex: unknown error\n");
    }
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string msg = MessageOf(e);
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += ".";
  MessageBox(msg, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::Dispatch(TObject* sender, const std::function<void()>& handler) {
  ++depth_;
  try {
    handler();
  } catch (...) {
    HandleException(sender);
  }
  --depth_;
  // As the message loop of ShowModal does between messages.
  for (TForm* f : forms_) {
    if (f->modal_ && f->loopDepth_ == depth_ && f->modalResult_ != 0 && !f->modalEnded_) {
      f->CheckModal();
      break;
    }
  }
  if (depth_ == 0) FlushReleased();
}

void TApplication::Release(TForm* form) {
  if (!form) return;
  if (std::find(released_.begin(), released_.end(), form) == released_.end())
    released_.push_back(form);
  if (depth_ == 0 && !form->modal_) {
    // Nothing of the form runs now; a Qt loop frees it at its next turn.
    QTimer::singleShot(0, [] { Application().FlushReleased(); });
  }
}

void TApplication::FlushReleased() {
  while (!released_.empty()) {
    TForm* f = released_.back();
    released_.pop_back();
    if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
    if (f->modal_) continue;  // still in its loop; freed after it
    Free(f);
  }
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (depth_ == 0) FlushReleased();
}

void TApplication::FormGone(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  released_.erase(std::remove(released_.begin(), released_.end(), form), released_.end());
  if (activeForm_ == form) activeForm_ = nullptr;
  for (TForm* f : forms_)
    if (f->previousActive_ == form) f->previousActive_ = nullptr;
}

void TApplication::FreeForms() {
  released_.clear();
  DestroyComponents();
  // Forms owned by other components go with their owners; what is left here
  // was made without an owner.
  while (!forms_.empty()) {
    TForm* f = forms_.back();
    if (f->Owner()) {
      forms_.pop_back();
      continue;
    }
    Free(f);
  }
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  bool hadOverride = cursor_ != TCursor::crDefault;
  cursor_ = cursor;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (hadOverride) QApplication::restoreOverrideCursor();
  switch (cursor) {
    case TCursor::crDefault: break;
    case TCursor::crHourGlass:
    case TCursor::crSQLWait: QApplication::setOverrideCursor(Qt::WaitCursor); break;
    case TCursor::crArrow: QApplication::setOverrideCursor(Qt::ArrowCursor); break;
    case TCursor::crHandPoint: QApplication::setOverrideCursor(Qt::PointingHandCursor); break;
  }
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

namespace {
int g_beeps = 0;
}

void Beep() {
  ++g_beeps;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

int BeepCount() { return g_beeps; }

}  // namespace orvex::ui
