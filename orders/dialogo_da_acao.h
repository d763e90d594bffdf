#pragma once
// A modal dialog of one action: created into its global instance, shown by
// the caller, and freed (the global cleared) when the action ends, also on
// error.
#include "platform/ui/application.h"
#include "platform/ui/component.h"

namespace orvex {

template <class T>
class DialogoDaAcao {
public:
  DialogoDaAcao(T*& global, ui::TComponent* owner) : global_(global), form_(ui::NewForm<T>(owner)) {
    global_ = form_;
  }
  ~DialogoDaAcao() {
    if (global_ == form_) global_ = nullptr;
    ui::Free(form_);
  }
  DialogoDaAcao(const DialogoDaAcao&) = delete;
  DialogoDaAcao& operator=(const DialogoDaAcao&) = delete;
  T* operator->() const { return form_; }
  T& operator*() const { return *form_; }

private:
  T*& global_;
  T* form_;
};

}  // namespace orvex
