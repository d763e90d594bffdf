/*
 * Turns a title into a filled slip layout, generates a report document from it and sends that to
 * the screen, a printer, a PDF file or an image. Preview, printing and the printer list go through
 * three functions held in one process-wide object, which starts with the Qt versions and can be
 * replaced by the host. The layout depends on the bank, except for the images, which use the
 * general one. The layout travels with its document because the output functions read its title
 * and printer name.
 */
#include "bankslips/layouts/saida_boleto.h"

#include <filesystem>

#include <QDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include "bankslips/core/titulo.h"
#include "bankslips/layouts/layout_boleto.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/report/render.h"
#include "platform/report/viewer.h"

namespace orvex::bankslips {
namespace {

void VisualizarPadrao(const report::Report& r, const report::Document& doc) {
  QDialog janela;
  janela.setWindowTitle(QString::fromStdString(r.title));
  // The layout and viewer are children of the window, which deletes them when it leaves scope.
  // exec() blocks until the user closes it, so the references passed in stay valid throughout.
  auto* layout = new QVBoxLayout(&janela);
  auto* viewer = new report::ReportViewer(&janela);
  viewer->SetZoomSetting(report::ZoomSetting::WholePage);
  viewer->SetDocument(doc);
  layout->addWidget(viewer);
  janela.resize(900, 1000);
  janela.exec();
}

void ImprimirPadrao(const report::Report& r, const report::Document& doc) {
  QPrinter printer(QPrinter::HighResolution);
  // With no name set, QPrinter keeps the system's default printer.
  if (!r.printer.empty()) printer.setPrinterName(QString::fromStdString(r.printer));
  report::PrintDocument(doc, printer);
}

std::vector<std::string> ImpressorasPadrao() {
  std::vector<std::string> out;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
  return out;
}

// Built on the first call; installing and printing share this one object, so a replacement affects
// the slips that follow.
SaidaBoleto& Saida() {
  static SaidaBoleto s{VisualizarPadrao, ImprimirPadrao, ImpressorasPadrao};
  return s;
}

// A character a file name may not hold becomes "_": the file stays in the
// folder it is meant for, whatever the document number holds.
std::string NomeSeguro(std::string_view s) {
  // Bytes are compared as unsigned, so the bytes of accented UTF-8 letters are not mistaken for
  // control characters. "12/34" becomes "12_34".
  std::string out;
  for (unsigned char c : s)
    out.push_back(c < 0x20 || c == 0x7F || std::string_view("/\\<>:\"|?*").find(char(c)) != std::string_view::npos
                      ? '_'
                      : char(c));
  // These two names pass the character test but mean directories; they become "_" and "__".
  if (out == "." || out == "..") out = std::string(out.size(), '_');
  return out;
}

std::string MontarNomeArquivoPDF(const TblTitulo& t) {
  std::string digitos;
  for (char c : DateTimeToStr(Now()))
    if (c >= '0' && c <= '9') digitos.push_back(c);
  return "Tit" + NomeSeguro(t.NossoNumero) + NomeSeguro(t.NumeroDocumento) + digitos + ".pdf";
}

// Takes the first installed printer with "PDF" in its name, in any letter case. When none matches,
// the layout keeps its own printer.
void SelecionarImpressoraPDF(report::Report& r) {
  for (const std::string& nome : Saida().impressoras())
    if (UpperCase(nome).find("PDF") != std::string::npos) {
      if (r.printer != nome) r.printer = nome;
      return;
    }
}

}  // namespace

void InstalarSaidaBoleto(SaidaBoleto saida) {
  Saida().visualizar = saida.visualizar ? saida.visualizar : VisualizarPadrao;
  Saida().imprimir = saida.imprimir ? saida.imprimir : ImprimirPadrao;
  Saida().impressoras = saida.impressoras ? saida.impressoras : ImpressorasPadrao;
}

// Bank 399 gets the unregistered slip just when CobrancaRegistrada is 0; otherwise it falls
// through to the general layout, like banks without a branch here.
std::unique_ptr<TLayoutBoleto> LayoutPreenchido(TblTitulo& t) {
  const std::string& banco = t.Cedente.ContaBancaria.Banco.Codigo();
  if (banco == "399" && t.CobrancaRegistrada == 0) {
    auto l = std::make_unique<TBoletoSemRegistro>();
    t.PreencherBoletoSemRegistro(*l);
    return l;
  }
  if (banco == "104") {
    auto l = std::make_unique<TBoleto104>();
    t.PreencherBoleto104(*l);
    return l;
  }
  if (banco == "021") {
    auto l = std::make_unique<TBoleto021>();
    t.PreencherBoleto021(*l);
    return l;
  }
  auto l = std::make_unique<TBoleto>();
  t.PreencherBoleto(*l);
  return l;
}

void TblTitulo::Visualizar() {
  auto layout = LayoutPreenchido(*this);
  Saida().visualizar(*layout, report::Generate(*layout));
}

void TblTitulo::Imprimir() {
  auto layout = LayoutPreenchido(*this);
  Saida().imprimir(*layout, report::Generate(*layout));
}

// The file is written before printing ('I') or preview ('V'), so it already exists when either
// starts. Only the first letter of Operacao counts, and another value just writes the file.
// MensagemInstrucao is replaced, not extended.
std::string TblTitulo::GerarPDF(const std::string& Operacao, const std::string& OrigemGeracao,
                                std::vector<std::string>& MensagemInstrucao) {
  std::error_code ec;
  const std::filesystem::path pasta = std::filesystem::temp_directory_path(ec);
  if (ec)
    throw Exception("Não foi possível gerar o PDF do boleto: a pasta temporária do usuário não existe ou não é "
                    "uma pasta.");
  const std::filesystem::path caminho = pasta / MontarNomeArquivoPDF(*this);
  auto layout = LayoutPreenchido(*this);
  MensagemInstrucao = layout->Memo("txtInstrucoes").lines;
  if (OrigemGeracao != "A") SelecionarImpressoraPDF(*layout);
  const report::Document doc = report::Generate(*layout);
  report::WritePdf(doc, caminho);
  if (!Operacao.empty() && Operacao[0] == 'I') Saida().imprimir(*layout, doc);
  if (!Operacao.empty() && Operacao[0] == 'V') Saida().visualizar(*layout, doc);
  return caminho.string();
}

QImage TblTitulo::ImagemBoleto() {
  TBoleto boleto;
  PreencherBoleto(boleto);
  const report::Document doc = report::Generate(boleto);
  return report::PageImage(doc, 0, 1.0).convertToFormat(QImage::Format_Mono);
}

// Cuts the lower part of the slip, from x 35 to 761 and y 720 down, and stretches it to full
// width. A page 1000 high gives 280 rows scaled to 281. Fast scaling picks existing pixels, so no
// greys appear.
QImage TblTitulo::ImagemFichaCompensacao() {
  const QImage boleto = ImagemBoleto();
  const int w = boleto.width(), h = boleto.height();
  return boleto.copy(35, 720, 762 - 35, h - 720).scaled(w, h - 719, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace orvex::bankslips
