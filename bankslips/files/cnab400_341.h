#pragma once
// Remittance and return files of Itaú (341) and Indusval (653): one shared
// 400-position layout.
namespace orvex::bankslips {

// Attaches the file operations to modules 341 and 653; runs before the bank
// classes register.
void RegistrarArquivosCnab400Itau();

}  // namespace orvex::bankslips
