#pragma once
// Remittance (CNAB 240 and 400) and return files of Caixa (104).
namespace orvex::bankslips {

// Attaches the file operations to module 104; runs before the bank classes
// register.
void RegistrarArquivosCaixa();

}  // namespace orvex::bankslips
