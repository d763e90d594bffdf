/*
 * Sends a finished print job either as raw bytes to the system spooler or as drawn pages to a Qt
 * printer. The two Saida functions only build closures that own their settings; the bytes or pages
 * are produced from the job when the closure is called.
 */
#include "platform/cellprint/saidas.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

#include "platform/base/exception.h"
#include "platform/cellprint/render.h"

namespace orvex {

void EnviaFilaBruta(const std::string& fila, const std::string& titulo, const std::string& bytes) {
  // The spooler's own client, its arguments a list (no shell between): the
  // queue and title are passed as they stand and the bytes untouched.
  QStringList argumentos{"-o", "raw", "-t", QString::fromStdString(titulo)};
  if (!fila.empty()) argumentos << "-d" << QString::fromStdString(fila);
  QProcess lp;
  lp.start("lp", argumentos);
  if (!lp.waitForStarted(10000)) {
    throw Exception("Não foi possível enviar \"" + titulo + "\" à impressora: o spooler (lp) não iniciou");
  }
  lp.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closing the channel gives lp its end of input; without it lp would go on reading until the
  // wait below runs out.
  lp.closeWriteChannel();
  // The exit status and code mean something only once the process has finished, so the wait is
  // tested first.
  if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    std::string erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed().toStdString();
    throw Exception("Não foi possível enviar \"" + titulo + "\" à impressora" +
                    (fila.empty() ? std::string() : " " + fila) + (erro.empty() ? "" : ": " + erro));
  }
}

TRDprint::TSaida SaidaFilaBruta(std::string fila) {
  return [fila = std::move(fila)](const TRDprint& rd) { EnviaFilaBruta(fila, rd.Titulo, GeraEscP(rd)); };
}

TRDprint::TSaida SaidaImpressoraPagina(PreparaImpressora prepara) {
  return [prepara = std::move(prepara)](const TRDprint& rd) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(QString::fromStdString(rd.Titulo));
    // An empty prepara prints with the printer's defaults. The document name is set beforehand, so
    // prepara can still change it.
    if (prepara && !prepara(impressora)) return;
    ImprimePaginas(rd.Paginas(), impressora);
  };
}

}  // namespace orvex
