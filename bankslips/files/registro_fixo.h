#pragma once
// Fixed-width records of remittance and return files, driven by field
// tables: each field has its first position, its width, its kind and where
// its value comes from (writing) or goes to (reading). Lines are handled as
// single-byte text (the files' ANSI code page), so positions are bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"

namespace orvex::bankslips {

class TblCobranca;
class TblTitulo;
enum class TTipoInscricao;

namespace arquivo {

// What a field of a record being written is taken from.
struct Origem {
  const TblCobranca& cobranca;
  const TblTitulo& titulo;  // the slip of a detail, the first slip for a header
  int sequencia;            // sequence number of the record
};

enum class Tipo {
  N,        // right-aligned, zero-filled, last characters kept; '.', '-', '/' and blanks dropped
  NEsq,     // the same left-aligned, zero-filled on the right, first characters kept
  A,        // text left-aligned, blank-filled, first characters kept
  ADir,     // text right-aligned, blank-filled, last characters kept
  K,        // constant as written
  Brancos,  // blanks
  Zeros,    // zeros
  D6,       // date ddmmyy
  D8,       // date ddmmyyyy
  T6,       // time hhmmss
  V,        // amount in whole cents, zero-filled to the width
};

struct Campo {
  int inicio;  // first position, from 1
  int largura;
  Tipo tipo;
  const char* constante = nullptr;  // K
  std::string (*texto)(const Origem&) = nullptr;
  TDateTime (*data)(const Origem&) = nullptr;
  Currency (*valor)(const Origem&) = nullptr;
  // In place of texto: a text that outlives the call (a member of the
  // slip, a literal), taken without a copy.
  std::string_view (*vista)(const Origem&) = nullptr;
  // In place of texto for N: a whole number, as its decimal digits.
  int64_t (*numero)(const Origem&) = nullptr;
};

// Table rows for the two accessors above.
constexpr Campo CampoVista(int inicio, int largura, Tipo tipo, std::string_view (*vista)(const Origem&)) {
  Campo c{inicio, largura, tipo};
  c.vista = vista;
  return c;
}
constexpr Campo CampoNumero(int inicio, int largura, int64_t (*numero)(const Origem&)) {
  Campo c{inicio, largura, Tipo::N};
  c.numero = numero;
  return c;
}

// Builds one record of exactly `tamanho` characters. The table must cover
// positions 1 to `tamanho` in order, without gaps; a wrong table raises
// std::logic_error. A value with no representation (negative amount, too many
// cents) raises Exception naming the field.
std::string Escrever(const Campo* campos, size_t n, int tamanho, const Origem& o);
// The same record appended to `saida` (a file's block of records).
void EscreverEm(std::string& saida, const Campo* campos, size_t n, int tamanho, const Origem& o);

// A table checked once, with its constants, blanks and zeros laid out in
// a model record: each record written copies the model and fills the other
// fields. A wrong table is written (and refused) as by EscreverEm.
class Registro {
public:
  template <size_t N>
  Registro(const Campo (&campos)[N], int tamanho) : Registro(campos, N, tamanho) {}
  Registro(const Campo* campos, size_t n, int tamanho);

  void EscreverEm(std::string& saida, const Origem& o) const;
  std::string Escrever(const Origem& o) const;

private:
  const Campo* campos_;
  size_t n_;
  int tamanho_;
  std::string modelo_;               // empty when the table is wrong
  std::vector<const Campo*> outros_;  // the fields the model leaves to fill
};

template <size_t N>
std::string Escrever(const Campo (&campos)[N], int tamanho, const Origem& o) {
  return Escrever(campos, N, tamanho, o);
}
template <size_t N>
void EscreverEm(std::string& saida, const Campo (&campos)[N], int tamanho, const Origem& o) {
  EscreverEm(saida, campos, N, tamanho, o);
}

// Reading helpers over a record; every failure names the line and the
// positions. `linha` is the 1-based line number in the file.
class Leitor {
public:
  Leitor(std::string_view registro, int linha) : r_(registro), linha_(linha) {}

  // Characters as they stand (converted from the ANSI code page).
  std::string Texto(int inicio, int largura) const;
  std::string TextoAparado(int inicio, int largura) const;
  // The same into `out`, whose memory is reused.
  void TextoEm(std::string& out, int inicio, int largura) const;
  void TextoAparadoEm(std::string& out, int inicio, int largura) const;
  // Digits only (blanks allowed around them); the value divided by 100.
  Currency Valor(int inicio, int largura) const;
  int64_t Inteiro(int inicio, int largura) const;
  // ddmmyy (years above 69 are 19yy) or ddmmyyyy. Anything but a date
  // (zeros and blanks too) is refused, naming `campo` beside the positions.
  TDateTime Data6(int inicio, const char* campo = nullptr) const;
  TDateTime Data8(int inicio, const char* campo = nullptr) const;

  [[noreturn]] void Falha(int inicio, int largura, const std::string& motivo, const char* campo = nullptr) const;
  int Linha() const { return linha_; }
  std::string_view Registro() const { return r_; }

private:
  std::string_view Trecho(int inicio, int largura) const;
  std::string_view r_;
  int linha_;
};

enum class TipoLeitura { Texto, TextoAparado, Valor, Inteiro, Data6, Data8 };

struct Lido {
  std::string texto;
  Currency valor;
  int64_t inteiro = 0;
  TDateTime data = 0;
};

// A field of a record being read, and where its value goes.
struct CampoLeitura {
  int inicio;
  int largura;
  TipoLeitura tipo;
  void (*aplicar)(TblTitulo&, const Lido&);
  // For a text that goes as read into a member of the slip: that member,
  // in place of aplicar (read into it without a copy).
  std::string& (*destino)(TblTitulo&) = nullptr;
  // The member's name in the messages of a field that does not convert.
  const char* nome = nullptr;
};

void Ler(const CampoLeitura* campos, size_t n, const Leitor& leitor, TblTitulo& titulo);

template <size_t N>
void Ler(const CampoLeitura (&campos)[N], const Leitor& leitor, TblTitulo& titulo) {
  Ler(campos, N, leitor, titulo);
}

// A record's fields read once and given to many slips, as a file's header
// to each of its details.
class LidosUmaVez {
public:
  template <size_t N>
  LidosUmaVez(const CampoLeitura (&campos)[N], const Leitor& leitor) : LidosUmaVez(campos, N, leitor) {}
  LidosUmaVez(const CampoLeitura* campos, size_t n, const Leitor& leitor);
  void Aplicar(TblTitulo& titulo) const;

private:
  const CampoLeitura* campos_;
  std::vector<Lido> valores_;
};

// A record of the 400-position returns as the readers take it: a line that
// lost its trailing blanks reads as if it still had them (copied into
// `espaco` only then).
std::string_view Completa(std::string_view linha, size_t tamanho, std::string& espaco);

// "Linha N: " prefix of the readers' messages.
std::string NaLinha(int linha, const std::string& msg);

// The two-digit kind of registration of the CNAB records: 01 person, 02
// company, 03 other.
std::string InscricaoDoisDigitos(TTipoInscricao t);

}  // namespace arquivo
}  // namespace orvex::bankslips
