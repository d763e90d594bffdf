/*
 * Looks up a company's state tax registration by CNPJ and state, and leaves the answer in
 * XMLCadastro with a small result code for the caller. ConsultaCNPJ is the core: it resets the
 * state, has ExecutaConsultaCadastro obtain the answer from the day cache, the HTTP server or the
 * NF-e kit, and turns the registry status into the code. The answer is read by plain text search
 * for tags, not with an XML parser. ConsultaNovoCNPJ wraps the same lookup in a modal window,
 * where the button handlers add the postal-code address and let the user choose between the two.
 * Both paths share XMLCadastro and _Resultado, so a new lookup on an instance replaces the answer
 * of the one before.
 */
#include "approvals/sefaz/u_sefaz.h"

#include <map>
#include <memory>
#include <utility>

#include "approvals/cep/u_cep.h"
#include "core/rotinas.h"
#include "platform/base/platform_os.h"
#include "platform/base/text.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/nfe/spd_nfe.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_SEFAZ* F_SEFAZ = nullptr;

// Filled by position from a braced list in ExecutaConsultaCadastro. The fields are all strings, so
// a changed order here would still compile and put values in the wrong places.
struct ParametrosNFe {
  std::string cgc, uf, host, porta, grupo, usuario, senha, mensageiro, certificado, senhaCertificado;
};

namespace {

constexpr const char* kDatabase = "Data_Base";
// The registry's answers longer than this do not fit the cache.
constexpr size_t kMaxCache = 4000;
// Far above any registry answer (a few hundred bytes per registration).
constexpr size_t kMaxResposta = 1u << 20;
// Limit on registrations in one answer, checked by EscolheCadastro: 1000 are accepted, the 1001st
// refuses the whole answer.
constexpr size_t kMaxBlocos = 1000;

// Inserts "-" before the sixth character (at the end of a shorter text).
std::string FormataCEP(const std::string& cep) {
  // Expects the digits without a hyphen: "01310100" gives "01310" + "-" + "100", while "0131"
  // gives "0131-". An empty code stays empty, so the callers' emptiness tests still work after
  // formatting.
  if (cep.empty()) return cep;
  size_t n = Length(cep);
  return n >= 5 ? Copy(cep, 1, 5) + "-" + Copy(cep, 6, static_cast<int64_t>(n)) : cep + "-";
}

// Removes every occurrence, letter case ignored.
std::string RemoveTexto(const std::string& text, const std::string& what) {
  return StringReplace(text, what, "", true, true);
}

// Turns an IBGE city code into the city's name, with the state as a second condition. No matching
// row gives an empty name rather than an error.
std::string Cidade(const std::string& cMun, const std::string& uf) {
  db::Query q(kDatabase);
  q.SQL().Add("SELECT DESCRICAO FROM ORVEX_FIN.CIDADE");
  q.SQL().Add(" WHERE CODIGO_MUNICIPIO_IBGE = :CMUN");
  q.SQL().Add("   AND UF = :UF");
  q.ParamByName("CMUN").SetAsString(cMun);
  q.ParamByName("UF").SetAsString(uf);
  q.Open();
  return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

}  // namespace

// Copies plain bytes through and replaces one reference at a time. Decoded text is not scanned
// again, so "&amp;lt;" becomes "&lt;" and not "<".
std::string DecodificaEntidades(const std::string& texto) {
  std::string out;
  size_t i = 0;
  while (i < texto.size()) {
    if (texto[i] != '&') {
      out += texto[i++];
      continue;
    }
    size_t fim = texto.find(';', i);
    // An "&" with no ";" after it raises. ExecutaConsultaCadastro catches this while parsing and
    // turns it into an answer without status.
    if (fim == std::string::npos) throw Exception("Entidade inválida em \"" + texto + "\"");
    const std::string nome = texto.substr(i + 1, fim - i - 1);
    if (nome == "amp") out += '&';
    else if (nome == "lt") out += '<';
    else if (nome == "gt") out += '>';
    else if (nome == "quot") out += '"';
    else if (nome.size() > 1 && nome[0] == '#' && nome.size() <= 8 &&
             nome.find_first_not_of("0123456789", 1) == std::string::npos) {
      // The size test above lets at most seven digits through, so stoul cannot overflow. For
      // example "#201" gives 201, written out as the UTF-8 bytes of "É".
      unsigned long cp = std::stoul(nome.substr(1));
      // Zero, values past the end of Unicode and the surrogate range are not characters and have
      // no valid UTF-8 form.
      if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        throw Exception("Entidade inválida em \"" + texto + "\"");
      out += Utf8Encode(static_cast<char32_t>(cp));
    } else {
      throw Exception("Entidade inválida em \"" + texto + "\"");
    }
    i = fim + 1;
  }
  return out;
}

TF_SEFAZ::TF_SEFAZ(TComponent* owner) : TForm(owner) {
  SetName("F_SEFAZ");
  SetCaption("Consulta Cadastro");
  SetClientSize(460, 230);
  BorderStyle = TFormBorderStyle::bsDialog;
  LProgresso = Make<TLabel>(this, this, "LProgresso");
  LProgresso->SetBounds(12, 72, 430, 16);
  LProgresso->SetCaption("");
  // The panel starts at 96 and is 134 high, which fills the client height of 230 exactly. FormShow
  // can therefore hide the answer area by taking the panel's height off the window.
  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetBounds(0, 96, 460, 134);
  Panel1->SetVisible(false);
  L_nome = Make<TLabel>(this, Panel1, "L_nome");
  L_nome->SetBounds(12, 8, 430, 16);
  R_endereco1 = Make<TRadioButton>(this, Panel1, "R_endereco1");
  R_endereco1->SetBounds(12, 32, 430, 20);
  R_endereco1->SetChecked(true);
  L_cep = Make<TLabel>(this, Panel1, "L_cep");
  L_cep->SetBounds(12, 56, 200, 16);

  LTipoDocumento = Make<TLabel>(this, this, "LTipoDocumento");
  LTipoDocumento->SetBounds(12, 8, 200, 14);
  edDocumento = Make<TEdit>(this, this, "edDocumento");
  edDocumento->SetBounds(12, 24, 200, 21);
  edDocumento->SetReadOnly(true);
  cmbUF = Make<TComboBox>(this, this, "cmbUF");
  cmbUF->SetBounds(220, 24, 60, 21);
  cmbUF->SetStyle(TComboBoxStyle::csDropDownList);
  cmbUF->SetItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                   "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
  // A state can only be picked from the list.
  cmbUF->OnKeyPress = [](TObject*, TChar& key) { key = 0; };
  auto* rotuloUF = Make<TLabel>(this, this, "LUF");
  rotuloUF->SetCaption("UF");
  rotuloUF->SetBounds(220, 8, 60, 14);
  rotuloUF->FocusControl = cmbUF;
  cxButton1 = Make<TButton>(this, this, "cxButton1");
  cxButton1->SetCaption("&Prosseguir");
  cxButton1->SetBounds(290, 22, 100, 25);
  R_endereco2 = Make<TRadioButton>(this, Panel1, "R_endereco2");
  R_endereco2->SetBounds(12, 80, 430, 20);
  b_confirmar = Make<TButton>(this, Panel1, "b_confirmar");
  b_confirmar->SetCaption("C&onfirmar");
  b_confirmar->SetBounds(340, 104, 100, 25);
  // Stays disabled until a lookup gives an address to confirm; cxButton1Click enables it.
  b_confirmar->SetEnabled(false);

  // The postal-code form is made in the create event, not in this constructor, so an instance
  // whose event is not fired keeps _F_CEP null. The handlers test for that.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  cxButton1->OnClick = [this](TObject* s) { cxButton1Click(s); };
  b_confirmar->OnClick = [this](TObject* s) { b_confirmarClick(s); };
}

void TF_SEFAZ::FormCreate(TObject*) {
  // Remembers the full height once. FormShow subtracts from this value and not from the current
  // height, so repeated showings do not shrink the window further.
  v_Height = Height();
  _F_CEP = NewForm<TF_CEP>(&Application());
  // The application frees its forms last made first: the postal-code form
  // may go before this one, and must not be freed twice.
  _F_CEP->OnDestroy = [this](TObject*) { _F_CEP = nullptr; };
}

void TF_SEFAZ::FormDestroy(TObject*) {
  TF_CEP* cep = _F_CEP;
  // The member and the handler are cleared before the form is freed, so its destruction does not
  // call back into this object while it is itself going away.
  _F_CEP = nullptr;
  if (cep) {
    cep->OnDestroy = nullptr;
    Free(cep);
  }
}

// Shows the compact window for a new lookup: the document comes from the fields ConsultaNovoCNPJ
// set, and the answer panel is hidden until a usable result arrives.
void TF_SEFAZ::FormShow(TObject*) {
  LTipoDocumento->SetCaption(NomeDocumento());
  edDocumento->SetText(_Documento);
  Panel1->SetVisible(false);
  SetHeight(v_Height - Panel1->Height());
}

// The fields must be set before ShowModal, because FormShow and cxButton1Click read them while the
// window is open. The result comes back through _Resultado, which starts at -1, so closing a new
// instance's window without a lookup returns -1.
int TF_SEFAZ::ConsultaNovoCNPJ(double codigoEmpresa, const std::string& cnpj) {
  _CodigoEmpresa = codigoEmpresa;
  _Documento = cnpj;
  _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  ShowModal();
  return _Resultado;
}

void TF_SEFAZ::cxButton1Click(TObject*) {
  // Runs the lookup for the chosen state, then refines its result with the postal code. The final
  // value decides whether the answer panel opens or the user is asked about another try.
  _Resultado = ConsultaCNPJ(_Documento, cmbUF->Text(), _CodigoEmpresa);
  if (_Resultado == 0 || _Resultado == 1) {
    Progresso("Validando CEP...");
    // A form made without its create step (order entry's) has no postal form.
    if (!XMLCadastro.CEP.empty() && _F_CEP) {
      switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
        case -1:
          Progresso("CEP não encontrado!");
          R_endereco2->SetCaption("CEP não encontrado!");
          R_endereco2->SetEnabled(false);
          // The registration itself was found, so 3 still opens the panel below, but the second
          // address is disabled and the registration's own remains.
          _Resultado = 3;
          break;
        case 0: {
          Progresso("Escolha o endereço e clique em \"Confirmar\".");
          const TDadosCEP& d = _F_CEP->Dados;
          R_endereco2->SetCaption(d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF);
          // Disabled by an earlier lookup whose postal code was not found.
          R_endereco2->SetEnabled(true);
          _Resultado = 0;
          break;
        }
        case 9:
          Progresso("Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e "
                    "tente consultar novamente.");
          _Resultado = 9;
          break;
        // Other answers from the postal form leave the result of ConsultaCNPJ as it was.
        default:
          break;
      }
    }
  }
  switch (_Resultado) {
    case 0:
    case 1:
    case 3:
      SetHeight(v_Height);
      Panel1->SetVisible(true);
      b_confirmar->SetEnabled(true);
      break;
    case 2:
    case 9:
    case -1:
      // No address can be offered for these results, so the user either tries again, for example
      // with another state, or the window closes as cancelled.
      if (MessageDlg("Deseja efetuar nova consulta?", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        FocusControl(cmbUF);
        // Leaving by exception skips the SetModalResult below, which keeps the window open with
        // the state list focused.
        throw EAbort();
      }
      SetModalResult(mrCancel);
      break;
    default:
      break;
  }
}

void TF_SEFAZ::b_confirmarClick(TObject*) {
  // Takes the postal-code address over the registration's own. With the first option checked,
  // XMLCadastro already holds the right address and nothing is copied.
  if (R_endereco2->Checked() && _F_CEP) {
    const TDadosCEP& d = _F_CEP->Dados;
    XMLCadastro.Endereco = d.Endereco;
    XMLCadastro.Bairro = d.Bairro;
    XMLCadastro.Cidade = d.Municipio;
    XMLCadastro.UF = d.UF;
    // The old house number belongs to the street just replaced, so it must not be joined to the
    // new one.
    XMLCadastro.Numero.clear();
  }
  SetModalResult(mrOk);
}

TF_SEFAZ::~TF_SEFAZ() {
  // Several instances can exist. The global is cleared only when it points to this one, so freeing
  // another does not disconnect order entry's instance.
  if (F_SEFAZ == this) F_SEFAZ = nullptr;
}

// Matches the bare tag only, so an opening tag with attributes is not found. In
// "<cStat>111</cStat>" the opening is 7 long and the closing starts at 10, which leaves the 3
// characters "111". A closing tag ahead of the opening gives an empty text. Since the first match
// wins, callers cut out one registration block before reading its fields.
std::string TF_SEFAZ::GetValueTag(const std::string& sTag, const std::string& sXML) const {
  const std::string abre = "<" + sTag + ">", fecha = "</" + sTag + ">";
  size_t i = sXML.find(abre), f = sXML.find(fecha);
  if (i == std::string::npos || f == std::string::npos || f < i + abre.size()) return {};
  return sXML.substr(i + abre.size(), f - i - abre.size());
}

bool TF_SEFAZ::FindString(const std::string& sSubString, const std::string& sString) const {
  return sString.find(sSubString) != std::string::npos;
}

void TF_SEFAZ::Inicializa(double) {
  // The communication flag survives the reset; ConsultaCNPJ overwrites it at the end of the
  // lookup.
  const bool falha = XMLCadastro.FalhaComunicacao;
  XMLCadastro = TXMLCadastro{};
  XMLCadastro.FalhaComunicacao = falha;
  _Resultado = -1;
}

std::string TF_SEFAZ::NomeDocumento() const {
  switch (_TipoDocumento) {
    case TTipoDocumentoConsulta::tdCNPJ: return "CNPJ";
    case TTipoDocumentoConsulta::tdIE: return "IE";
    case TTipoDocumentoConsulta::tdCPF: return "CPF";
  }
  return {};
}

void TF_SEFAZ::Progresso(const std::string& texto) {
  LProgresso->SetCaption(texto);
  // The lookup blocks this thread, so pending messages are handled here to let the label repaint
  // before the next step starts.
  Application().ProcessMessages();
}

void TF_SEFAZ::PreencheRotulos() {
  L_nome->SetCaption(XMLCadastro.Nome);
  R_endereco1->SetCaption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro +
                          " " + XMLCadastro.Cidade + "-" + XMLCadastro.UF);
  L_cep->SetCaption(XMLCadastro.CEP);
}

// Works on a local answer and copies the registration fields to XMLCadastro only for status 111.
// For 112 EscolheCadastro fills them block by block; for other statuses just the raw text, status
// and reason are kept.
int TF_SEFAZ::ConsultaCNPJ(const std::string& cnpj, const std::string& uf, double codigoEmpresa) {
  TXMLCadastro w;
  Progresso("Incializando variáveis de ambiente");
  // Must come before the request, so that fields of an earlier company do not remain beside a
  // failed answer.
  Inicializa(codigoEmpresa);
  _CodigoEmpresa = codigoEmpresa;
  _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  _Documento = cnpj;
  Progresso("Manager eDoc Consultando Sefaz");
  try {
    ExecutaConsultaCadastro(_Documento, uf, w);
    XMLCadastro.XML = w.XML;
    Progresso("Analisando retorno");
    XMLCadastro.SituacaoRetorno = w.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = w.MotivoRetorno;
    Progresso("Retorno: " + w.SituacaoRetorno + " - " + w.MotivoRetorno);
  } catch (const std::exception&) {
    // A failing parameter or cache query: no usable answer.
    XMLCadastro.SituacaoRetorno.clear();
    Progresso("Conexão com eDoc falhou");
  }

  int resultado;
  if (XMLCadastro.SituacaoRetorno == "111") {
    const std::string xml = XMLCadastro.XML, retorno = XMLCadastro.SituacaoRetorno,
                      motivo = XMLCadastro.MotivoRetorno;
    XMLCadastro = w;
    XMLCadastro.XML = xml;
    XMLCadastro.SituacaoRetorno = retorno;
    XMLCadastro.MotivoRetorno = motivo;
    XMLCadastro.CEP = FormataCEP(XMLCadastro.CEP);
    PreencheRotulos();
    // Registration status "1" means active and gives 0; other values, an empty one included, give
    // 1.
    resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
  } else if (XMLCadastro.SituacaoRetorno == "112") {
    resultado = EscolheCadastro(cnpj, w.XML);
  } else {
    resultado = -1;
  }
  XMLCadastro.FalhaComunicacao = w.FalhaComunicacao;
  // A communication failure leaves the status empty, which gives -1 above. It is turned into 9
  // here so that callers can tell an unreachable service from an unusable answer.
  if (w.FalhaComunicacao) resultado = 9;
  return resultado;
}

// Writes each block over XMLCadastro and stops at the customer's own registration or the first
// active one, whichever comes first. With situations 0, 0, 1 and an unknown customer the third
// block wins with 0; if the second carries the customer's number, the walk ends there with 1.
// Without a match the last block stays, also with 1.
int TF_SEFAZ::EscolheCadastro(const std::string& cnpj, const std::string& resposta) {
  std::string ieCliente;
  {
    db::Query q(kDatabase);
    q.SQL().Add("SELECT INSCRICAO_ESTADUAL FROM ORVEX_FIN.CLIENTE");
    q.SQL().Add(" WHERE ORVEX.SO_NUMERO(CGC) = ORVEX.SO_NUMERO(:CNPJ)");
    q.ParamByName("CNPJ").SetAsString(cnpj);
    q.Open();
    // Reduced to digits so that a number stored with dots or dashes can equal the one in the
    // answer.
    if (!q.IsEmpty()) ieCliente = SomenteNumeros(q.Fields(0).AsString());
  }

  const std::string abre = "<infCad>", fecha = "</infCad>";
  // A registry lists a handful of state registrations per CNPJ; an answer
  // beyond this is not one, and walking it would hold the screen.
  size_t blocos = 0;
  // Counts closing tags before a field is written or a city queried, so a refused answer costs one
  // text scan and leaves the registration fields untouched.
  for (size_t f = resposta.find(fecha); f != std::string::npos; f = resposta.find(fecha, f + fecha.size()))
    if (++blocos > kMaxBlocos) {
      XMLCadastro.MotivoRetorno = "Resposta da SEFAZ recusada: mais de " + std::to_string(kMaxBlocos) +
                                  " cadastros para um CNPJ.";
      return -1;
    }
  // Many blocks share a city: ask the city table once per code.
  std::map<std::pair<std::string, std::string>, std::string> cidades;
  size_t pos = 0;
  bool preencheu = false;
  int resultado = 0;
  while (pos < resposta.size()) {
    size_t f = resposta.find(fecha, pos);
    if (f == std::string::npos) break;
    size_t i = resposta.find(abre, pos);
    // A closing tag without an opening before it yields a piece starting at pos. That piece lacks
    // the opening tag, so the test below skips it and the walk goes on after it.
    const size_t inicio = i != std::string::npos && i < f ? i : pos;
    const std::string bloco = resposta.substr(inicio, f + fecha.size() - inicio);
    pos = f + fecha.size();
    if (FindString(abre, bloco)) {
      XMLCadastro.SituacaoCadastro = GetValueTag("cSit", bloco);
      XMLCadastro.Nome = DecodificaEntidades(GetValueTag("xNome", bloco));
      XMLCadastro.Fantasia = DecodificaEntidades(GetValueTag("xFant", bloco));
      XMLCadastro.CNPJ = GetValueTag("CNPJ", bloco);
      XMLCadastro.IE = GetValueTag("IE", bloco);
      XMLCadastro.RegimeApuracao = GetValueTag("xRegApur", bloco);
      XMLCadastro.CNAE = GetValueTag("CNAE", bloco);
      XMLCadastro.UF = GetValueTag("UF", bloco);
      if (FindString("<ender>", bloco)) {
        XMLCadastro.Endereco = DecodificaEntidades(GetValueTag("xLgr", bloco));
        const std::string cpl = DecodificaEntidades(GetValueTag("xCpl", bloco));
        if (!cpl.empty()) XMLCadastro.Endereco += ", " + cpl;
        XMLCadastro.Numero = GetValueTag("nro", bloco);
        XMLCadastro.Bairro = DecodificaEntidades(GetValueTag("xBairro", bloco));
        XMLCadastro.Cidade = DecodificaEntidades(GetValueTag("xMun", bloco));
        // A missing name or a lone "-" is replaced through the city code. The map also keeps empty
        // results, so an unknown code is not queried again.
        if (XMLCadastro.Cidade.empty() || XMLCadastro.Cidade == "-") {
          const auto chave = std::make_pair(GetValueTag("cMun", bloco), XMLCadastro.UF);
          auto it = cidades.find(chave);
          if (it == cidades.end()) it = cidades.emplace(chave, Cidade(chave.first, chave.second)).first;
          XMLCadastro.Cidade = it->second;
        }
        XMLCadastro.CEP = FormataCEP(GetValueTag("CEP", bloco));
        PreencheRotulos();
      }
      preencheu = true;
      resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
      if (XMLCadastro.IE == ieCliente || resultado == 0) return resultado;
    }
  }
  // Several registrations announced but none in the answer: nothing usable.
  return preencheu ? resultado : -1;
}

// Asks through the NF-e kit inside this process, without the HTTP server. Exceptions are left to
// ExecutaConsultaCadastro, which reports them as a communication failure.
std::string TF_SEFAZ::ConsultaKitNFe(const std::string& cnpj, const std::string& uf, const ParametrosNFe& p) {
  auto kit = std::make_unique<nfe::TspdNFe>();
  kit->ModoDiagnostico = false;
  kit->AtualizarArquivoServidores = false;
  // ConfiguraComponenteNFe: without the file the kit stays as created.
  const std::filesystem::path pasta = PastaConfiguracao.empty() ? ExecutableDirectory() : PastaConfiguracao;
  const std::filesystem::path ini = pasta / "nfeConfig.ini";
  if (std::filesystem::exists(ini)) {
    kit->AtualizarArquivoServidores = false;
    kit->LoadConfig(ini);
    // Set after LoadConfig so that the company's values from the database win over those in the
    // file.
    kit->CNPJ = p.cgc;
    kit->UF = p.uf;
    kit->CaminhoCertificado = p.certificado;
    kit->SenhaCertificado = p.senhaCertificado;
  }
  return kit->ConsultarCadastro(cnpj, "CNPJ", uf);
}

// Reports its outcome through the answer: an empty SituacaoRetorno means no verdict, MotivoRetorno
// says why, and FalhaComunicacao marks a failed request. Failures of its own queries are thrown,
// and ConsultaCNPJ catches them.
void TF_SEFAZ::ExecutaConsultaCadastro(const std::string& cnpj, const std::string& uf, TXMLCadastro& c) {
  c.FalhaComunicacao = false;
  ParametrosNFe p;
  {
    db::Query q(kDatabase);
    q.SQL().Add("SELECT E.CGC, E.UF, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO,");
    q.SQL().Add("       P.EDOC_SENHA, P.MENSAGEIRO, P.CAMINHO_CERTIFICADO, P.SENHA_CERTIFICADO");
    q.SQL().Add("  FROM ORVEX_FIS.EMPRESA E, ORVEX_NFE.PARAMETROS P");
    q.SQL().Add(" WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA");
    // The company is the one the database package returns for the session, not the code passed to
    // ConsultaCNPJ.
    q.SQL().Add("   AND E.CODIGO_EMPRESA = ORVEX.PKG_ORVEX.Get_Empresa");
    q.Open();
    // Missing configuration is not a communication failure: the flag stays false and ConsultaCNPJ
    // gives -1, not 9.
    if (q.IsEmpty()) {
      c.SituacaoCadastro.clear();
      c.SituacaoRetorno.clear();
      c.MotivoRetorno = "Parametros NFE não configurado para a empresa";
      return;
    }
    auto col = [&](const char* name) { return q.FieldByName(name).AsString(); };
    p = {col("CGC"),        col("UF"),         col("EDOC_HOST"),  col("EDOC_PORTA"),
         col("EDOC_GRUPO"), col("EDOC_USUARIO"), col("EDOC_SENHA"), col("MENSAGEIRO"),
         col("CAMINHO_CERTIFICADO"), col("SENHA_CERTIFICADO")};
  }

  const std::string host = Trim(p.host);
  const std::string base = (host.rfind("http", 0) == 0 ? host : "http://" + host) + ":" + p.porta;

  std::string cache;
  {
    db::Query q(kDatabase);
    q.SQL().Add("SELECT XML FROM ORVEX.CACHE_CADASTRO");
    q.SQL().Add(" WHERE CNPJ = :CNPJ");
    q.SQL().Add("   AND UF = :UF");
    q.SQL().Add("   AND DATA >= SYSDATE - 1");
    q.ParamByName("CNPJ").SetAsString(cnpj);
    q.ParamByName("UF").SetAsString(uf);
    q.Open();
    if (!q.IsEmpty()) cache = q.Fields(0).AsString();
    // A stored text without a status is treated as a miss, so a fresh request is made.
    if (GetValueTag("cStat", cache).empty()) cache.clear();
  }

  std::string resposta;
  // The route is chosen in this order: a cached answer, then HTTP for a mensageiro other than "N",
  // and the kit for "N".
  if (!cache.empty()) {
    resposta = cache;
  } else if (p.mensageiro != "N") {
    net::HttpRequest request;
    // "cnpj" is the asking company and "CNPJConsCad" the one being looked up. Values are encoded
    // so that an "&" or a space in the group name cannot split the query string.
    request.url = base + "/ManagerAPIWeb/nfe/conscad?grupo=" + net::PercentEncode(p.grupo) +
                  "&cnpj=" + net::PercentEncode(p.cgc) + "&CNPJConsCad=" + net::PercentEncode(cnpj) +
                  "&UF=" + net::PercentEncode(uf);
    net::HttpOptions options;
    options.caFile = ArquivoCA;
    options.maxResponseBytes = kMaxResposta;
    // Headers, credentials and the read limit belong to route 'M' only.
    if (p.mensageiro == "M") {
      request.headers = {{"encode", "true"}, {"cnpj", p.cgc}, {"grupo", p.grupo}};
      options.basic = net::BasicAuth{p.usuario, p.senha};
      options.readTimeout = std::chrono::seconds(12);
    }
    // Shown to the user in the progress label: what failed and why.
    auto falha = [&c](const std::string& causa) {
      c.SituacaoCadastro.clear();
      c.SituacaoRetorno.clear();
      c.MotivoRetorno = "Falha na consulta à SEFAZ: " + causa + ".";
      c.FalhaComunicacao = true;
    };
    try {
      net::HttpResponse answer = net::Send(request, options);
      if (answer.status < 200 || answer.status > 299) {
        falha("o servidor eDoc respondeu HTTP " + std::to_string(answer.status));
        return;
      }
      resposta = answer.body;
    } catch (const net::ENetError& e) {
      falha(e.Kind() == net::NetFailure::TooLarge ? "resposta maior que 1 MB" : net::CausaDaFalha(e));
      return;
    } catch (const std::exception&) {
      falha("falha de comunicação com o servidor eDoc");
      return;
    }
  } else {
    try {
      resposta = ConsultaKitNFe(cnpj, uf, p);
    } catch (const std::exception& e) {
      c.SituacaoCadastro.clear();
      c.SituacaoRetorno.clear();
      c.MotivoRetorno = std::string("Falha ao Consultar Cliente ") + e.what();
      c.FalhaComunicacao = true;
      return;
    }
  }
  // The HTTP route is already limited while reading; this check covers the kit, which returns its
  // text whole.
  if (resposta.size() > kMaxResposta) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = "Falha na consulta à SEFAZ: resposta maior que 1 MB.";
    c.FalhaComunicacao = true;
    return;
  }
  c.XML = resposta;

  // Only a registry's real verdict (one or several registrations found) is
  // kept: a refusal or a paused service must not stand for a whole day.
  const std::string cStat = GetValueTag("cStat", resposta);
  // An answer that came from the cache is not written back, so its age is not renewed and it
  // expires after a day.
  if (cache.empty() && Length(resposta) <= kMaxCache && (cStat == "111" || cStat == "112")) {
    db::Query q(kDatabase);
    q.SQL().Add("BEGIN");
    // Clears old rows for all companies. At 15:00 on the 10th it deletes up to 00:00 on the 8th,
    // while lookups accept rows from 15:00 on the 9th, so no usable row is lost.
    q.SQL().Add("  DELETE FROM ORVEX.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE) - 2;");
    q.SQL().Add("  DELETE FROM ORVEX.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;");
    q.SQL().Add("  INSERT INTO ORVEX.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML);");
    q.SQL().Add("END;");
    q.ParamByName("CNPJ").SetAsString(cnpj);
    q.ParamByName("UF").SetAsString(uf);
    q.ParamByName("XML").SetAsString(resposta);
    q.ExecSQL();
  }

  if (FindString("EXCEPTION", resposta) || FindString("EspdManNFeException", resposta)) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    std::string motivo = resposta;
    // The longer name has to go first: letter case is ignored, so removing "EXCEPTION" first would
    // leave "EspdManNFe" in the message. "EspdManNFeException|Tempo esgotado;" ends as "Tempo
    // esgotado".
    for (const char* s : {"EspdManNFeException", "EXCEPTION", "|", ";"}) motivo = RemoveTexto(motivo, s);
    c.MotivoRetorno = motivo;
    return;
  }
  try {
    // Holds the first registration block, or an empty text when there is none, which leaves the
    // fields below empty too. Status and reason are read from the whole answer. For 112
    // EscolheCadastro later walks the full text again.
    const std::string infCad = GetValueTag("infCad", resposta);
    c.SituacaoCadastro = GetValueTag("cSit", infCad);
    c.SituacaoRetorno = GetValueTag("cStat", resposta);
    c.MotivoRetorno = GetValueTag("xMotivo", resposta);
    c.Nome = DecodificaEntidades(GetValueTag("xNome", infCad));
    c.Fantasia = DecodificaEntidades(GetValueTag("xFant", infCad));
    c.CNPJ = GetValueTag("CNPJ", infCad);
    c.IE = GetValueTag("IE", infCad);
    c.Endereco = DecodificaEntidades(GetValueTag("xLgr", infCad));
    const std::string cpl = DecodificaEntidades(GetValueTag("xCpl", infCad));
    if (!cpl.empty()) c.Endereco += ", " + cpl;
    c.Numero = GetValueTag("nro", infCad);
    c.Bairro = DecodificaEntidades(GetValueTag("xBairro", infCad));
    c.UF = GetValueTag("UF", infCad);
    c.Cidade.clear();
    if (FindString("<xMun>", resposta)) c.Cidade = DecodificaEntidades(GetValueTag("xMun", infCad));
    if ((c.Cidade.empty() || c.Cidade == "-") && FindString("<cMun>", resposta))
      c.Cidade = Cidade(GetValueTag("cMun", infCad), c.UF);
    // Kept as digits here; ConsultaCNPJ puts the hyphen in.
    c.CEP = SomenteNumeros(GetValueTag("CEP", infCad));
    c.RegimeApuracao = GetValueTag("xRegApur", infCad);
    c.CNAE = GetValueTag("CNAE", infCad);
  } catch (const std::exception& e) {
    // A bad character reference can stop the parsing halfway. Clearing the status keeps the partly
    // filled fields from passing as a found registration.
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = e.what();
  }
}

}  // namespace orvex
