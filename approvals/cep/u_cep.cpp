/*
 * Finds addresses through the postal-code SOAP service and copies the one found into the ERP's
 * tables. Consulta takes a single code, fills Dados from the first address returned and hands over
 * to SincronizaTabelas, which reads its values from Dados. Pesquisa shows the form, where
 * B_LocalizaClick fills the in-memory table mdCEP behind the grid, and then passes the chosen
 * row's code to Consulta. Both service calls also send the session description from
 * RetornaInfoAmbiente, so they need a working database connection as well as the network.
 */
#include "approvals/cep/u_cep.h"

#include "approvals/cep/ws_cep.h"
#include "core/u_orvex_db.h"
#include "platform/base/format.h"
#include "platform/base/setting.h"
#include "platform/base/text.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/soap/types.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

namespace {

constexpr const char* kDatabase = "Data_Base";

// No default: the value is the plant's own.
Setting& Hash() {
  // Built on the first call and shared by the three public functions below, so it does not depend
  // on the start-up order of other static objects.
  static Setting setting("ORVEX_CEP_HASHAUT", "");
  return setting;
}

// The service's "00000000" as "00000-000".
std::string ComHifen(const std::string& cep) {
  // Copy counts from 1: "12345678" gives "12345" + "-" + "678". A text under five characters comes
  // back unchanged. The split is purely by position, so the input must not carry a hyphen yet.
  return Length(cep) >= 5 ? Copy(cep, 1, 5) + "-" + Copy(cep, 6, static_cast<int64_t>(Length(cep))) : cep;
}

}  // namespace

std::string HashAutenticacaoCep() { return Hash().Value(); }
void SetHashAutenticacaoCep(const std::string& value) { Hash().Set(value); }
void ResetHashAutenticacaoCep() { Hash().Reset(); }

// The database joins the parts itself, and the blank that opens each later label keeps them apart.
// Oracle joins a null as nothing, so a value it does not know leaves its label in place with
// nothing after it.
std::string RetornaInfoAmbiente() {
  db::Query q(kDatabase);
  q.SQL().Add("SELECT 'SR:' || SYS_CONTEXT('USERENV', 'SERVER_HOST') ||");
  q.SQL().Add("       ' CL:' || SYS_CONTEXT('USERENV', 'HOST') ||");
  q.SQL().Add("       ' DB:' || SYS_CONTEXT('USERENV', 'DB_NAME') ||");
  q.SQL().Add("       ' U:' || SYS_CONTEXT('USERENV', 'OS_USER') ||");
  q.SQL().Add("       ' UC:' || SYS_CONTEXT('USERENV', 'SESSION_USER') INFO");
  q.SQL().Add("  FROM DUAL");
  q.Open();
  return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

TF_CEP::TF_CEP(TComponent* owner) : TForm(owner) {
  SetName("F_CEP");
  SetCaption("Pesquisa CEP");
  SetClientSize(640, 420);
  Position = TPosition::poScreenCenter;

  ToolBar1 = Make<TToolBar>(this, this, "ToolBar1");
  ToolBar1->SetAlign(TAlign::alTop);
  ToolBar1->SetHeight(30);
  B_OK = Make<TSpeedButton>(this, ToolBar1, "B_OK");
  B_OK->SetCaption("&OK");
  B_OK->SetGlyph(TGlyph::Ok);
  B_Cancela = Make<TSpeedButton>(this, ToolBar1, "B_Cancela");
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->SetGlyph(TGlyph::Cancel);
  B_Localiza = Make<TSpeedButton>(this, ToolBar1, "B_Localiza");
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->SetGlyph(TGlyph::Find);

  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(TAlign::alTop);
  Panel1->SetHeight(96);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  struct Criterio {
    TEdit** edit;
    const char* name;
    const char* label;
    int left, top, width;
  };
  // Each row points at the member that receives the edit box, so the loop creates the control and
  // fills the member in one step. A new criterion also has to be passed to ConsultaEndereco in
  // B_LocalizaClick.
  const Criterio criterios[] = {
      {&edtEnd, "edtEnd", "Endereço", 8, 20, 380},
      {&edtBairro, "edtBairro", "Bairro", 396, 20, 236},
      {&edtMunic, "edtMunic", "Município", 8, 64, 300},
      {&edtUf, "edtUf", "UF", 316, 64, 40},
  };
  for (const Criterio& c : criterios) {
    // Skips the three letters "edt": "edtBairro" gives the label name "lblBairro".
    auto* l = Make<TLabel>(this, Panel1, std::string("lbl") + (c.name + 3));
    l->SetCaption(c.label);
    l->SetBounds(c.left, c.top - 16, c.width, 14);
    *c.edit = Make<TEdit>(this, Panel1, c.name);
    (*c.edit)->SetCharCase(ecUpperCase);
    (*c.edit)->SetBounds(c.left, c.top, c.width, 21);
  }
  auto* lblLimite = Make<TLabel>(this, Panel1, "lblLimite");
  lblLimite->SetCaption("Limitar ao máximo");
  lblLimite->SetBounds(372, 48, 120, 14);
  spnLimite = Make<TSpinEdit>(this, Panel1, "spnLimite");
  spnLimite->SetBounds(372, 64, 60, 21);
  // Sent to the service as the limit of a search unless the user changes it.
  spnLimite->SetValue(30);
  auto* lblResultados = Make<TLabel>(this, Panel1, "lblResultados");
  lblResultados->SetCaption("Resultados");
  lblResultados->SetBounds(440, 68, 80, 14);

  // The order of these fields matters: B_LocalizaClick appends its records by position. The names
  // are the ones the grid columns and Pesquisa use.
  mdCEP.AddFieldDef("Cep", db::FieldType::String, 20);
  mdCEP.AddFieldDef("Endereco", db::FieldType::String, 100);
  mdCEP.AddFieldDef("Bairro", db::FieldType::String, 100);
  mdCEP.AddFieldDef("Municipio", db::FieldType::String, 100);
  mdCEP.AddFieldDef("Uf", db::FieldType::String, 20);
  mdCEP.CreateDataSet();
  dsCEP.SetDataSet(&mdCEP);

  grdCEP = Make<TDBGrid>(this, this, "grdCEP");
  grdCEP->SetAlign(TAlign::alClient);
  grdCEP->SetReadOnly(true);
  grdCEP->RowSelect = true;
  grdCEP->SetDataSource(&dsCEP);
  grdCEP->AddColumn("Cep", "CEP", 80);
  grdCEP->AddColumn("Endereco", "Endereço", 224);
  grdCEP->AddColumn("Bairro", "Bairro", 130);
  grdCEP->AddColumn("Municipio", "Município", 130);
  grdCEP->AddColumn("Uf", "UF", 30);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  mnuLocalizar = NewMenuItem(this, PopupMenu1->Items(), "mnuLocalizar", "&Localizar", "F3");
  mnuOK = NewMenuItem(this, PopupMenu1->Items(), "mnuOK", "OK", "Enter");
  mnuCancela = NewMenuItem(this, PopupMenu1->Items(), "mnuCancela", "Cancela", "Esc");
  grdCEP->PopupMenu = PopupMenu1;

  // Button, menu item and double click share these handlers. OK merely ends the modal loop;
  // Pesquisa reads the current row of mdCEP afterwards.
  const TNotifyEvent localiza = [this](TObject* s) { B_LocalizaClick(s); };
  const TNotifyEvent ok = [this](TObject*) { SetModalResult(mrOk); };
  const TNotifyEvent cancela = [this](TObject*) { SetModalResult(mrCancel); };
  B_Localiza->OnClick = mnuLocalizar->OnClick = localiza;
  B_OK->OnClick = mnuOK->OnClick = grdCEP->OnDblClick = ok;
  B_Cancela->OnClick = mnuCancela->OnClick = cancela;
}

// mdCEP and dsCEP are members of this class, so C++ destroys them before the TForm base. Leaving
// the controls to the base would let the grid outlive the data it points to.
TF_CEP::~TF_CEP() {
  // The grid goes before the dataset it shows.
  FinishDestruction();
}

// Back to key 0 and empty texts, so that a lookup that finds nothing does not leave the previous
// address behind.
void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

int TF_CEP::Consulta(const std::string& pCEP) {
  // "12345-678" passes; "12345678" gives -1 without a call to the service, and Dados keeps its
  // earlier content. Length and hyphen are checked, not that the rest are digits.
  if (Length(pCEP) != 9 || Copy(pCEP, 6, 1) != "-") return -1;
  try {
    Inicializa();
    // The service gets the bare digits, "12345678" for "12345-678"; ComHifen puts the hyphen back
    // into its answer.
    const std::string cep = StringReplace(pCEP, "-", "", true, false);
    // An empty address without WSDL means the configured SOAP address. The client is built for
    // each lookup, so a change to OpcoesHttp or to the host counts from the next one.
    auto servico = WS_CEP::GetIKVQXCep(false, "", &OpcoesHttp);
    WS_CEP::CepStructArray enderecos = servico->ConsultaCep(HashAutenticacaoCep(), cep, RetornaInfoAmbiente());
    if (enderecos.size() == 0) return -1;
    const WS_CEP::CepStruct* e = enderecos[0];
    if (!e) return 9;  // a nil first address: nothing to keep
    Dados.CodigoMunicipio = e->cod_munic();
    Dados.CEP = ComHifen(e->cep());
    Dados.Endereco = e->endereco();
    Dados.UF = e->uf();
    Dados.Municipio = e->nome_munic();
    Dados.Bairro = e->bairro();
    // Runs inside the try: a database error here also returns 9, although Dados is already filled.
    // Callers have to go by the return value, not by the content of Dados.
    SincronizaTabelas();
    return 0;
  } catch (...) {
    // The caller only tells found, not found and failure apart.
    return 9;
  }
}

// City first, postal code second, because the postal code's row stores the city's key. Rows that
// exist already are left as they are, even when the service now sends a different street or
// district.
void TF_CEP::SincronizaTabelas() {
  bool cidadeExiste = false;
  {
    db::Query q(kDatabase);
    // The city is matched by state and exact name, not by its IBGE code. The key found goes into
    // Dados.IDCidade, which the CEP insert below needs.
    q.SQL().Add("SELECT ID_CIDADE FROM ORVEX_FIN.CIDADE");
    q.SQL().Add(" WHERE UF = :UF");
    q.SQL().Add("   AND DESCRICAO = :DESCRICAO");
    q.ParamByName("UF").SetAsString(Dados.UF);
    q.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    q.Open();
    if (!q.IsEmpty()) {
      cidadeExiste = true;
      Dados.IDCidade = q.Fields(0).AsFloat();
    }
  }
  if (!cidadeExiste) {
    // A new city takes its key from the sequence, and the same number serves as ID_CIDADE and as
    // CODIGO.
    Dados.IDCidade = RetornaSequencial("ORVEX_FIN.SQ_CIDADE");
    db::Query q(kDatabase);
    q.SQL().Add("INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)");
    q.SQL().Add("VALUES (:ID_CIDADE, :CODIGO, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)");
    q.ParamByName("ID_CIDADE").SetAsFloat(Dados.IDCidade);
    q.ParamByName("CODIGO").SetAsFloat(Dados.IDCidade);
    q.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    q.ParamByName("UF").SetAsString(Dados.UF);
    q.ParamByName("CODIGO_MUNICIPIO_IBGE").SetAsFloat(StrToFloat(Dados.CodigoMunicipio));
    q.ExecSQL();
  }
  bool cepExiste;
  {
    db::Query q(kDatabase);
    // The comparison includes the hyphen, as Dados.CEP was put through ComHifen; the table
    // therefore has to hold codes in that form.
    q.SQL().Add("SELECT CEP FROM ORVEX_FIN.CEP");
    q.SQL().Add(" WHERE CEP = :CEP");
    q.ParamByName("CEP").SetAsString(Dados.CEP);
    q.Open();
    cepExiste = !q.IsEmpty();
  }
  if (!cepExiste) {
    db::Query q(kDatabase);
    q.SQL().Add("INSERT INTO ORVEX_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO)");
    q.SQL().Add("VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)");
    q.ParamByName("CEP").SetAsString(Dados.CEP);
    q.ParamByName("LOGRADOURO").SetAsString(Dados.Endereco);
    q.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
    q.ParamByName("BAIRRO").SetAsString(Dados.Bairro);
    q.ExecSQL();
  }
}

// The inner try turns transport and protocol errors into readable messages; the outer one then
// checks the final text for the authentication value. They are nested because an exception thrown
// in a handler is not caught by the handlers beside it.
void TF_CEP::B_LocalizaClick(TObject*) {
  // Read once, so the value sent is the same one that is looked for in the error text.
  const std::string hash = HashAutenticacaoCep();
  WS_CEP::CepStructArray enderecos;
  try {
    try {
      auto servico = WS_CEP::GetIKVQXCep(false, "", &OpcoesHttp);
      enderecos = servico->ConsultaEndereco(hash, edtEnd->Text(), edtBairro->Text(), edtMunic->Text(),
                                            edtUf->Text(), static_cast<int32_t>(spnLimite->Value()),
                                            RetornaInfoAmbiente());
    } catch (const net::ENetError& e) {
      throw Exception("Falha na pesquisa de endereços: " + net::CausaDaFalha(e) + ".");
    } catch (const soap::ESOAPFault&) {
      // Handled ahead of ESOAPError, whose general message would otherwise replace the text the
      // service sent.
      throw;  // the service's own message
    } catch (const soap::ESOAPError&) {
      // An answer the service should not give: a redirect, an error page,
      // broken XML.
      throw Exception("Falha na pesquisa de endereços: o serviço de CEP deu uma resposta inválida.");
    }
  } catch (const std::exception& e) {
    // The error goes on to the error dialog; a service that echoes the
    // authentication value must not put it on screen.
    const std::string texto = e.what();
    // The empty test is needed because find reports an empty string as present in every text.
    if (!hash.empty() && texto.find(hash) != std::string::npos)
      throw Exception(StringReplace(texto, hash, "***", true, false));
    // Rethrows the original object, so its type survives when nothing had to be masked.
    throw;
  }
  // Emptied after the call has succeeded: a failed search leaves the earlier results in the grid.
  mdCEP.EmptyDataSet();
  for (size_t i = 0; i < enderecos.size(); ++i) {
    const WS_CEP::CepStruct* e = enderecos[i];
    if (!e) continue;
    // Values go in by position, in the order of the AddFieldDef calls. The code is stored with its
    // hyphen because Consulta turns down any other form.
    mdCEP.AppendRecord({ComHifen(e->cep()), e->endereco(), e->bairro(), e->nome_munic(), e->uf()});
  }
  mdCEP.First();
  FocusControl(grdCEP);
}

// The chosen row is looked up again because the grid's table lacks the IBGE city code that
// SincronizaTabelas needs. A current row without a well-formed code ends as -1 from Consulta.
int TF_CEP::Pesquisa() {
  if (ShowModal() != mrOk) return -2;
  return Consulta(mdCEP.FieldByName("Cep").AsString());
}

}  // namespace orvex
