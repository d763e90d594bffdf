#include "platform/base/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/per_thread.h"

namespace orvex {

FormatSettings& GetFormatSettings() {
  static FormatSettings settings;
  return settings;
}

namespace {
std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The significant digits of a finite v >= 0 as its 15-significant-digit
// decimal form has them (trailing zeros may be left out), and the power of
// ten of the first. A decimal of at most 15 significant digits that rounds
// to a normal v is that form: it lies within half a unit in the last place
// of v, less than half a step of the 15-digit grid, so no other 15-digit
// decimal is as near. Figures with few decimals (weights, money, counts)
// are found as an integer over a power of ten, checked by the division that
// rounds correctly; then the shortest round-trip form when it has at most 15
// digits; else (16 or 17 digits, subnormals) the 15-digit form itself.
void Quinze(double v, char* buf, const char*& digits, size_t& n, int& exp10) {
  static constexpr double kPot10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  constexpr double kLimite = 1e15;  // below it an integer has at most 15 digits
  if (v >= 1e-8 && v < kLimite) {
    for (int k = 0; k <= 8; ++k) {
      const double t = v * kPot10[k];
      if (t >= kLimite) break;
      const auto m = static_cast<uint64_t>(t);  // exact: t is below 2^53
      if (static_cast<double>(m) != t) continue;
      if (static_cast<double>(m) / kPot10[k] != v) continue;
      // v is the double nearest m * 10^-k.
      char* fim = buf + 32;
      char* p = fim;
      for (uint64_t i = m; i; i /= 10) *--p = static_cast<char>('0' + i % 10);
      digits = p;
      n = static_cast<size_t>(fim - p);
      exp10 = static_cast<int>(n) - 1 - k;
      return;
    }
  }
  auto r = std::to_chars(buf, buf + 63, v, std::chars_format::scientific);
  const char* e = std::find(buf, r.ptr, 'e');
  n = static_cast<size_t>(e - buf) - (e - buf > 1 ? 1 : 0);
  if (n > 15 || (v != 0 && v < std::numeric_limits<double>::min())) {
    r = std::to_chars(buf, buf + 63, v, std::chars_format::scientific, 14);
    e = std::find(buf, r.ptr, 'e');
    n = 15;
  }
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, r.ptr, exp10);
  // d.ddd: the digits after the point close up on the first.
  if (n > 1) std::memmove(buf + 1, buf + 2, n - 1);
  digits = buf;
}

// Digits of |value| rounded half away from zero to a number of decimals,
// taken from its 15-significant-digit form: the integer digits without
// leading zeros (empty for a value under 1) and exactly `decimals` fraction
// digits. Worked in a buffer on the stack when it fits (every figure a form
// prints), so that a mask costs no allocation.
class Digitos {
public:
  Digitos(double value, int decimals) {
    const double v = std::fabs(value);
    const size_t dec = static_cast<size_t>(decimals > 0 ? decimals : 0);
    if (!std::isfinite(v)) {
      // Shown as the C library spells them, with zero decimals.
      Reserva(3 + dec);
      std::memcpy(d_, std::isnan(v) ? "nan" : "inf", 3);
      std::memset(d_ + 3, '0', dec);
      int_ = 0;
      intLen_ = 3;
      fracLen_ = dec;
      return;
    }
    // The 15-digit form as a digit string read as d.ddd... * 10^exp10.
    char buf[64];
    size_t mantissa = 0;
    int exp10 = 0;
    const char* digits = buf;
    Quinze(v, buf, digits, mantissa, exp10);
    int pointPos = exp10 + 1;  // digits before the point
    const size_t zeros = pointPos <= 0 ? static_cast<size_t>(-pointPos) : 0;
    if (pointPos < 0) pointPos = 0;
    const size_t keep = static_cast<size_t>(pointPos) + dec;
    // One spare position in front for a carry into a new digit.
    Reserva(std::max(zeros + mantissa, keep + 1) + 1);
    // Leading zeros, the digits, zeros up to the rounding digit: a handful
    // of characters, written in one pass.
    char* d = d_ + 1;
    const size_t fim = std::max(zeros + mantissa, keep + 1);
    for (size_t i = 0; i < fim; ++i) {
      d[i] = i < zeros || i >= zeros + mantissa ? '0' : digits[i - zeros];
    }
    size_t point = static_cast<size_t>(pointPos);
    if (d[keep] >= '5') {
      size_t k = keep;
      while (k > 0 && d[k - 1] == '9') d[--k] = '0';
      if (k > 0) {
        ++d[k - 1];
      } else {
        *--d = '1';
        ++point;
      }
    }
    size_t nz = 0;
    while (nz < point && d[nz] == '0') ++nz;
    int_ = static_cast<size_t>(d - d_) + nz;
    intLen_ = point - nz;
    fracLen_ = dec;
  }
  Digitos(const Digitos&) = delete;
  Digitos& operator=(const Digitos&) = delete;

  const char* Inteiros() const { return d_ + int_; }
  size_t QtdInteiros() const { return intLen_; }
  const char* Decimais() const { return d_ + int_ + intLen_; }
  size_t QtdDecimais() const { return fracLen_; }
  // Nothing but zeros at this rounding: shown without sign.
  bool Zero() const {
    if (intLen_ != 0) return false;
    const char* f = Decimais();
    for (size_t i = 0; i < fracLen_; ++i)
      if (f[i] != '0') return false;
    return true;
  }

private:
  void Reserva(size_t n) {
    if (n > sizeof local_) {
      heap_.resize(n);
      d_ = heap_.data();
    }
  }
  char local_[128];
  std::string heap_;
  char* d_ = local_;
  size_t int_ = 0, intLen_ = 0, fracLen_ = 0;
};

// The placeholders of one section of a mask.
// One section of a mask read once into the steps that write it: literal
// text, the integer digits, the decimal point, one fraction digit.
struct Secao {
  enum class Passo : char { Literal, Inteiros, Ponto, Decimal };
  struct Etapa {
    Passo passo;
    uint32_t inicio = 0, tamanho = 0;  // a literal's text in `literais`
  };
  int intPH = 0, firstZero = -1, decPH = 0, lastDecZero = -1;
  bool thousands = false, anyPH = false;
  std::vector<Etapa> etapas;
  std::string literais;
  size_t escritos = 0;  // characters the steps write besides the integer digits

  Secao() = default;
  explicit Secao(std::string_view sec) {
    bool seenPoint = false;
    char quote = 0;
    for (char c : sec) {
      if (quote) { if (c == quote) quote = 0; continue; }
      if (c == '"' || c == '\'') { quote = c; continue; }
      if (c == '.' && !seenPoint) { seenPoint = true; continue; }
      if (c == ',' && !seenPoint) { thousands = true; continue; }
      if (c == '0' || c == '#') {
        anyPH = true;
        if (!seenPoint) {
          if (c == '0' && firstZero < 0) firstZero = intPH;
          ++intPH;
        } else {
          if (c == '0') lastDecZero = decPH;
          ++decPH;
        }
      }
    }
    quote = 0;
    if (!anyPH) {
      // A mask without placeholders is all literal.
      for (char c : sec) {
        if (quote) { if (c == quote) quote = 0; else Literal(c); continue; }
        if (c == '"' || c == '\'') { quote = c; continue; }
        Literal(c);
      }
      return;
    }
    bool intDone = false;
    seenPoint = false;
    for (char c : sec) {
      if (quote) { if (c == quote) quote = 0; else Literal(c); continue; }
      if (c == '"' || c == '\'') { quote = c; continue; }
      if (c == '.' && !seenPoint) {
        seenPoint = true;
        if (!intDone) { Acrescenta(Passo::Inteiros); intDone = true; }
        Acrescenta(Passo::Ponto);
        continue;
      }
      if (c == ',' && !seenPoint) continue;
      if (c == '0' || c == '#') {
        if (!seenPoint) {
          if (!intDone) { Acrescenta(Passo::Inteiros); intDone = true; }
        } else {
          Acrescenta(Passo::Decimal);
        }
        continue;
      }
      Literal(c);
    }
    if (!intDone) Acrescenta(Passo::Inteiros);
  }

private:
  void Acrescenta(Passo p) {
    etapas.push_back({p});
    if (p != Passo::Inteiros) ++escritos;
  }
  void Literal(char c) {
    if (etapas.empty() || etapas.back().passo != Passo::Literal) {
      etapas.push_back({Passo::Literal, static_cast<uint32_t>(literais.size()), 0});
    }
    literais += c;
    ++etapas.back().tamanho;
    ++escritos;
  }
};

// The integer digits of a section: zero-padded to the mask's minimum, then
// grouped in thousands when the mask asks for it.
size_t QtdInteiros(const Secao& s, const Digitos& dg) {
  const size_t minInt = s.firstZero < 0 ? 0 : static_cast<size_t>(s.intPH - s.firstZero);
  return std::max(minInt, dg.QtdInteiros());
}

char* EscreveInteiros(char* p, const Secao& s, const Digitos& dg, char milhar) {
  const size_t len = dg.QtdInteiros();
  const size_t total = QtdInteiros(s, dg);
  const size_t pad = total - len;
  const char* digits = dg.Inteiros();
  const bool agrupa = s.thousands && total > 3;
  size_t grupo = total % 3 ? total % 3 : 3;  // digits before the next separator
  for (size_t i = 0; i < total; ++i) {
    *p++ = i < pad ? '0' : digits[i - pad];
    if (agrupa && --grupo == 0 && i + 1 < total) {
      *p++ = milhar;
      grupo = 3;
    }
  }
  return p;
}

std::string FormatSection(const Secao& s, const Digitos& dg, bool withSign) {
  const FormatSettings& fs = GetFormatSettings();
  // Fraction digits down to the last '0' placeholder.
  size_t fracLen = dg.QtdDecimais();
  const size_t minDec = static_cast<size_t>(s.lastDecZero + 1);
  const char* frac = dg.Decimais();
  while (fracLen > minDec && frac[fracLen - 1] == '0') --fracLen;
  // Written on the stack and copied out once.
  const size_t inteiros = QtdInteiros(s, dg);
  const size_t limite = 1 + s.escritos + inteiros + inteiros / 3;
  char local[256];
  std::string heap;
  char* buf = local;
  if (limite > sizeof local) {
    heap.resize(limite);
    buf = heap.data();
  }
  char* p = buf;
  if (withSign) *p++ = '-';
  size_t fracIdx = 0;
  for (const Secao::Etapa& e : s.etapas) {
    switch (e.passo) {
      case Secao::Passo::Literal:
        for (uint32_t i = 0; i < e.tamanho; ++i) *p++ = s.literais[e.inicio + i];
        break;
      case Secao::Passo::Inteiros:
        p = EscreveInteiros(p, s, dg, fs.ThousandSeparator);
        break;
      case Secao::Passo::Ponto:
        if (fracLen) *p++ = fs.DecimalSeparator;
        break;
      case Secao::Passo::Decimal:
        if (fracIdx < fracLen) *p++ = frac[fracIdx++];
        break;
    }
  }
  return std::string(buf, p);
}

// The sections "pos;neg;zero" of a mask; a ';' inside quotes is text. Only
// the first three count.
struct Secoes {
  std::string_view s[3];
  size_t n = 1;
  explicit Secoes(std::string_view mask) {
    char quote = 0;
    size_t inicio = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      const char c = mask[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == ';') {
        if (n <= 3) s[n - 1] = mask.substr(inicio, i - inicio);
        ++n;
        inicio = i + 1;
      }
    }
    if (n <= 3) s[n - 1] = mask.substr(inicio);
  }
};

// A mask read once: its sections and their placeholders. The few masks a
// program uses are kept per thread, the last ones read, so that formatting
// every figure of a page does not read its mask again.
struct MascaraLida {
  std::string mask;
  size_t n = 0;  // sections, 0 for an unused entry
  Secao secoes[3];
  bool vazia[3] = {true, true, true};
};

void Le(MascaraLida& m, const std::string& mask) {
  m.mask = mask;  // the entry stays in place: its sections view this copy
  const Secoes s(m.mask);
  m.n = s.n;
  for (size_t i = 0; i < 3 && i < s.n; ++i) {
    m.secoes[i] = Secao(s.s[i]);
    m.vazia[i] = s.s[i].empty();
  }
}

constexpr size_t kGuardadas = 8;
struct Guardadas {
  MascaraLida mascaras[kGuardadas];
  size_t proxima = 0;
};

// `avulsa` holds the mask read when the thread's masks are gone (a
// destructor formatting at thread exit).
const MascaraLida& LeMascara(const std::string& mask, MascaraLida& avulsa) {
  Guardadas* g = PerThread<Guardadas>::Get();
  if (!g) {
    Le(avulsa, mask);
    return avulsa;
  }
  for (const MascaraLida& m : g->mascaras) {
    if (m.n && m.mask == mask) return m;
  }
  MascaraLida& m = g->mascaras[g->proxima];
  g->proxima = (g->proxima + 1) % kGuardadas;
  Le(m, mask);
  return m;
}
}  // namespace

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToInt(const std::string& text, int64_t& out) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') i = 1;
  if (i >= t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  out = v;
  return true;
}

int64_t StrToInt(const std::string& text) {
  int64_t v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + text + "' não é um valor inteiro válido");
  return v;
}

int64_t StrToIntDef(const std::string& text, int64_t fallback) {
  int64_t v;
  return TryStrToInt(text, v) ? v : fallback;
}

bool TryStrToFloat(const std::string& text, double& out) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  const char dec = GetFormatSettings().DecimalSeparator;
  std::string c;
  bool digits = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char ch = t[i];
    if (ch == dec) c += '.';
    else if (std::isdigit(static_cast<unsigned char>(ch))) { c += ch; digits = true; }
    else if ((ch == '+' || ch == '-') && (i == 0 || t[i - 1] == 'e' || t[i - 1] == 'E')) c += ch;
    else if ((ch == 'e' || ch == 'E') && digits) c += 'e';
    else return false;
  }
  if (!digits) return false;
  char* end = nullptr;
  double v = std::strtod(c.c_str(), &end);
  if (!end || *end) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& text) {
  double v;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + text + "' não é um valor numérico válido");
  return v;
}

double StrToFloatDef(const std::string& text, double fallback) {
  double v;
  return TryStrToFloat(text, v) ? v : fallback;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '.') out += GetFormatSettings().DecimalSeparator;
    else if (ch == 'e') {
      out += 'E';
      ++i;
      if (s[i] == '-') out += '-';
      ++i;
      while (i < s.size() - 1 && s[i] == '0') ++i;
      out += s.substr(i);
      break;
    } else out += ch;
  }
  return out;
}

std::string FormatFloat(const std::string& mask, double value) {
  MascaraLida avulsa;
  const MascaraLida& m = LeMascara(mask, avulsa);
  const Secao& primeira = m.secoes[0];
  // The value as the first section rounds it: a value that rounds to zero is
  // shown without sign (and in the zero section when there is one).
  const Digitos digitos(value, primeira.decPH);
  if (m.n >= 3 && !m.vazia[2] && digitos.Zero()) {
    return FormatSection(m.secoes[2], Digitos(0, m.secoes[2].decPH), false);
  }
  if (value < 0) {
    if (m.n >= 2 && !m.vazia[1]) {
      return FormatSection(m.secoes[1], Digitos(value, m.secoes[1].decPH), false);
    }
    return FormatSection(primeira, digitos, !digitos.Zero());
  }
  return FormatSection(primeira, digitos, false);
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  static const char* kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                       "jul", "ago", "set", "out", "nov", "dez"};
  static const char* kLongMonths[] = {"janeiro", "fevereiro", "março",    "abril",
                                      "maio",    "junho",     "julho",    "agosto",
                                      "setembro", "outubro",  "novembro", "dezembro"};
  static const char* kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  static const char* kLongDays[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                    "quinta-feira", "sexta-feira", "sábado"};
  const FormatSettings& fs = GetFormatSettings();
  int y, m, d, h, n, s, z;
  DecodeDateTime(value, y, m, d, h, n, s, z);
  std::string out;
  out.reserve(format.size() + 8);
  // Zero-padded fields written digit by digit; printf only for values
  // outside their width (it pads nothing there).
  auto zeros = [&out](int v, int largura, const char* formato) {
    static constexpr int kLimite[] = {1, 10, 100, 1000, 10000};
    if (v < 0 || v >= kLimite[largura]) {
      char b[16];
      std::snprintf(b, sizeof b, formato, v);
      out += b;
      return;
    }
    char b[4];
    for (int k = largura - 1; k >= 0; --k, v /= 10) b[k] = static_cast<char>('0' + v % 10);
    out.append(b, static_cast<size_t>(largura));
  };
  auto two = [&zeros](int v) { zeros(v, 2, "%02d"); };
  const size_t len = format.size();
  bool lastWasHour = false;
  for (size_t i = 0; i < len;) {
    char c = format[i];
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t run = 1;
    while (i + run < len && std::tolower(static_cast<unsigned char>(format[i + run])) == lc) ++run;
    if (c == '"' || c == '\'') {
      size_t j = format.find(c, i + 1);
      if (j == std::string::npos) j = len;
      out.append(format, i + 1, j - i - 1);
      i = j + 1;
      continue;
    }
    switch (lc) {
      case 'd':
        if (run == 1) out += std::to_string(d);
        else if (run == 2) two(d);
        else if (run == 3) out += kShortDays[DayOfWeek(value) - 1];
        else if (run == 4) out += kLongDays[DayOfWeek(value) - 1];
        else if (run == 5) out += FormatDateTime(fs.ShortDateFormat, value);
        else out += FormatDateTime(fs.ShortDateFormat, value);
        lastWasHour = false;
        break;
      case 'm':
        if (lastWasHour && run <= 2) {
          if (run == 1) out += std::to_string(n);
          else two(n);
        } else if (run == 1) out += std::to_string(m);
        else if (run == 2) two(m);
        else if (run == 3) out += kShortMonths[m - 1];
        else out += kLongMonths[m - 1];
        lastWasHour = false;
        break;
      case 'y':
        if (run <= 2) two(y % 100);
        else zeros(y, 4, "%04d");
        lastWasHour = false;
        break;
      case 'h':
        if (run == 1) out += std::to_string(h);
        else two(h);
        lastWasHour = true;
        break;
      case 'n':
        if (run == 1) out += std::to_string(n);
        else two(n);
        lastWasHour = false;
        break;
      case 's':
        if (run == 1) out += std::to_string(s);
        else two(s);
        lastWasHour = false;
        break;
      case 'z':
        if (run >= 3) zeros(z, 3, "%03d");
        else out += std::to_string(z);
        break;
      case '/':
        out.append(run, fs.DateSeparator);
        break;
      case ':':
        out.append(run, fs.TimeSeparator);
        break;
      default:
        out.append(format, i, run);
        break;
    }
    i += run;
  }
  return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(GetFormatSettings().ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(GetFormatSettings().LongTimeFormat, value); }
std::string DateTimeToStr(TDateTime value) {
  std::string out = DateToStr(value);
  if (TimeOf(value) != 0) {
    out += ' ';
    out += TimeToStr(value);
  }
  return out;
}

namespace {
bool ReadNumber(const std::string& t, size_t& i, int& out, int maxDigits) {
  size_t start = i;
  int v = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) &&
         static_cast<int>(i - start) < maxDigits)
    v = v * 10 + (t[i++] - '0');
  if (i == start) return false;
  out = v;
  return true;
}

bool ParseDatePart(const std::string& t, size_t& i, TDateTime& out) {
  const char sep = GetFormatSettings().DateSeparator;
  int d, m, y;
  size_t yStart;
  if (!ReadNumber(t, i, d, 2) || i >= t.size() || t[i++] != sep) return false;
  if (!ReadNumber(t, i, m, 2)) return false;
  if (i < t.size() && t[i] == sep) {
    ++i;
    yStart = i;
    if (!ReadNumber(t, i, y, 4)) return false;
    if (i - yStart <= 2) y += y < 50 ? 2000 : 1900;
  } else {
    int cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    y = cy;
  }
  return TryEncodeDate(y, m, d, out);
}

bool ParseTimePart(const std::string& t, size_t& i, TDateTime& out) {
  const char sep = GetFormatSettings().TimeSeparator;
  int h, n = 0, s = 0;
  if (!ReadNumber(t, i, h, 2)) return false;
  if (i < t.size() && t[i] == sep) {
    ++i;
    if (!ReadNumber(t, i, n, 2)) return false;
    if (i < t.size() && t[i] == sep) {
      ++i;
      if (!ReadNumber(t, i, s, 2)) return false;
    }
  } else {
    return false;
  }
  if (h > 23 || n > 59 || s > 59) return false;
  out = EncodeTime(h, n, s, 0);
  return true;
}
}  // namespace

bool TryStrToDate(const std::string& text, TDateTime& out) {
  std::string t = TrimBlanks(text);
  size_t i = 0;
  TDateTime v;
  if (!ParseDatePart(t, i, v) || i != t.size()) return false;
  out = v;
  return true;
}

TDateTime StrToDate(const std::string& text) {
  TDateTime v;
  if (!TryStrToDate(text, v)) throw EConvertError("'" + text + "' não é uma data válida");
  return v;
}

bool TryStrToDateTime(const std::string& text, TDateTime& out) {
  std::string t = TrimBlanks(text);
  size_t i = 0;
  TDateTime d, tm = 0;
  if (!ParseDatePart(t, i, d)) return false;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && !ParseTimePart(t, i, tm)) return false;
  if (i != t.size()) return false;
  out = d + tm;
  return true;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' não é uma data e hora válida");
  return v;
}

}  // namespace orvex
