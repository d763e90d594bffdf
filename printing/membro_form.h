#pragma once
// A member of the host's form that a print procedure needs: missing, the
// print stops naming it.
#include <string>

#include "platform/base/exception.h"

namespace orvex {

// The shared connection the print procedures read through.
inline constexpr const char* kBanco = "Data_Base";

template <typename T>
T& Exige(T* membro, const char* nome) {
  if (!membro) throw Exception(std::string("O formulário de impressão não tem ") + nome);
  return *membro;
}

}  // namespace orvex
